// The page side of the native bridge, injected into every window's top frame
// before the page's own scripts run. See docs/bridge.md.
(() => {
  "use strict";
  if (window.__VINDRA__) return;
  const listeners = new Map();
  // Events that arrive before anyone listens (a page still mounting) wait
  // here, a few per name, and go to the first listener of that name.
  const waiting = new Map();
  const MAX_WAITING_PER_EVENT = 8;

  // The program's channel is in the bridge's own script world
  // (bridge_channel.js); calls and replies cross to it as texts
  // "<id>\n<text>" in events on the document.
  const replies = new Map();
  let lastCall = 0;
  document.addEventListener("vindra-bridge:reply", (event) => {
    const reply = event.detail;
    if (typeof reply !== "string") return;
    const split = reply.indexOf("\n");
    const id = reply.slice(0, split);
    const settle = replies.get(id);
    if (split < 1 || !settle) return;
    replies.delete(id);
    settle(reply.slice(split + 1));
  });

  function post(text) {
    return new Promise((settle) => {
      const id = String(++lastCall);
      replies.set(id, settle);
      document.dispatchEvent(new CustomEvent("vindra-bridge:call", { detail: `${id}\n${text}` }));
    });
  }

  // The program refuses a message nesting arrays and objects deeper than
  // this; arguments that would are refused here with the program's own
  // words, before writing them out (which, deep enough, exhausts the stack).
  const MAX_MESSAGE_DEPTH = 64;
  const TOO_DEEP = "mensagem da p\u00e1gina aninhada demais";

  function nestsTooDeep(args) {
    // The message is {"cmd": ..., "args": args}: the arguments are one level in.
    const seen = new Set();
    let level = [args];
    for (let depth = 2; level.length > 0; depth += 1) {
      const next = [];
      for (const value of level) {
        if (value === null || typeof value !== "object" || seen.has(value)) continue;
        if (depth > MAX_MESSAGE_DEPTH) return true;
        seen.add(value);
        for (const key of Object.keys(value)) next.push(value[key]);
      }
      level = next;
    }
    return false;
  }

  function messageText(command, args) {
    if (nestsTooDeep(args)) throw TOO_DEEP;
    try {
      return JSON.stringify({ cmd: String(command), args });
    } catch (error) {
      throw error instanceof RangeError ? TOO_DEEP : "mensagem inv\u00e1lida da p\u00e1gina";
    }
  }

  async function invoke(command, args) {
    const raw = await post(messageText(command, args ?? {}));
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
