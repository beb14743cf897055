// The page editor with a 5,000-block page of about 2 MB, in Chromium and in the program's WebKitGTK web view
// against the development service, edited on its shared document as people do: the time from a navigation to
// the page editable from its shared state (the room's stored Yjs state), the time from each of 200 keystrokes to
// the frame that shows it (p95) on the 5,000-block page, on a 500-block page and on a 50-block page (per-key
// work follows the change, not the page), in the title field (the floor: a plain input on the same screen),
// and how far behind typing at 10 keys a second falls on the 5,000-block page (keys sent at their pace whatever
// the page does: through the X server in WebKitGTK, unanswered DevTools input in Chromium). Each page is opened
// both ways: by a navigation that loads the whole web client again, and as a person opens it, by a click on its
// row in the sidebar tree with the client running. Each open's floor is the 50-block page opened the same way,
// in turn with the large one.
//
//   npx tsx e2e/bench/page-bench.ts [open]   (in a network namespace of its own: the service takes port 5000;
//                                             "open" measures the opens only)
import { ANA as ACCOUNT, centerOf, chromiumPage, type EngineSite, type EngineView, type WebKitSite } from "../src/engines.js";
import type { CDPSession } from "playwright-core";
import { exitOf, startProcess } from "../src/processes.js";
import { inBothEngines, pause, printRows } from "./engine-bench.js";
import { intoEditor, intoTitle, keystrokes, recordKeys, recorded } from "./page-typing.js";
import { buildPage, storePage } from "./large-documents.js";

const ANA = ACCOUNT.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a31";
const BIG = "0b0b0b0b-0000-4000-8000-000000005000";
const MID = "0b0b0b0b-0000-4000-8000-000000000500";
const SMALL = "0b0b0b0b-0000-4000-8000-000000000050";
const OPENS = 5;
const PACED_KEYS = 60;
const PACE_MS = 100;
const OPEN_ONLY = process.argv.slice(2).includes("open");

/** In the page: waits until the page's shared editor is editable and holds `count` blocks (drawn or standing in). */
const sharedEditorReady = async (wanted: { id: string; count: number }): Promise<number> => {
  const ready = () => {
    const editor = document.querySelector(
      `[data-page-screen="${wanted.id}"][data-collaborative] .vindra-editor[contenteditable=true]`,
    );
    return !!editor && editor.childElementCount >= wanted.count;
  };
  const deadline = performance.now() + 150_000;
  while (!ready()) {
    if (performance.now() > deadline)
      throw new Error(`the shared editor never held ${wanted.count} blocks: ${document.body.innerText.slice(0, 300)}`);
    await new Promise((done) => setTimeout(done, 5));
  }
  return performance.now();
};

/**
 * From the start of the navigation to an editable editor on the shared document holding every block (drawn
 * or standing in), and its part after the room's ticket (which carries the shared state) arrived: the page's
 * own clock.
 */
async function timeToOpen(view: EngineView, id: string, blocks: number): Promise<{ total: number; afterState: number }> {
  await view.goto(`/w/${WS}/d/${id}`);
  const total = await view.evaluate(sharedEditorReady, { id, count: blocks });
  const ticketAt = await view.evaluate(
    () => performance.getEntriesByType("resource").find((entry) => /\/collaboration-ticket$/.test(entry.name))?.responseEnd ?? 0,
  );
  return { total, afterState: total - ticketAt };
}

/**
 * From a person's click on the page's row in the sidebar tree, the web client already running on the
 * workspace's overview with no room open, to the page editable from its shared state: the page's own clock,
 * from the click's pointer event.
 */
async function timeToOpenByClick(view: EngineView, id: string, blocks: number): Promise<number> {
  await view.goto(`/w/${WS}/overview`);
  const row = await centerOf(view, `[data-row-id="${id}"] [data-row-open]`);
  await view.evaluate(() => {
    const clicked = window as unknown as { __clickedAt?: number };
    delete clicked.__clickedAt;
    window.addEventListener("pointerdown", (event) => (clicked.__clickedAt = event.timeStamp), { capture: true, once: true });
  });
  await view.click(row);
  const editable = await view.evaluate(sharedEditorReady, { id, count: blocks });
  const clickedAt = await view.evaluate(() => (window as unknown as { __clickedAt?: number }).__clickedAt);
  if (clickedAt === undefined) throw new Error("the click on the tree row never reached the page");
  return editable - clickedAt;
}

/** Presses keys ("a" or a space) without waiting for the page to take them; `close` once every key is sent. */
interface PacedKeys {
  press(key: "a" | " "): void;
  close(): Promise<void>;
}

/**
 * Keys through the X server from one `xdotool` that runs each command as it reads it. A process started for
 * each key kept no steady pace on a busy machine (gaps of 40 to 250 ms between keys due every 100 ms, seen
 * by the X server), nor does `xdotool type --delay` (about 88 ms a key here); this one held 84 to 110 ms.
 */
function xKeys(site: WebKitSite): PacedKeys {
  const { child, output } = startProcess("xdotool", ["-"], { env: site.desktop.env, stdio: ["pipe", "pipe", "pipe"] });
  return {
    press: (key) => void child.stdin!.write(`key ${key === " " ? "space" : "a"}\n`),
    close: async () => {
      child.stdin!.end();
      const code = await exitOf(child);
      if (code !== 0) throw new Error(`xdotool: ${output()}`);
    },
  };
}

/** Keys as DevTools input, sent without waiting for the page's answer. */
function devtoolsKeys(devtools: CDPSession): PacedKeys {
  const sent: Promise<unknown>[] = [];
  return {
    press: (key) => {
      const base =
        key === " " ? { key, code: "Space", windowsVirtualKeyCode: 32 } : { key, code: "KeyA", windowsVirtualKeyCode: 65 };
      sent.push(
        devtools.send("Input.dispatchKeyEvent", { type: "keyDown", text: key, ...base }),
        devtools.send("Input.dispatchKeyEvent", { type: "keyUp", ...base }),
      );
    },
    close: async () => {
      await Promise.all(sent);
      await devtools.detach();
    },
  };
}

/** Sends `count` keys at one every `every` ms on the clock, whatever the page does, as a typist does. */
async function sendAtPace(site: EngineSite, view: EngineView, count: number, every: number): Promise<void> {
  const page = chromiumPage(view);
  const keys = page === undefined ? xKeys(site as WebKitSite) : devtoolsKeys(await page.context().newCDPSession(page));
  const started = performance.now();
  for (let at = 0; at < count; at += 1) {
    await pause(Math.max(0, started + at * every - performance.now()));
    keys.press(at % 10 === 9 ? " " : "a");
  }
  await keys.close();
}

/**
 * Types at a typist's pace where `focus` puts the caret; each sample is how far behind the typist the page
 * showed a key: the frame after it against the time the key was due on the typist's clock.
 */
async function pacedTyping(site: EngineSite, view: EngineView, focus: () => void | Promise<void>): Promise<number[]> {
  await view.evaluate(focus);
  await view.evaluate(recordKeys);
  await pause(300);
  await sendAtPace(site, view, PACED_KEYS, PACE_MS);
  const keys = await view.waitFor(
    "every paced key shown",
    (count) => {
      const record = (window as unknown as { __keys: KeyRecord }).__keys;
      return record.shown.length >= count ? record : null;
    },
    PACED_KEYS,
    180_000,
  );
  // The typist's clock, from the key that came least late: a first key held up (the sender starting, the page
  // busy) would otherwise put every later key ahead of its time.
  const origin = Math.min(...keys.at.map((at, index) => at - index * PACE_MS));
  return keys.shown.map((shown, at) => shown - (origin + at * PACE_MS));
}

/** The size of the page's shared state as the room hands it to a new reader. */
async function sharedStateBytes(site: EngineSite, id: string): Promise<number> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${id}/collaboration-ticket`, {
    method: "POST",
    headers: { authorization: "Bearer page-token", "content-type": "application/json" },
    body: JSON.stringify({ mode: "read", includePageState: true }),
  });
  const state = ((await answer.json()) as { page?: { state?: string | null } }).page?.state;
  return state ? Buffer.from(state, "base64").length : 0;
}

/** Opens a page once so that it seeds its room, and waits until the room holds all of it. */
async function share(view: EngineView, id: string, blocks: number): Promise<void> {
  await timeToOpen(view, id, blocks);
  await view.waitFor(
    "the shared page saved",
    () => document.querySelector('[data-save-state="saved"]') !== null,
    undefined,
    150_000,
  );
}

const PAGES = [
  { id: BIG, title: "Página grande", blocks: 5_000 },
  { id: MID, title: "Página média", blocks: 500 },
  { id: SMALL, title: "Página pequena", blocks: 50 },
] as const;

async function measure(site: EngineSite) {
  await site.load({
    workspaces: [{ id: WS, name: "Bench" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: PAGES.map((page) => ({ id: page.id, workspaceId: WS, kind: "page", title: page.title, createdBy: ANA })),
  });
  await site.service.control("/api/tokens", { tokens: { "page-token": ANA } });
  for (const page of PAGES) await storePage(site, WS, page.id, bodies.get(page.blocks)!);

  // The overview, not the workspace's start page, which moves on to its latest page while the first open begins.
  const view = await site.open(`/w/${WS}/overview`);
  await view.waitFor("the document tree", () => document.querySelector("[data-slot=document-tree]") !== null, undefined, 60_000);
  // A first visit loads the editor's code and seeds each page's room; the figures below are for pages opened
  // from their shared state with the code at hand.
  for (const page of PAGES) if (!OPEN_ONLY || page.id !== MID) await share(view, page.id, page.blocks);
  const stateBytes = await sharedStateBytes(site, BIG);
  const opens: { total: number; afterState: number }[] = [];
  const smallOpens: number[] = [];
  const clickOpens: number[] = [];
  const smallClickOpens: number[] = [];
  for (let round = 0; round < OPENS; round += 1) {
    smallOpens.push((await timeToOpen(view, SMALL, 50)).total);
    opens.push(await timeToOpen(view, BIG, 5_000));
    smallClickOpens.push(await timeToOpenByClick(view, SMALL, 50));
    clickOpens.push(await timeToOpenByClick(view, BIG, 5_000));
  }
  const openFigures = {
    stateBytes: [stateBytes],
    open: opens.map((open) => open.total),
    afterState: opens.map((open) => open.afterState),
    smallOpen: smallOpens,
    clickOpen: clickOpens,
    smallClickOpen: smallClickOpens,
  };
  if (OPEN_ONLY) return { ...openFigures, bigKeys: [], paced: [], midKeys: [], smallKeys: [], titleKeys: [], titlePaced: [] };

  const bigKeys = await keystrokes(view, intoEditor);
  const paced = await pacedTyping(site, view, intoEditor);
  await timeToOpen(view, MID, 500);
  const midKeys = await keystrokes(view, intoEditor);
  await timeToOpen(view, SMALL, 50);
  const smallKeys = await keystrokes(view, intoEditor);
  const titlePaced = await pacedTyping(site, view, intoTitle);
  await view.goto(`/w/${WS}/d/${SMALL}`);
  await view.waitFor("the title field", () => document.querySelector("[data-title-field]") !== null);
  const titleKeys = await keystrokes(view, intoTitle);
  return {
    ...openFigures,
    bigKeys,
    paced,
    midKeys,
    smallKeys,
    titleKeys,
    titlePaced,
  };
}

const bodies = new Map(PAGES.map((page) => [page.blocks, buildPage(page.blocks)] as const));
const big = bodies.get(5_000)!;
const bytes = Buffer.byteLength(big.html) + Buffer.byteLength(JSON.stringify(big.json));
console.log(`Page editor, ${big.json.content!.length} top-level blocks, ${(bytes / 1024 / 1024).toFixed(2)} MB of HTML and JSON`);
const figures = await inBothEngines({ shots: "page-bench" }, measure);
const samples = <K extends keyof (typeof figures)["Chromium"]>(key: K) => ({
  Chromium: figures.Chromium[key],
  WebKitGTK: figures.WebKitGTK[key],
});
const megabytes = (engine: keyof typeof figures) => (figures[engine].stateBytes[0]! / 1024 / 1024).toFixed(2);
console.log(
  `Shared state of the 5,000-block page: ${megabytes("Chromium")} MB (Chromium run), ${megabytes("WebKitGTK")} MB (WebKitGTK run)`,
);
const title = { name: "keystroke to frame, the title field (floor)", samples: samples("titleKeys") };
const titlePaced = { name: "10 keys/s, the title field: behind the typist (floor)", samples: samples("titlePaced") };
const smallOpen = {
  name: "open 50 blocks from the shared state (floor)",
  samples: samples("smallOpen"),
  statistic: "median",
} as const;
const smallClickOpen = {
  name: "open 50 blocks by a click in the sidebar tree (floor)",
  samples: samples("smallClickOpen"),
  statistic: "median",
} as const;
const openRows = [
  {
    name: "open 5,000 blocks from the shared state: navigation to editable",
    samples: samples("open"),
    statistic: "median",
    target: 1_500,
    floor: smallOpen,
  },
  { name: "open 5,000 blocks: shared state received to editable", samples: samples("afterState"), statistic: "median" },
  smallOpen,
  {
    name: "open 5,000 blocks by a click in the sidebar tree: click to editable",
    samples: samples("clickOpen"),
    statistic: "median",
    target: 1_500,
    floor: smallClickOpen,
  },
  smallClickOpen,
] as const;
const keyRows = [
  { name: "keystroke to frame, 5,000 blocks", samples: samples("bigKeys"), target: 50, floor: title },
  { name: "keystroke to frame, 500 blocks", samples: samples("midKeys"), target: 16, floor: title },
  { name: "keystroke to frame, 50 blocks", samples: samples("smallKeys"), floor: title },
  title,
  {
    name: "10 keys/s, 5,000 blocks: behind the typist (max)",
    samples: samples("paced"),
    statistic: "max",
    target: 100,
    floor: titlePaced,
  },
  titlePaced,
];
printRows("One frame at 60 Hz is 16.7 ms.", [...openRows, ...(OPEN_ONLY ? [] : keyRows)]);
