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
    // Who is signed in, on a page marked as asking it as soon as its code runs (the main page, a note): asked
    // here, the answer travels while that code loads. A page that asks later (the search page, when first
    // shown) is not marked, as an answer asked now would be stale by then.
    var program = window.__VINDRA__;
    if (program && typeof program.invoke === "function" && document.documentElement.hasAttribute("data-session-at-start")) {
      var asked = program.invoke("desktop_auth_session", {});
      asked.catch(function () {});
      window.__VINDRA_SESSION_ASKED__ = asked;
    }
  } catch (error) {}
})();
