// The page-side bridge's channel to the program, injected into every window's
// top frame in a script world of its own. The program's message handler lives
// only in this world, so the page's scripts cannot post to it: what reaches
// the program is only the message text the page's interface (bridge.js) hands
// over here. A script value posted to the handler would be copied and rebuilt
// in the program before it could be refused, however deeply it nests.
(() => {
  "use strict";
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vindra;
  if (!channel) return;

  // Calls and replies are "<id>\n<text>"; only texts cross between the worlds.
  const answer = (id, text) => document.dispatchEvent(new CustomEvent("vindra-bridge:reply", { detail: `${id}\n${text}` }));

  document.addEventListener("vindra-bridge:call", (event) => {
    const call = event.detail;
    if (typeof call !== "string") return;
    const split = call.indexOf("\n");
    if (split < 1) return;
    const id = call.slice(0, split);
    // The program answers through the reply's message text, so every answer,
    // success or not, arrives as the rejection of the post (see bridge.cc).
    channel.postMessage(call.slice(split + 1)).then(
      () => answer(id, JSON.stringify({ ok: false, error: "resposta inv\u00e1lida do programa" })),
      (error) => answer(id, String(error && error.message)),
    );
  });
})();
