// Where one key's time goes in the page editor: keys pressed one at a time (each waits for the frame that shows
// the one before), timed in the page around the editor's steps (its transaction, the plugins' state, decorations
// and views, the selection written to the page, timers and animation callbacks), on pages of 5,000, 500 and 50
// blocks. A diagnostic, not part of `make bench`: it reaches into the editor's internals, which may move.
//
//   ENGINE=WebKitGTK|Chromium SIZES=5000,500 KEYS=9 BINARIES=<program A>,<program B> npx tsx e2e/bench/key-profile.ts
//   (in a network namespace of its own: the service takes port 5000; BINARIES runs each program in turn, A/B)
import { ANA as ACCOUNT, startEngineSite, type EngineName, type EngineView } from "../src/engines.js";
import { pause } from "./engine-bench.js";
import { intoEditor } from "./page-typing.js";
import { buildPage, storePage } from "./large-documents.js";

const ANA = ACCOUNT.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a31";
const SIZES = (process.env.SIZES ?? "5000,500,50").split(",").map(Number);
const KEYS = Number(process.env.KEYS ?? 8);
const ENGINE = (process.env.ENGINE ?? "WebKitGTK") as EngineName;
const id = (n: number) => `0b0b0b0b-0000-4000-8000-${String(n).padStart(12, "0")}`;

async function open(view: EngineView, n: number) {
  // The workspace's start page may move on to the page it last showed after this address is asked for: then
  // it is asked for again.
  for (let attempt = 1; ; attempt += 1) {
    await view.goto(`/w/${WS}/d/${id(n)}`);
    const shown = await view.waitFor(
      "editor",
      (wanted) => {
        if (!location.pathname.endsWith(wanted.id)) return "elsewhere";
        const editor = document.querySelector(".vindra-editor[contenteditable=true]");
        return !!editor && editor.childNodes.length >= wanted.count ? "open" : null;
      },
      { id: id(n), count: n },
      300_000,
    );
    if (shown === "open") return;
    if (attempt === 3) throw new Error(`page ${n} never stayed open`);
  }
}

const instrument = () => {
  type P = Record<string, number>;
  const w = window as unknown as { __prof: { keys: P[]; cur: P | null } };
  if (w.__prof) return;
  const prof = (w.__prof = { keys: [] as P[], cur: null as P | null });
  const now = () => performance.now();
  const add = (name: string, ms: number) => {
    if (prof.cur) prof.cur[name] = (prof.cur[name] ?? 0) + ms;
  };
  type Fn = (...args: unknown[]) => unknown;
  type Holder = Record<string, unknown> & { __wrapped?: boolean };
  interface PluginLike {
    key: string;
    spec: Holder & { view?: unknown; appendTransaction?: Fn & Holder };
    props: Holder & { decorations?: Fn & Holder };
  }
  interface ViewInternals {
    domObserver: Holder;
    domSel: Holder;
    docView: Holder;
    directPlugins: PluginLike[];
    pluginViews: Holder[];
    state: { plugins: PluginLike[]; config: { fields: (Holder & { name: string })[] }; doc: { content: { size: number } } };
  }
  // The innermost timed step running now, so a layout or style read is charged to the step that made it.
  const steps: string[] = [];
  const wrap = (obj: Holder, name: string, label: string) => {
    const orig = obj[name] as Fn;
    obj[name] = function (this: unknown, ...args: unknown[]) {
      const t = now();
      steps.push(label);
      try {
        return orig.apply(this, args);
      } finally {
        steps.pop();
        add(label, now() - t);
      }
    };
  };
  // Reads that make the engine bring style and layout up to date, each charged to the step that made it.
  const read = (what: string, ms: number) => add(`read ${what} in ${steps.at(-1) ?? "(no step)"}`, ms);
  const timeRead = (obj: Holder, name: string, what: string) => {
    const orig = obj[name] as Fn;
    obj[name] = function (this: unknown, ...args: unknown[]) {
      const t = now();
      try {
        return orig.apply(this, args);
      } finally {
        read(what, now() - t);
      }
    };
  };
  const timeGetter = (proto: object, name: string) => {
    const own = Object.getOwnPropertyDescriptor(proto, name);
    if (!own?.get) return;
    const get = own.get;
    Object.defineProperty(proto, name, {
      ...own,
      get(this: unknown) {
        const t = now();
        try {
          return get.call(this);
        } finally {
          read(name, now() - t);
        }
      },
    });
  };
  const el = document.querySelector(".vindra-editor") as unknown as HTMLElement & { editor: { view: ViewInternals } };
  const view = el.editor.view;
  // The editor's own events ("transaction", "update", "selectionUpdate"...), each listener timed on its own and
  // named by the start of its source, since the bundle's names are minified.
  const editor = el.editor as unknown as Holder & { callbacks: Record<string, Fn[]> };
  editor.emit = function (this: unknown, event: string, ...args: unknown[]) {
    for (const listener of editor.callbacks[event] ?? []) {
      const label = `on ${event}: ${String(listener).replace(/\s+/g, " ").slice(0, 70)}`;
      const t = now();
      steps.push(label);
      try {
        listener.apply(this, args);
      } finally {
        steps.pop();
        add(label, now() - t);
      }
    }
    return this;
  };
  wrap(Object.getPrototypeOf(view.state) as Holder, "applyTransaction", "applyTransaction");
  wrap(view.domObserver, "flush", "flush");
  wrap(view as unknown as Holder, "dispatch", "dispatch");
  wrap(view as unknown as Holder, "updateState", "updateState");
  wrap(view.docView, "update", "docView.update");
  wrap(view.domSel, "sync", "selection to DOM (domSel.sync)");
  const wrapPlugins = () => {
    const withView = [...view.directPlugins, ...view.state.plugins].filter((p) => p.spec.view);
    view.pluginViews.forEach((pv, i) => {
      if (pv.__wrapped) return;
      pv.__wrapped = true;
      const name = (withView[i]?.key ?? `plugin${i}`).replace(/\$\d*$/, "");
      if (pv.update) wrap(pv, "update", `pv:${name}`);
      for (const m of ["follow", "layOut", "measure"]) if (typeof pv[m] === "function") wrap(pv, m, `pv:${name}.${m}`);
    });
    for (const field of view.state.config.fields) {
      if (field.__wrapped) continue;
      field.__wrapped = true;
      wrap(field, "apply", `apply:${field.name.replace(/\$\d*$/, "")}`);
    }
    for (const plugin of view.state.plugins) {
      const name = plugin.key.replace(/\$\d*$/, "");
      if (plugin.props.decorations && !plugin.props.decorations.__wrapped) {
        wrap(plugin.props, "decorations", `deco:${name}`);
        plugin.props.decorations.__wrapped = true;
      }
      if (plugin.spec.appendTransaction && !plugin.spec.appendTransaction.__wrapped) {
        wrap(plugin.spec, "appendTransaction", `append:${name}`);
        plugin.spec.appendTransaction.__wrapped = true;
      }
    }
  };
  wrapPlugins();
  timeRead(Range.prototype as unknown as Holder, "getClientRects", "Range.getClientRects");
  timeRead(Range.prototype as unknown as Holder, "getBoundingClientRect", "Range.getBoundingClientRect");
  timeRead(Element.prototype as unknown as Holder, "getClientRects", "getClientRects");
  timeRead(Document.prototype as unknown as Holder, "elementFromPoint", "elementFromPoint");
  for (const name of ["offsetWidth", "offsetHeight", "offsetTop", "offsetLeft", "offsetParent"])
    timeGetter(HTMLElement.prototype, name);
  for (const name of ["clientWidth", "clientHeight", "scrollWidth", "scrollHeight", "scrollTop", "scrollLeft"])
    timeGetter(Element.prototype, name);
  wrap(view as unknown as Holder, "coordsAtPos", "coordsAtPos");
  wrap(view as unknown as Holder, "scrollToSelection", "scrollToSelection");
  const grect = Element.prototype.getBoundingClientRect;
  Element.prototype.getBoundingClientRect = function () {
    const t = now();
    try {
      return grect.call(this);
    } finally {
      read("getBoundingClientRect", now() - t);
    }
  };
  const gcs = window.getComputedStyle;
  window.getComputedStyle = function (...a: Parameters<typeof gcs>) {
    const t = now();
    try {
      return gcs.apply(window, a);
    } finally {
      read("getComputedStyle", now() - t);
    }
  } as typeof gcs;
  const mo = new MutationObserver(() => {
    if (prof.cur && prof.cur.firstMutation === undefined) prof.cur.firstMutation = now() - prof.cur.t0!;
  });
  mo.observe(el, { subtree: true, characterData: true, childList: true });
  document.addEventListener("selectionchange", () => {
    if (prof.cur && prof.cur.selectionchange === undefined) prof.cur.selectionchange = now() - prof.cur.t0!;
  });
  const origFlush = view.domObserver.flush;
  view.domObserver.flush = function (...a: unknown[]) {
    const r = origFlush.apply(this, a);
    const t = now();
    queueMicrotask(() => add("microtasks after flush (React sync commits)", now() - t));
    return r;
  };
  const timeout = window.setTimeout;
  (window as unknown as Holder).setTimeout = (callback: (...a: unknown[]) => void, delay?: number, ...rest: unknown[]) =>
    timeout(
      (...a: unknown[]) => {
        const t = now();
        try {
          callback(...a);
        } finally {
          add(`timer callbacks (${(delay ?? 0) >= 50 ? "≥50" : "<50"} ms delay)`, now() - t);
        }
      },
      delay,
      ...rest,
    );
  if ("requestIdleCallback" in window) {
    const idle = window.requestIdleCallback;
    (window as unknown as Holder).requestIdleCallback = (callback: IdleRequestCallback, options?: IdleRequestOptions) =>
      idle((deadline) => {
        const t = now();
        try {
          callback(deadline);
        } finally {
          add("idle callbacks", now() - t);
        }
      }, options);
  }
  const raf = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) =>
    raf((time) => {
      const t = now();
      try {
        callback(time);
      } finally {
        add("rAF callbacks (page)", now() - t);
      }
    });
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    if (!prof.cur) return;
    prof.cur.docGrew = view.state.doc.content.size - prof.cur.docBefore!;
    prof.cur.focused = document.activeElement === el ? 1 : 0;
    prof.cur.frameEnd = now() - prof.cur.t0!;
    prof.keys.push(prof.cur);
    prof.cur = null;
  };
  window.addEventListener(
    "keydown",
    (event) => {
      wrapPlugins();
      const t0 = now();
      prof.cur = { t0, inputDelay: t0 - event.timeStamp, eventStamp: event.timeStamp, docBefore: view.state.doc.content.size };
      raf(() => {
        if (prof.cur) prof.cur.rafStart = now() - t0;
        channel.port2.postMessage(null);
      });
    },
    true,
  );
  window.addEventListener("keydown", () => {
    if (prof.cur) prof.cur.keydownDone = now() - prof.cur.t0!;
  });
};

async function profile(view: EngineView, n: number) {
  console.error(`opening ${n}`);
  await open(view, n);
  await view.waitFor("the shared page", () => document.querySelector("[data-collaborative]") !== null, undefined, 120_000);
  console.error(`opened ${n}`);
  await view.evaluate(intoEditor);
  await view.evaluate(instrument);
  // Until the page is quiet: five frames in a row each within 100 ms of the last.
  await view.waitFor(
    "a quiet page",
    async () => {
      let last = performance.now();
      for (let quiet = 0; quiet < 5;) {
        await new Promise((done) => requestAnimationFrame(done));
        const at = performance.now();
        quiet = at - last < 100 ? quiet + 1 : 0;
        last = at;
      }
      return true;
    },
    undefined,
    170_000,
  );
  const out: Record<string, number>[] = [];
  for (let k = 0; k < KEYS; k += 1) {
    await view.press(k % 10 === 9 ? "Space" : "KeyA");
    const key = await view.waitFor(
      "key frame",
      () => {
        const p = (window as unknown as { __prof: { keys: Record<string, number>[] } }).__prof;
        return p.keys.length ? p.keys.shift() : null;
      },
      undefined,
      170_000,
    );
    key.total = key.frameEnd + key.inputDelay;
    out.push(key);
    await pause(300);
  }
  return out;
}

for (const binary of (process.env.BINARIES ?? process.env.VINDRA_BINARY ?? "").split(",")) {
  process.env.VINDRA_BINARY = binary;
  console.log(`\n=== ${binary}`);
  const site = await startEngineSite(ENGINE, { shots: "key-profile" });
  try {
    await site.load({
      workspaces: [{ id: WS, name: "Bench" }],
      members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
      documents: SIZES.map((n) => ({ id: id(n), workspaceId: WS, kind: "page", title: `P${n}`, createdBy: ANA })),
    });
    await site.service.control("/api/tokens", { tokens: { "page-token": ANA } });
    for (const n of SIZES) await storePage(site, WS, id(n), buildPage(n));
    const view = await site.open(`/w/${WS}`);
    await view.waitFor("tree", () => document.querySelector("[data-slot=document-tree]") !== null, undefined, 60_000);
    for (const n of SIZES) {
      const keys = await profile(view, n);
      keys.shift();
      const names = [...new Set(keys.flatMap((k) => Object.keys(k)))]
        .filter((x) => !["t0", "eventStamp", "docBefore"].includes(x))
        .sort();
      console.log(`\n${ENGINE} ${n} blocks, ${keys.length} keys after the first, median (p95, max) ms`);
      for (const name of names) {
        const v = keys.map((k) => k[name] ?? 0).sort((a, b) => a - b);
        const at = (q: number) => v[Math.min(v.length - 1, Math.floor(v.length * q))]!.toFixed(1);
        console.log(`  ${name.padEnd(48)} ${at(0.5).padStart(9)} (${at(0.95)}, ${v.at(-1)!.toFixed(1)})`);
      }
    }
  } finally {
    await site.stop();
  }
}
