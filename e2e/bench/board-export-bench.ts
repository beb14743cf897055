// Board pictures and presentation: the whole board exported as PNG and SVG at 1,000 and 10,000 elements (time until
// the file is handed to the download, and the 10,000 ÷ 1,000 ratio that shows it grows linearly), with a
// one-element board as the floor; and a presentation's section change, in frames until the view moves, beside the
// page's own frame interval. The page-side measurements live in board-export-measures.ts, so a driver of the
// program's WebKitGTK web view runs the same functions.
//
//   npx tsx e2e/bench/board-export-bench.ts
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { launchBrowser } from "../src/browser.js";
import { serveStatic } from "../src/browser-static.js";
import { buildProbePage } from "../tests/frame-site.js";
import { measureExport, measureSectionChange } from "./board-export-measures.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("../tests/board-probe.tsx", import.meta.url));
const ENGINE = "Chromium";
const TARGETS = { 1: 1_000, 1_000: 1_000, 10_000: 5_000 } as const;
const RATIO_TARGET = 12;
const ROUNDS = { 1: 5, 1_000: 5, 10_000: 3 } as const;
const STEPS = 16;

const over = (value: number, target: number) => (value <= target ? "" : "  (over)");

async function openBoard(page: Page, query: string): Promise<void> {
  await page.goto(`${probeOrigin}/?${query}`);
  await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
}

/** Median time of exporting the board in the page, after one run that loads the renderer. */
async function exportTimes(page: Page, format: "png" | "svg", rounds: number): Promise<number> {
  await page.evaluate(measureExport, format);
  const samples: number[] = [];
  for (let round = 0; round < rounds; round++) samples.push(await page.evaluate(measureExport, format));
  return sampleStats(samples).median;
}

const probe = await buildProbePage(ENTRY, "board-export-bench");
const site = await serveStatic([probe.dir], "http://127.0.0.1:9");
const probeOrigin = site.origin;
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  // The measurements are handed over as source; the helper the TypeScript loader names functions with is a no-op.
  await page.addInitScript({ content: "globalThis.__name = (f) => f;" });
  await page.setViewportSize({ width: 1600, height: 900 });
  page.on("download", (download) => void download.delete().catch(() => undefined));
  console.log(`\nboard export, ${ENGINE} at 1600 × 900 (shared machine: figures vary with load)`);
  for (const format of ["png", "svg"] as const) {
    const median: Record<number, number> = {};
    for (const count of [1, 1_000, 10_000] as const) {
      await openBoard(page, `count=${count}&fit`);
      median[count] = await exportTimes(page, format, ROUNDS[count]);
      const label = count === 1 ? "(floor)" : "";
      console.log(
        `${`${format.toUpperCase()} of ${count.toLocaleString("en")} element(s) ${label}`.padEnd(44)} ${ENGINE} median ${median[count]!.toFixed(0)} ms  target ≤ ${TARGETS[count]} ms${over(median[count]!, TARGETS[count])}`,
      );
    }
    const ratio = median[10_000]! / median[1_000]!;
    console.log(
      `${`${format.toUpperCase()} 10,000 ÷ 1,000 time`.padEnd(44)} ${ENGINE} ${ratio.toFixed(1)}×  target ≤ ${RATIO_TARGET}×${over(ratio, RATIO_TARGET)}  (floor ${median[1]!.toFixed(0)} ms)`,
    );
  }

  await openBoard(page, "scene=deck&fit");
  await page.getByRole("button", { name: "Apresentar", exact: true }).click();
  await page.locator(".vb-presentation-title").waitFor();
  const frames: number[] = [];
  const times: number[] = [];
  const floors: number[] = [];
  for (let step = 0; step < STEPS; step++) {
    // Four steps forward, four back: the five sections never reach an end mid-run.
    const key = Math.floor(step / 4) % 2 === 0 ? "ArrowRight" : "ArrowLeft";
    const result = await page.evaluate(measureSectionChange, key);
    frames.push(result.frames);
    times.push(result.ms);
    floors.push(result.floor);
    // The slide's animation ends before the next step.
    await page.waitForFunction(
      () =>
        new Promise<boolean>((done) => {
          const viewport = document.querySelector<HTMLElement>(".react-flow__viewport");
          const before = viewport?.style.transform;
          requestAnimationFrame(() => requestAnimationFrame(() => done(viewport?.style.transform === before)));
        }),
    );
  }
  const f = sampleStats(frames);
  const t = sampleStats(times);
  console.log(
    `${"presentation section change, 1,000 elements".padEnd(44)} ${ENGINE} p95 ${f.p95} frame(s), ${t.median.toFixed(1)} ms median, ${t.p95.toFixed(1)} ms p95  target ≤ 2 frames${over(f.p95, 2)}  (floor: frame ${sampleStats(floors).median.toFixed(1)} ms, n=${f.n})`,
  );
} finally {
  await browser.close();
  await site.close();
  await probe.remove();
}
