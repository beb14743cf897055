// What the engine's own editing at a caret costs as a page grows, in a bare contenteditable (no editor): a
// character inserted at the caret and a selection set again, each timed to the frame that shows it, for every
// shape a long page's far blocks can take (see editing-cost-probe.ts) at 50, 500 and 5,000 blocks. The
// first shape at the first size is the floor (by default every block drawn on a 50-block page).
//
//   npx tsx e2e/bench/editing-cost-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { fileURLToPath } from "node:url";
import type { EngineView } from "../src/engines.js";
import { buildProbePage } from "../tests/frame-site.js";
import { inBothEngines, printRows, type Row } from "./engine-bench.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("./editing-cost-probe.ts", import.meta.url));
const ALL_SHAPES = [
  "every block",
  "hidden stand-ins",
  "hidden stand-ins, not editable",
  "stand-in boxes, contain strict",
  "content-visibility auto",
  "spacers only",
  "hidden stand-ins, caret block flow-root",
  "stand-ins of no height",
  "stand-ins of no height, not editable",
  "one spacer per run, comments for the rest",
];
/** A few shapes or sizes only: `SHAPES="spacers only;every block" SIZES=5000`. */
const SHAPES = process.env.SHAPES?.split(";") ?? ALL_SHAPES;
const SIZES = process.env.SIZES?.split(",").map(Number) ?? [50, 500, 5_000];
/** Fewer at 5,000 blocks, where one key may take seconds in software rendering under load. */
const keysAt = (count: number) => (count >= 5_000 ? 6 : 16);

interface Probe {
  setUp(shape: string, count: number): Promise<number>;
  insert(character: string): Promise<number>;
  select(): Promise<number>;
}
type Shape = { typed: number[]; selected: number[]; children: number };

async function measureShape(view: EngineView, shape: string, count: number): Promise<Shape> {
  const children = await view.evaluate(
    ([shape, count]) => (window as unknown as { __probe: Probe }).__probe.setUp(shape, count),
    [shape, count] as [string, number],
  );
  const typed: number[] = [];
  const selected: number[] = [];
  // Each step is its own round trip: a page busy for minutes would end the WebDriver session.
  for (let key = 0; key < keysAt(count); key += 1)
    typed.push(
      await view.evaluate(
        (character) => (window as unknown as { __probe: Probe }).__probe.insert(character),
        key % 10 === 9 ? " " : "a",
      ),
    );
  for (let key = 0; key < keysAt(count) / 2; key += 1)
    selected.push(await view.evaluate(() => (window as unknown as { __probe: Probe }).__probe.select()));
  return { typed, selected, children };
}

const probe = await buildProbePage(ENTRY, "editing-cost", "editing-cost");
try {
  const figures = await inBothEngines({ shots: "editing-cost-bench", testPages: probe.dir, signedOut: true }, async (site) => {
    const view = site.main;
    await view.goto("/__automation/editing-cost/index.html");
    await view.waitFor("the probe", () => document.title === "ready");
    const out: Record<string, Shape> = {};
    for (const count of SIZES)
      for (const shape of SHAPES) {
        const figure = await measureShape(view, shape, count);
        out[`${shape} @${count}`] = figure;
        const typed = sampleStats(figure.typed);
        console.error(
          `${site.engine}: ${shape}, ${count} blocks: insert median ${typed.median.toFixed(1)} p95 ${typed.p95.toFixed(1)} ms`,
        );
      }
    return out;
  });
  const of = (key: string, what: "typed" | "selected") => ({
    Chromium: figures.Chromium[key]![what],
    WebKitGTK: figures.WebKitGTK[key]![what],
  });
  const floorKey = `${SHAPES[0]} @${SIZES[0]}`;
  const floor: Row = { name: `insert, ${floorKey} (floor)`, samples: of(floorKey, "typed") };
  const rows: Row[] = [floor];
  for (const count of SIZES)
    for (const shape of SHAPES) {
      const key = `${shape} @${count}`;
      rows.push({
        name: `insert, ${shape}, ${count} blocks (${figures.WebKitGTK[key]!.children} children)`,
        samples: of(key, "typed"),
        floor,
      });
      rows.push({ name: `addRange, ${shape}, ${count} blocks`, samples: of(key, "selected"), floor });
    }
  printRows("Editing at a caret in a bare contenteditable, to the frame that shows it", rows);
} finally {
  await probe.remove();
}
