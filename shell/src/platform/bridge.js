// The page side of the native bridge, injected into every window's top frame
// before the page's own scripts run. See docs/bridge.md.
(() => {
  "use strict";
  if (window.__VINDRA__) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vindra;
  if (!channel) return;

  const listeners = new Map();
  // Events that arrive before anyone listens (a page still mounting) wait
  // here, a few per name, and go to the first listener of that name.
  const waiting = new Map();
  const MAX_WAITING_PER_EVENT = 8;

  // The program answers through the reply's message text, so every answer,
  // success or not, arrives as the rejection of the post (see bridge.cc).
  async function post(text) {
    try {
      await channel.postMessage(text);
    } catch (error) {
      return String(error && error.message);
    }
    throw "resposta inv\u00e1lida do programa";
  }

  async function invoke(command, args) {
    const raw = await post(JSON.stringify({ cmd: String(command), args: args ?? {} }));
    let reply;
    try {
      reply = JSON.parse(raw);
    } catch {
      throw raw;
    }
    if (reply && reply.ok) return reply.value;
    throw String(reply && reply.error);
  }

  function dispatch(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers || handlers.size === 0) {
      const queue = waiting.get(event) ?? [];
      queue.push(payload);
      if (queue.length > MAX_WAITING_PER_EVENT) queue.shift();
      waiting.set(event, queue);
      return;
    }
    for (const handler of [...handlers]) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  async function listen(event, handler) {
    const name = String(event);
    await invoke("event:listen", { event: name });
    let handlers = listeners.get(name);
    if (!handlers) {
      handlers = new Set();
      listeners.set(name, handlers);
    }
    handlers.add(handler);
    const queue = waiting.get(name);
    if (queue) {
      waiting.delete(name);
      queueMicrotask(() => queue.forEach((payload) => dispatch(name, payload)));
    }
    let active = true;
    return () => {
      if (!active) return;
      active = false;
      handlers.delete(handler);
      invoke("event:unlisten", { event: name }).catch(() => {});
    };
  }

  const bridge = Object.freeze({
    invoke,
    listen,
    emit: (event, payload) => invoke("event:emit", { event, payload: payload ?? null }),
    emitTo: (target, event, payload) => invoke("event:emit_to", { target, event, payload: payload ?? null }),
    openUrl: (url) => invoke("opener:open_url", { url }),
    restart: () => invoke("process:restart", {}),
    startDragging: () => invoke("window:start_dragging", {}),
    updater: Object.freeze({
      check: () => invoke("updater:check", {}),
      download: (args) => invoke("updater:download", args ?? {}),
      install: (args) => invoke("updater:install", args ?? {}),
      downloadAndInstall: (args) => invoke("updater:download_and_install", args ?? {}),
    }),
  });

  Object.defineProperty(window, "__VINDRA__", { value: bridge });
  Object.defineProperty(window, "__VINDRA_BRIDGE__", {
    value: Object.freeze({ deliver: (event, payloadText) => dispatch(String(event), JSON.parse(payloadText)) }),
  });

  // Links meant for a new window (target "_blank", or Ctrl/Shift held) never
  // open one here: web addresses go to the desktop's default application.
  const EXTERNAL = /^(https?|mailto|tel):/i;
  document.addEventListener(
    "click",
    (event) => {
      if (event.button !== 0 || event.metaKey || event.altKey) return;
      const path = typeof event.composedPath === "function" ? event.composedPath() : [];
      const link = path.find((node) => node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement);
      if (!link || !link.hasAttribute("href")) return;
      const base = document.querySelector("base[target]");
      const target = link.getAttribute("target") || (base ? base.getAttribute("target") : "");
      if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
      const url = link.href;
      if (!EXTERNAL.test(url)) return;
      event.preventDefault();
      invoke("opener:open_url", { url }).catch((error) => console.error(error));
    },
    true,
  );
})();
