(function () {
  try {
    var root = document.documentElement;
    var theme = localStorage.getItem("vindra-theme");
    var dark = theme === "dark" || ((theme === null || theme === "system") && matchMedia("(prefers-color-scheme: dark)").matches);
    root.classList.toggle("dark", dark);
    var locale = localStorage.getItem("vindra-locale");
    if (locale !== "pt-BR" && locale !== "en" && locale !== "es") {
      locale = null;
      var languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
      for (var i = 0; i < languages.length && !locale; i++) {
        var tag = String(languages[i] || "").toLowerCase();
        if (tag === "pt" || tag.indexOf("pt-") === 0) locale = "pt-BR";
        else if (tag === "en" || tag.indexOf("en-") === 0) locale = "en";
        else if (tag === "es" || tag.indexOf("es-") === 0) locale = "es";
      }
    }
    if (locale) root.lang = locale;
  } catch (error) {}
  try {
    // Who is signed in: the main page and a note ask as soon as their code runs; asked here, the answer
    // travels while that code loads. The search page asks when it is first shown, so it is left out.
    var program = window.__VINDRA__;
    if (program && typeof program.invoke === "function" && location.pathname !== "/desktop-search.html") {
      var asked = program.invoke("desktop_auth_session", {});
      asked.catch(function () {});
      window.__VINDRA_SESSION_ASKED__ = asked;
    }
  } catch (error) {}
})();
