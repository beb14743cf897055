// The page editor with a 5,000-block page of about 2 MB, in Chromium and in the program's WebKitGTK web view
// against the development service, edited on its shared document as people do: the time from a navigation to
// the page editable from its shared state (the room's stored Yjs state); typing on the 5,000-block page, on a
// 500-block page and on a 50-block page (per-key work follows the change, not the page), with the title field
// as the floor (a plain input on the same screen). Keys are pressed as a person presses them (through the X
// server in WebKitGTK, unanswered DevTools input in Chromium) and timed on the wall clock from the press, to the
// frame that shows the key and to the first frame after the editor's work for it: one key at a time; at
// 10 keys a second, how far behind the typist the page falls, on a quiet machine and with a busy loop on every
// processor the program runs on; and bursts of 20 keys 30 ms apart, to the last key shown. Each page is opened
// both ways: by a navigation that loads the whole web client again, and as a person opens it, by a click on its
// row in the sidebar tree with the client running. Each open's floor is the 50-block page opened the same way,
// in turn with the large one.
//
//   npx tsx e2e/bench/page-bench.ts [open|typing]   (in a network namespace of its own: the service takes port
//                                                    5000; "open" measures the opens only, "typing" the typing)
import { ANA as ACCOUNT, centerOf, type EngineSite, type EngineView } from "../src/engines.js";
import { inBothEngines, printRows } from "./engine-bench.js";
import { bursts, intoEditor, intoTitle, keystrokes, typeAtPace, underHog, words, type KeyTimes } from "./page-typing.js";
import { buildPage, storePage } from "./large-documents.js";

const ANA = ACCOUNT.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a31";
const BIG = "0b0b0b0b-0000-4000-8000-000000005000";
const MID = "0b0b0b0b-0000-4000-8000-000000000500";
const SMALL = "0b0b0b0b-0000-4000-8000-000000000050";
const OPENS = 5;
const PACED_KEYS = 60;
const PACE_MS = 100;
const BURSTS = 8;
const OPEN_ONLY = process.argv.slice(2).includes("open");
const TYPING_ONLY = process.argv.slice(2).includes("typing");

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
  const opens = TYPING_ONLY ? null : await measureOpens(view);
  const typed = OPEN_ONLY ? null : await measureTyping(site, view);
  return { stateBytes: [stateBytes], opens, typed };
}

async function measureOpens(view: EngineView) {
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
  return {
    open: opens.map((open) => open.total),
    afterState: opens.map((open) => open.afterState),
    smallOpen: smallOpens,
    clickOpen: clickOpens,
    smallClickOpen: smallClickOpens,
  };
}

type Typing = Record<"bigKeys" | "midKeys" | "smallKeys" | "titleKeys" | "paced" | "titlePaced", KeyTimes> &
  Record<"bigBurst" | "smallBurst" | "titleBurst", KeyTimes> &
  Record<"bigHog" | "midHog" | "smallHog" | "titleHog", KeyTimes>;

async function measureTyping(site: EngineSite, view: EngineView): Promise<Typing> {
  const paced = (focus: () => void | Promise<void>) => typeAtPace(site, view, focus, words(PACED_KEYS), PACE_MS);
  const pacedUnderHog = (focus: () => void | Promise<void>) => underHog(() => paced(focus));
  await timeToOpen(view, BIG, 5_000);
  const bigKeys = await keystrokes(site, view, intoEditor);
  const bigPaced = await paced(intoEditor);
  const bigBurst = await bursts(site, view, intoEditor, BURSTS);
  const bigHog = await pacedUnderHog(intoEditor);
  await timeToOpen(view, MID, 500);
  const midKeys = await keystrokes(site, view, intoEditor);
  const midHog = await pacedUnderHog(intoEditor);
  await timeToOpen(view, SMALL, 50);
  const smallKeys = await keystrokes(site, view, intoEditor);
  const smallBurst = await bursts(site, view, intoEditor, BURSTS);
  const smallHog = await pacedUnderHog(intoEditor);
  await view.goto(`/w/${WS}/d/${SMALL}`);
  await view.waitFor("the title field", () => document.querySelector("[data-title-field]") !== null);
  const titleKeys = await keystrokes(site, view, intoTitle);
  const titlePaced = await paced(intoTitle);
  const titleBurst = await bursts(site, view, intoTitle, BURSTS);
  const titleHog = await pacedUnderHog(intoTitle);
  return {
    bigKeys,
    midKeys,
    smallKeys,
    titleKeys,
    paced: bigPaced,
    titlePaced,
    bigBurst,
    smallBurst,
    titleBurst,
    bigHog,
    midHog,
    smallHog,
    titleHog,
  };
}

const bodies = new Map(PAGES.map((page) => [page.blocks, buildPage(page.blocks)] as const));
const big = bodies.get(5_000)!;
const bytes = Buffer.byteLength(big.html) + Buffer.byteLength(JSON.stringify(big.json));
console.log(`Page editor, ${big.json.content!.length} top-level blocks, ${(bytes / 1024 / 1024).toFixed(2)} MB of HTML and JSON`);
const figures = await inBothEngines({ shots: "page-bench" }, measure);
const megabytes = (engine: keyof typeof figures) => (figures[engine].stateBytes[0]! / 1024 / 1024).toFixed(2);
console.log(
  `Shared state of the 5,000-block page: ${megabytes("Chromium")} MB (Chromium run), ${megabytes("WebKitGTK")} MB (WebKitGTK run)`,
);

const openRows = () => {
  const samples = (key: keyof NonNullable<(typeof figures)["Chromium"]["opens"]>) => ({
    Chromium: figures.Chromium.opens![key],
    WebKitGTK: figures.WebKitGTK.opens![key],
  });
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
  return [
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
};

const keyRows = () => {
  const samples = (key: keyof Typing, time: keyof KeyTimes) => ({
    Chromium: figures.Chromium.typed![key][time],
    WebKitGTK: figures.WebKitGTK.typed![key][time],
  });
  const title = { name: "press to frame, the title field (floor)", samples: samples("titleKeys", "shown") };
  const titlePaced = {
    name: "10 keys/s, the title field: behind the typist (floor)",
    samples: samples("titlePaced", "shown"),
    statistic: "max",
  } as const;
  const titleBurst = {
    name: "burst of 20 keys at 30 ms, the title field: last key shown (floor)",
    samples: samples("titleBurst", "shown"),
  };
  const titleHog = {
    name: "10 keys/s with a busy loop on every processor, the title field: behind (floor)",
    samples: samples("titleHog", "shown"),
    statistic: "max",
  } as const;
  return [
    { name: "press to frame, 5,000 blocks", samples: samples("bigKeys", "shown"), target: 50, floor: title },
    { name: "press to frame, 500 blocks", samples: samples("midKeys", "shown"), target: 16, floor: title },
    { name: "press to frame, 50 blocks", samples: samples("smallKeys", "shown"), floor: title },
    title,
    { name: "press to the frame after the editor's work, 5,000 blocks", samples: samples("bigKeys", "worked"), floor: title },
    { name: "press to the frame after the editor's work, 500 blocks", samples: samples("midKeys", "worked"), floor: title },
    { name: "press to the frame after the editor's work, 50 blocks", samples: samples("smallKeys", "worked"), floor: title },
    {
      name: "10 keys/s, 5,000 blocks: behind the typist",
      samples: samples("paced", "shown"),
      statistic: "max",
      target: 100,
      floor: titlePaced,
    },
    {
      name: "10 keys/s, 5,000 blocks: editor's work behind the typist",
      samples: samples("paced", "worked"),
      statistic: "max",
      floor: titlePaced,
    },
    titlePaced,
    { name: "burst, 5,000 blocks: last key shown (target ≤ 2x floor)", samples: samples("bigBurst", "shown"), floor: titleBurst },
    { name: "burst, 5,000 blocks: last key's editor work done", samples: samples("bigBurst", "worked"), floor: titleBurst },
    { name: "burst, 50 blocks: last key shown (target ≤ 2x floor)", samples: samples("smallBurst", "shown"), floor: titleBurst },
    { name: "burst, 50 blocks: last key's editor work done", samples: samples("smallBurst", "worked"), floor: titleBurst },
    titleBurst,
    ...(["bigHog", "midHog", "smallHog"] as const).flatMap((key) => {
      const blocks = { bigHog: "5,000", midHog: "500", smallHog: "50" }[key];
      return [
        {
          name: `busy machine, 10 keys/s, ${blocks} blocks: behind (target ≤ 3x floor)`,
          samples: samples(key, "shown"),
          statistic: "max",
          floor: titleHog,
        } as const,
        {
          name: `busy machine, 10 keys/s, ${blocks} blocks: editor's work behind`,
          samples: samples(key, "worked"),
          statistic: "max",
          floor: titleHog,
        } as const,
      ];
    }),
    titleHog,
  ];
};

printRows("One frame at 60 Hz is 16.7 ms. Keys timed from the press on the wall clock.", [
  ...(TYPING_ONLY ? [] : openRows()),
  ...(OPEN_ONLY ? [] : keyRows()),
]);
