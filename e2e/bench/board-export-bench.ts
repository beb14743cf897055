// Board pictures and presentation, in Chromium and in the program's WebKitGTK web view (the board probe served as
// one of the program's test pages): the whole board exported as PNG and SVG at 1,000 and 10,000 elements (time
// until the file is handed to the download; the 10,000 ÷ 1,000 ratio shows whether it grows linearly), with a
// one-element board as the floor; and a presentation's section change on a 1,000-element board, in frames until
// the view moves, beside the page's idle frame interval.
//
//   npx tsx e2e/bench/board-export-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { fileURLToPath } from "node:url";
import { ENGINES, type EngineView } from "../src/engines.js";
import { buildProbePage } from "../tests/frame-site.js";
import { measureExport, measureSectionChange } from "./board-export-measures.js";
import { inBothEngines, printRows, type ByEngine, type Row } from "./engine-bench.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("../tests/board-probe.tsx", import.meta.url));
const SIZES = [1, 1_000, 10_000] as const;
const TARGETS: Record<(typeof SIZES)[number], number | undefined> = { 1: undefined, 1_000: 1_000, 10_000: 5_000 };
const ROUNDS: Record<(typeof SIZES)[number], number> = { 1: 5, 1_000: 5, 10_000: 3 };
const RATIO_TARGET = 12;
const STEPS = 16;
const FORMATS = ["png", "svg"] as const;

type Format = (typeof FORMATS)[number];
type ExportTimes = Record<Format, Record<(typeof SIZES)[number], number[]>>;

const ready = (view: EngineView) => view.waitFor("the probe", () => document.body.dataset.probe === "ready", undefined, 120_000);

async function exportTimes(view: EngineView, open: (query: string) => Promise<void>): Promise<ExportTimes> {
  const times = { png: {}, svg: {} } as ExportTimes;
  for (const size of SIZES) {
    await open(`count=${size}&fit`);
    await ready(view);
    for (const format of FORMATS) {
      // The first export loads its renderer.
      await view.evaluate(measureExport, format);
      times[format][size] = [];
      for (let round = 0; round < ROUNDS[size]; round++) times[format][size].push(await view.evaluate(measureExport, format));
    }
  }
  return times;
}

async function sectionChanges(view: EngineView, open: (query: string) => Promise<void>) {
  await open("scene=deck&fit");
  await ready(view);
  await view.evaluate(() => document.querySelector<HTMLButtonElement>("[aria-label='Apresentar']")?.click());
  await view.waitFor("the presentation", () => document.querySelector(".vb-presentation-title") !== null);
  const frames: number[] = [];
  const ms: number[] = [];
  const idle: number[] = [];
  for (let step = 0; step < STEPS; step++) {
    // Four steps forward, four back: the five sections never reach an end mid-run.
    const key = Math.floor(step / 4) % 2 === 0 ? "ArrowRight" : "ArrowLeft";
    const change = await view.evaluate(measureSectionChange, key);
    frames.push(change.frames);
    ms.push(change.ms);
    idle.push(change.floor);
    // The slide's animation ends before the next step.
    await view.waitFor(
      "the slide settled",
      () =>
        new Promise<boolean>((done) => {
          const viewport = document.querySelector<HTMLElement>(".react-flow__viewport");
          const before = viewport?.style.transform;
          requestAnimationFrame(() => requestAnimationFrame(() => done(viewport?.style.transform === before)));
        }),
    );
  }
  return { frames, ms, idle };
}

const probe = await buildProbePage(ENTRY, "board-export-bench", "board-export");
try {
  const figures = await inBothEngines({ shots: "board-export-bench", testPages: probe.dir, signedOut: true }, async (site) => {
    const open = (query: string) => site.main.goto(`/__automation/board-export/index.html?${query}`);
    return { exports: await exportTimes(site.main, open), presentation: await sectionChanges(site.main, open) };
  });
  const both = <T>(pick: (engine: (typeof figures)["Chromium"]) => T): ByEngine<T> => ({
    Chromium: pick(figures.Chromium),
    WebKitGTK: pick(figures.WebKitGTK),
  });
  for (const format of FORMATS) {
    const rows: Row[] = [];
    for (const size of SIZES) {
      const floor = rows[0];
      rows.push({
        name:
          size === 1
            ? `${format.toUpperCase()} of 1 element (floor)`
            : `${format.toUpperCase()} of ${size.toLocaleString("en")} elements`,
        samples: both((engine) => engine.exports[format][size]),
        target: TARGETS[size],
        statistic: "median",
        ...(floor ? { floor } : {}),
      });
    }
    printRows(`board export as ${format.toUpperCase()}, time until the file is handed over`, rows);
    const ratios = ENGINES.map((engine) => {
      const median = (size: (typeof SIZES)[number]) => sampleStats(figures[engine].exports[format][size]).median;
      const ratio = median(10_000) / median(1_000);
      return `${engine} ${ratio.toFixed(1)}×${ratio > RATIO_TARGET ? " (over)" : ""}`;
    });
    console.log(`${format.toUpperCase()} 10,000 ÷ 1,000 elements: ${ratios.join("   |   ")}   target ≤ ${RATIO_TARGET}×`);
  }
  const idle: Row = { name: "idle frame (floor)", samples: both((engine) => engine.presentation.idle) };
  printRows("presentation on a 1,000-element board: from the key to the first frame of the next slide", [
    idle,
    { name: "section change", samples: both((engine) => engine.presentation.ms), floor: idle },
  ]);
  const frames = ENGINES.map((engine) => {
    const p95 = sampleStats(figures[engine].presentation.frames).p95;
    return `${engine} p95 ${p95} frame(s)${p95 > 2 ? " (over)" : ""}`;
  });
  console.log(`section change in frames: ${frames.join("   |   ")}   target ≤ 2 frames`);
} finally {
  await probe.remove();
}
