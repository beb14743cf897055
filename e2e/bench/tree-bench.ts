// The document tree at 5,000 and 10,000 documents in one workspace (1,000 shared roots, the rest their
// children): time to build the rows and to filter them (in Node), then, in Chromium against the development
// service, time until the tree shows after the document list arrives, time to collapse or expand the
// 1,000-row shared section, and the time each key typed into the sidebar's search takes to update the tree;
// then the 10,000 ÷ 5,000 ratio of each.
//
//   npx tsx e2e/bench/tree-bench.ts
import { performance } from "node:perf_hooks";
import { SEEDED, signedIn, startSessionSite, type SessionSite } from "../src/session-site.js";
import { LARGE_ROOTS, LARGE_WORKSPACE as WS, largeTree, largeTreeFixture } from "../src/large-tree.js";
import { buildRows, type HierarchyDocument, searchVisible } from "@vindra/contract/hierarchy";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const COUNTS = [5_000, 10_000];

const ms = (value: number) => `${value.toFixed(2)} ms`;
const line = (name: string, s: ReturnType<typeof stats>) =>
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
  // Typing keeps the list: its index, groups and lower-cased titles are made once.
  const queries = ["p", "pl", "pla", "plan", "plano", "plano ", "plano 4", "plano 42"];
  let next = 0;
  line(
    "filter per key, same list",
    time(() => {
      buildRows(list, { ...input, query: queries[next++ % queries.length]! });
    }, 80),
  );
}

type Stats = ReturnType<typeof stats>;
interface BrowserFigures {
  /** Main-thread CPU time of the page per collapse or expand, and per key, in ms: what a busy machine adds to
   * the wall-clock figures is not in it. */
  toggleCpu: number;
  keyCpu: number;
  shown: Stats;
  toggle: Stats;
  nextFrame: Stats;
  settled: Stats;
}

/** The browser figures of one workspace size. */
async function browserFigures(site: SessionSite, count: number): Promise<BrowserFigures> {
  const { service } = site;
  await service.control("/reset");
  await service.control("/api/reset", { fixture: largeTreeFixture(count, ANA) });
  await service.control("/api/tokens", { tokens: { "tree-token": ANA } });

  // The overview: the workspace's own page opens its first document, whose editor would load in the same time.
  const page = await site.open(`/w/${WS}/overview`, { answers: signedIn(SEEDED.ana, "tree-token") });
  try {
    await page.setViewportSize({ width: 1280, height: 900 });
    const shown: number[] = [];
    for (let round = 0; round < 5; round += 1) {
      await page.goto(`${page.url().split("/w/")[0]}/w/${WS}/overview`);
      await page.waitForSelector("[data-slot=document-tree] [role=treeitem]");
      // From the answer of the document list to the tree on screen.
      shown.push(
        await page.evaluate(async () => {
          await new Promise((done) => requestAnimationFrame(done));
          const answer = performance.getEntriesByType("resource").find((entry) => /\/documents$/.test(entry.name));
          return performance.now() - (answer?.responseEnd ?? 0);
        }),
      );
    }

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const threadTime = async () => {
      const { metrics } = (await cdp.send("Performance.getMetrics")) as { metrics: { name: string; value: number }[] };
      return (metrics.find((metric) => metric.name === "ThreadTime")?.value ?? 0) * 1000;
    };
    const beforeToggles = await threadTime();
    const toggles = await page.evaluate(async () => {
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

    // Per key: until the next frame starts (the field shows the key), and until the tree has settled on the
    // filter (no change to the page for two frames).
    const typing = async (query: string) =>
      page.evaluate(async (text) => {
        const input = document.querySelector<HTMLInputElement>("[data-sidebar-search]")!;
        const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
        const frame = () => new Promise<number>((done) => requestAnimationFrame(() => done(performance.now())));
        let changed = false;
        new MutationObserver(() => (changed = true)).observe(document.body, { subtree: true, childList: true, attributes: true });
        const nextFrame: number[] = [];
        const settled: number[] = [];
        const key = async (value: string) => {
          const start = performance.now();
          setValue.call(input, value);
          input.dispatchEvent(new Event("input", { bubbles: true }));
          nextFrame.push((await frame()) - start);
          let quiet = 0;
          let end = performance.now();
          while (quiet < 2) {
            changed = false;
            const at = await frame();
            if (changed) {
              quiet = 0;
              end = at;
            } else quiet += 1;
          }
          settled.push(end - start);
        };
        input.focus();
        for (let at = 1; at <= text.length; at += 1) await key(text.slice(0, at));
        for (let at = text.length - 1; at >= 0; at -= 1) await key(text.slice(0, at));
        return { nextFrame, settled };
      }, query);
    const beforeKeys = await threadTime();
    const toggleCpu = (beforeKeys - beforeToggles) / toggles.length;
    const runs = [await typing("plano 4"), await typing("reuni"), await typing("orçamento 49")];
    const keys = runs.reduce((sum, run) => sum + run.nextFrame.length, 0);
    const keyCpu = ((await threadTime()) - beforeKeys) / keys;
    return {
      toggleCpu,
      keyCpu,
      shown: sampleStats(shown),
      toggle: sampleStats(toggles),
      nextFrame: sampleStats(runs.flatMap((run) => run.nextFrame)),
      settled: sampleStats(runs.flatMap((run) => run.settled)),
    };
  } finally {
    await page.close();
  }
}

async function main() {
  const site = await startSessionSite();
  // Functions this script hands to the page are compiled with their names kept, through this helper.
  await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
  const figures = new Map<number, BrowserFigures>();
  try {
    for (const count of COUNTS) {
      console.log(
        `\nDocument tree, ${count} documents (${LARGE_ROOTS} shared roots, the rest their children, 1 child in 50 private)\n`,
      );
      pureFigures(largeTree(count, ANA));
      const found = await browserFigures(site, count);
      figures.set(count, found);
      console.log("");
      line("tree shown after the document list arrived", found.shown);
      line(`collapse / expand ${LARGE_ROOTS} shared rows (to frame)`, found.toggle);
      line("one key: until the next frame", found.nextFrame);
      line("one key: until the tree settled", found.settled);
      console.log(`${"main-thread CPU per collapse / expand".padEnd(44)} ${ms(found.toggleCpu)}`);
      console.log(`${"main-thread CPU per key (until settled)".padEnd(44)} ${ms(found.keyCpu)}`);
    }
  } finally {
    await site.stop();
  }
  const [small, large] = COUNTS.map((count) => figures.get(count)!);
  const ratio = (name: string, a: Stats, b: Stats) =>
    console.log(`${name.padEnd(44)} median ${(b.median / a.median).toFixed(2)}  p95 ${(b.p95 / a.p95).toFixed(2)}`);
  console.log(`\n${COUNTS[1]} ÷ ${COUNTS[0]} documents`);
  ratio("tree shown after the document list arrived", small!.shown, large!.shown);
  ratio("collapse / expand the shared section", small!.toggle, large!.toggle);
  ratio("one key: until the next frame", small!.nextFrame, large!.nextFrame);
  ratio("one key: until the tree settled", small!.settled, large!.settled);
  console.log(`${"main-thread CPU per collapse / expand".padEnd(44)} ${(large!.toggleCpu / small!.toggleCpu).toFixed(2)}`);
  console.log(`${"main-thread CPU per key".padEnd(44)} ${(large!.keyCpu / small!.keyCpu).toFixed(2)}`);
  console.log(
    `\nTargets at ${COUNTS[1]}: one key until the next frame p95 ≤ 16.7 ms (one frame at 60 Hz); collapse / expand ≤ 50 ms.`,
  );
}

await main();
