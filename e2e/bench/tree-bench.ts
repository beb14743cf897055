// The document tree at 5,000 and 10,000 documents in one workspace (1,000 shared roots, the rest their
// children): time to build the rows and to filter them (in Node), then, in Chromium and in the program's
// WebKitGTK web view against the development service, time until the tree shows after the document list
// arrives, time to collapse or expand the 1,000-row shared section, and the time each key pressed in the
// sidebar's search takes to show and to update the tree, from its press on the wall clock (through the X server
// in the program, the browser's input in Chromium), beside the same keys in the search of a 10-document
// workspace (the floor) and of a 100-document one, whose matches fill the view as the large workspace's do (the
// floor of the same drawing: the 10-document tree shows two or three rows a key); then the 10,000 ÷ 5,000 ratio
// of each.
//
//   npx tsx e2e/bench/tree-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { performance } from "node:perf_hooks";
import {
  ANA as ACCOUNT,
  chromiumPage,
  ENGINES,
  type EngineName,
  type EngineSite,
  type EngineView,
  type WebKitSite,
} from "../src/engines.js";
import { LARGE_ROOTS, LARGE_WORKSPACE as WS, largeTree, largeTreeFixture } from "../src/large-tree.js";
import { xdotoolStream } from "../src/x-input.js";
import { buildRows, type HierarchyDocument, searchVisible } from "@vindra/contract/hierarchy";
import { inBothEngines, printRows, type Row } from "./engine-bench.js";
import { sampleStats, type SampleStats } from "./stats.js";

const ANA = ACCOUNT.sub;
const COUNTS = [5_000, 10_000];
/** The floor: a workspace small enough that the tree costs nothing. */
const FLOOR_COUNT = 10;
/** The floor of the same drawing: few enough documents to cost nothing, enough for each key to fill the view. */
const FULL_VIEW_FLOOR_COUNT = 100;

const ms = (value: number) => `${value.toFixed(2)} ms`;
const line = (name: string, s: SampleStats) =>
  console.log(`${name.padEnd(44)} median ${ms(s.median)}  p95 ${ms(s.p95)}  max ${ms(s.max)}  (n=${s.n})`);

function pureFigures(list: HierarchyDocument[]) {
  const input = {
    sections: ["private", "shared"] as const,
    collapsed: { private: false, shared: false },
    query: "",
    expanded: new Set<string>(),
  };
  const allExpanded = new Set(list.map((d) => d.id));
  const time = (run: () => void, rounds = 30) =>
    sampleStats(
      Array.from({ length: rounds }, () => {
        const copy = [...list]; // a new list each round: nothing is reused from an earlier one
        const start = performance.now();
        run.call(copy);
        return performance.now() - start;
      }),
    );
  line(
    "build rows (roots only), new list",
    time(function (this: HierarchyDocument[]) {
      buildRows(this, input);
    }),
  );
  line(
    "build rows (everything expanded), new list",
    time(function (this: HierarchyDocument[]) {
      buildRows(this, { ...input, expanded: allExpanded });
    }),
  );
  line(
    "filter “plan”, new list",
    time(function (this: HierarchyDocument[]) {
      searchVisible(this, "plan");
      buildRows(this, { ...input, query: "plan" });
    }),
  );
  line(
    "filter “plano 42”, new list",
    time(function (this: HierarchyDocument[]) {
      buildRows(this, { ...input, query: "plano 42" });
    }),
  );
  // Typing keeps the list: its index, groups and lower-cased titles are made once, and the results of the
  // queries typed before are kept with it (these eight come back every eighth key).
  const queries = ["p", "pl", "pla", "plan", "plano", "plano ", "plano 4", "plano 42"];
  let next = 0;
  line(
    "filter per key, same list",
    time(() => {
      buildRows(list, { ...input, query: queries[next++ % queries.length]! });
    }, 80),
  );
}

type Stats = SampleStats;
interface BrowserFigures {
  /** Main-thread CPU time of the page per collapse or expand, and per key, in ms (Chromium only): what a busy
   * machine adds to the wall-clock figures is not in it. */
  toggleCpu?: number;
  keyCpu?: number;
  shown: Stats;
  toggle: Stats;
  painted: number[];
  settled: number[];
}

interface KeyTimes {
  painted: number[];
  settled: number[];
}

/** The wall clock, in ms: the page's `performance.timeOrigin + performance.now()` agrees with it within 1 ms. */
const wallClock = () => performance.timeOrigin + performance.now();

/** Records, for each key the sidebar's search takes, the moment on the wall clock its frame has painted, and
 * the moment the tree has settled on the filter (the last frame that changed the page, two quiet frames after). */
function recordSearchKeys(): void {
  const input = document.querySelector<HTMLInputElement>("[data-sidebar-search]")!;
  const record: KeyTimes & { stop(): void } = { painted: [], settled: [], stop: () => {} };
  (window as unknown as { __searchKeys: typeof record }).__searchKeys = record;
  const now = () => performance.timeOrigin + performance.now();
  let changed = false;
  const observer = new MutationObserver(() => (changed = true));
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  const frame = () => new Promise<number>((done) => requestAnimationFrame(() => done(now())));
  const channel = new MessageChannel();
  const painted = () =>
    new Promise<number>((done) => {
      channel.port1.onmessage = () => done(now());
      channel.port2.postMessage(null);
    });
  const listening = new AbortController();
  const track = async () => {
    // The frame that shows the key: its animation callback runs before paint, the message right after.
    await frame();
    // What changes from here on shows in a later frame, whether before or after the painted frame's message.
    changed = false;
    const shown = await painted();
    record.painted.push(shown);
    let end = shown;
    for (let quiet = 0; quiet < 2;) {
      const frameAt = await frame();
      if (changed) {
        changed = false;
        quiet = 0;
        end = frameAt;
      } else quiet += 1;
    }
    record.settled.push(end);
  };
  let keyDown = false;
  const options = { capture: true, signal: listening.signal };
  input.addEventListener(
    "keydown",
    () => {
      keyDown = true;
      void track();
    },
    options,
  );
  // A character the keyboard layout lacks arrives as input without a key event of its own.
  input.addEventListener(
    "beforeinput",
    () => {
      if (!keyDown) void track();
      keyDown = false;
    },
    options,
  );
  record.stop = () => {
    listening.abort();
    observer.disconnect();
  };
  input.focus();
}

/** A key as the X server names it, for xdotool. */
const X_KEYSYMS: Record<string, string> = { " ": "space", ç: "ccedilla", Backspace: "BackSpace" };

/** Presses keys as a person does: through the X server in the program, through the browser's input in Chromium. */
function keyPresser(site: EngineSite, view: EngineView): { press(key: string): Promise<void>; close(): Promise<void> } {
  if (site.engine === "Chromium") {
    return {
      press: (key) => (key.length === 1 ? view.type(key) : view.press(key)),
      close: async () => undefined,
    };
  }
  const stream = xdotoolStream((site as WebKitSite).desktop.env);
  return {
    press: async (key) => stream.send(`key ${X_KEYSYMS[key] ?? key}`),
    close: () => stream.close(),
  };
}

/** Types `text` into the sidebar's search and deletes it again, key by key as a person types, each key once the
 * one before has settled; answers each key's time from its press on the wall clock until its frame painted and
 * until the tree settled. Keys, not a value set from a script: WebKitGTK spends a frame of its own on a value
 * set in a focused field, which typing does not cost. */
async function typing(site: EngineSite, view: EngineView, text: string): Promise<KeyTimes> {
  await view.evaluate(recordSearchKeys);
  const keys = [...text, ...[...text].map(() => "Backspace")];
  const presser = keyPresser(site, view);
  const pressed: number[] = [];
  try {
    for (const [at, key] of keys.entries()) {
      pressed.push(wallClock());
      await presser.press(key);
      await view.waitFor(
        "the key's tree settled",
        (count) => (window as unknown as { __searchKeys: KeyTimes }).__searchKeys.settled.length >= count,
        at + 1,
      );
    }
  } finally {
    await presser.close();
  }
  const record = await view.evaluate(() => {
    const keys = (window as unknown as { __searchKeys: KeyTimes & { stop(): void } }).__searchKeys;
    keys.stop();
    return { painted: keys.painted, settled: keys.settled };
  });
  return {
    painted: record.painted.map((at, index) => at - pressed[index]!),
    settled: record.settled.map((at, index) => at - pressed[index]!),
  };
}

/** The browser figures of one workspace size. */
async function browserFigures(site: EngineSite, count: number): Promise<BrowserFigures> {
  const fixture = largeTreeFixture(count, ANA);
  await site.load(count < LARGE_ROOTS ? { ...fixture, documents: fixture.documents.slice(0, count) } : fixture);
  // The overview: the workspace's own page opens its first document, whose editor would load in the same time.
  const view = await site.open(`/w/${WS}/overview`);
  const shown: number[] = [];
  for (let round = 0; round < 5; round += 1) {
    await view.goto(`/w/${WS}/overview`);
    // From the answer of the document list to the tree on screen.
    shown.push(
      await view.evaluate(async () => {
        while (!document.querySelector("[data-slot=document-tree] [role=treeitem]"))
          await new Promise((done) => setTimeout(done, 5));
        await new Promise((done) => requestAnimationFrame(done));
        const answer = performance.getEntriesByType("resource").find((entry) => /\/documents$/.test(entry.name));
        return performance.now() - (answer?.responseEnd ?? 0);
      }),
    );
  }

  const page = chromiumPage(view);
  const cdp = page ? await page.context().newCDPSession(page) : undefined;
  await cdp?.send("Performance.enable");
  const threadTime = async () => {
    if (!cdp) return 0;
    const { metrics } = (await cdp.send("Performance.getMetrics")) as { metrics: { name: string; value: number }[] };
    return (metrics.find((metric) => metric.name === "ThreadTime")?.value ?? 0) * 1000;
  };
  const beforeToggles = await threadTime();
  const toggles = await view.evaluate(async () => {
    const button = document.querySelector<HTMLButtonElement>("[data-section-heading=shared] > button")!;
    const samples: number[] = [];
    for (let round = 0; round < 10; round += 1) {
      const start = performance.now();
      button.click(); // collapse or expand the section's 1,000 root rows
      await new Promise((done) => requestAnimationFrame(done));
      samples.push(performance.now() - start);
      await new Promise((done) => setTimeout(done, 50));
    }
    return samples;
  });
  const beforeKeys = await threadTime();
  const runs = [];
  for (const query of ["plano 4", "reuni", "orçamento 49"]) runs.push(await typing(site, view, query));
  const keys = runs.reduce((sum, run) => sum + run.painted.length, 0);
  const afterKeys = await threadTime();
  await cdp?.detach();
  return {
    ...(cdp ? { toggleCpu: (beforeKeys - beforeToggles) / toggles.length, keyCpu: (afterKeys - beforeKeys) / keys } : {}),
    shown: sampleStats(shown),
    toggle: sampleStats(toggles),
    painted: runs.flatMap((run) => run.painted),
    settled: runs.flatMap((run) => run.settled),
  };
}

async function main() {
  for (const count of COUNTS) {
    console.log(
      `\nDocument tree, ${count} documents (${LARGE_ROOTS} shared roots, the rest their children, 1 child in 50 private)\n`,
    );
    pureFigures(largeTree(count, ANA));
  }
  const figures = await inBothEngines({ shots: "tree-bench" }, async (site) => {
    const bySize = new Map<number, BrowserFigures>();
    // The floor last, once the engine has warmed up on the larger workspaces: measured first, WebKitGTK's
    // floor held its start-up and came out slower than the keys it is the floor of.
    for (const count of [...COUNTS, FULL_VIEW_FLOOR_COUNT, FLOOR_COUNT]) bySize.set(count, await browserFigures(site, count));
    return bySize;
  });
  const of = (count: number, engine: EngineName) => figures[engine].get(count)!;
  const samples = (count: number, key: "painted" | "settled") => ({
    Chromium: of(count, "Chromium")[key],
    WebKitGTK: of(count, "WebKitGTK")[key],
  });
  const floorFrame: Row = {
    name: `one key: until its frame is painted, ${FLOOR_COUNT} documents (floor)`,
    samples: samples(FLOOR_COUNT, "painted"),
  };
  const floorSettled: Row = {
    name: `one key: until the tree settled, ${FLOOR_COUNT} documents (floor)`,
    samples: samples(FLOOR_COUNT, "settled"),
  };
  const fullViewSettled: Row = {
    name: `one key: until the tree settled, ${FULL_VIEW_FLOOR_COUNT} documents (floor, a view full)`,
    samples: samples(FULL_VIEW_FLOOR_COUNT, "settled"),
  };
  const rows: Row[] = [floorFrame, floorSettled, fullViewSettled];
  for (const count of COUNTS) {
    rows.push({
      name: `one key: until its frame is painted, ${count}`,
      samples: samples(count, "painted"),
      target: 16.7,
      floor: floorFrame,
    });
    rows.push({ name: `one key: until the tree settled, ${count}`, samples: samples(count, "settled"), floor: floorSettled });
    rows.push({
      name: `one key: until the tree settled, ${count}, beside a view full`,
      samples: samples(count, "settled"),
      floor: fullViewSettled,
    });
  }
  printRows("Typing in the sidebar's search", rows);
  for (const engine of ENGINES) {
    console.log(`\n${engine}`);
    for (const count of COUNTS) {
      const found = of(count, engine);
      line(`tree shown after the document list arrived, ${count}`, found.shown);
      line(`collapse / expand ${LARGE_ROOTS} shared rows (to frame), ${count}`, found.toggle);
      if (found.toggleCpu !== undefined)
        console.log(`${`main-thread CPU per collapse / expand, ${count}`.padEnd(44)} ${ms(found.toggleCpu)}`);
      if (found.keyCpu !== undefined)
        console.log(`${`main-thread CPU per key (until settled), ${count}`.padEnd(44)} ${ms(found.keyCpu)}`);
    }
    const [small, large] = COUNTS.map((count) => of(count, engine));
    const ratio = (name: string, a: Stats, b: Stats) =>
      console.log(`${name.padEnd(44)} median ${(b.median / a.median).toFixed(2)}  p95 ${(b.p95 / a.p95).toFixed(2)}`);
    console.log(`${COUNTS[1]} ÷ ${COUNTS[0]} documents`);
    ratio("tree shown after the document list arrived", small!.shown, large!.shown);
    ratio("collapse / expand the shared section", small!.toggle, large!.toggle);
    ratio("one key: until its frame is painted", sampleStats(small!.painted), sampleStats(large!.painted));
    ratio("one key: until the tree settled", sampleStats(small!.settled), sampleStats(large!.settled));
  }
  console.log(
    `\nTargets at ${COUNTS[1]}: one key until its frame is painted p95 ≤ 16.7 ms (one frame at 60 Hz); collapse / expand ≤ 50 ms.`,
  );
}

await main();
