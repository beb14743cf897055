// The board engine at 10,000 and 20,000 elements, in Node and in Chromium: store creation with its spatial
// index, viewport queries, a drag tick of 50 elements, 1,000 mixed operations and an undo, beside their
// targets, with the 20k ÷ 10k ratio that shows how each grows.
//
//   npx tsx e2e/bench/board-engine-bench.ts
import { fileURLToPath } from "node:url";
import { launchBrowser } from "../src/browser.js";
import { bundleWorkload } from "./bundle-workload.js";
import { runEngineWorkload, type EngineFigures } from "./board-engine-workload.js";
import type { SampleStats } from "./stats.js";

const WORKLOAD = fileURLToPath(new URL("./board-engine-workload.ts", import.meta.url));

const ROWS: { key: keyof Omit<EngineFigures, "count">; name: string; unit: string; target?: number }[] = [
  { key: "storeCreation", name: "store creation with grid (parsed scene)", unit: "ms", target: 40 },
  { key: "storeCreationParsed", name: "store creation with grid, parser included", unit: "ms" },
  { key: "viewportQuery", name: "viewport query 1920x1080", unit: "µs", target: 20 },
  { key: "dragTick", name: "drag tick, 50 elements + change set", unit: "ms", target: 1.5 },
  { key: "mixedOps", name: "1,000 mixed operations", unit: "ms", target: 15 },
  { key: "undo", name: "undo of a 50-element drag", unit: "ms", target: 10 },
];

const figure = (value: number) => (value >= 100 ? value.toFixed(0) : value >= 10 ? value.toFixed(1) : value.toFixed(2));

function report(where: string, small: EngineFigures, large: EngineFigures): void {
  console.log(`\n${where}: ${small.count.toLocaleString("en")} and ${large.count.toLocaleString("en")} elements`);
  for (const row of ROWS) {
    const a: SampleStats = small[row.key];
    const b: SampleStats = large[row.key];
    const target =
      row.target === undefined ? "" : `  target ≤ ${row.target} ${row.unit}${a.median <= row.target ? "" : "  (over)"}`;
    console.log(
      `${row.name.padEnd(44)} 10k median ${figure(a.median)} ${row.unit}, p95 ${figure(a.p95)}` +
        `  | 20k median ${figure(b.median)}  | ratio ${(b.median / a.median).toFixed(2)}${target}`,
    );
  }
}

// A first pass warms the engine's code up; the figures are those of the second.
runEngineWorkload(2000);
report("Node", runEngineWorkload(10_000), runEngineWorkload(20_000));

const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.addScriptTag({ content: await bundleWorkload(WORKLOAD, "boardEngineWorkload") });
  const run = (count: number) =>
    page.evaluate(
      (n) =>
        (
          globalThis as unknown as { boardEngineWorkload: { runEngineWorkload(c: number): EngineFigures } }
        ).boardEngineWorkload.runEngineWorkload(n),
      count,
    );
  await run(2000);
  report("Chromium", await run(10_000), await run(20_000));
} finally {
  await browser.close();
}
