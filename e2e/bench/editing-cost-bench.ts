// What the engine's own editing at a caret costs as a page grows, in a bare contenteditable (no editor): a
// character inserted at the caret and a selection set again, each timed to the frame that shows it, for every
// shape a long page's far blocks can take (see editing-cost-probe.ts) at 50, 500 and 5,000 blocks. The
// 50-block page with every block drawn is the floor.
//
//   npx tsx e2e/bench/editing-cost-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { fileURLToPath } from "node:url";
import { buildProbePage } from "../tests/frame-site.js";
import { inBothEngines, printRows, type Row } from "./engine-bench.js";

const ENTRY = fileURLToPath(new URL("./editing-cost-probe.ts", import.meta.url));
const SHAPES = (
  process.env.SHAPES ??
  "every block,hidden stand-ins,hidden stand-ins, not editable,stand-in boxes, contain strict,content-visibility auto,spacers only,hidden stand-ins, caret block flow-root"
).split(/,(?! )/);
const SIZES = [50, 500, 5_000];
const KEYS = Number(process.env.KEYS ?? 20);

type Figures = Record<string, { typed: number[]; selected: number[]; children: number; painted: boolean }>;

const probe = await buildProbePage(ENTRY, "editing-cost", "editing-cost");
try {
  const figures = await inBothEngines({ shots: "editing-cost-bench", testPages: probe.dir, signedOut: true }, async (site) => {
    const view = site.main;
    await view.goto("/__automation/editing-cost/index.html");
    await view.waitFor("the probe", () => document.title === "ready");
    const out: Figures = {};
    for (const count of SIZES)
      for (const shape of SHAPES) {
        out[`${shape} @${count}`] = await view.evaluate(
          ([shape, count, keys]) =>
            (
              window as unknown as { __probe: { measure(s: string, c: number, k: number): Promise<Figures[string]> } }
            ).__probe.measure(shape, count, keys),
          [shape, count, KEYS] as [string, number, number],
        );
        console.error(`${site.engine} ${shape} @${count} done`);
      }
    return out;
  });
  const floorKey = `every block @50`;
  const floor: Row = {
    name: "insert at the caret, every block drawn, 50 blocks (floor)",
    samples: { Chromium: figures.Chromium[floorKey]!.typed, WebKitGTK: figures.WebKitGTK[floorKey]!.typed },
  };
  const rows: Row[] = [floor];
  for (const count of SIZES)
    for (const shape of SHAPES) {
      const key = `${shape} @${count}`;
      const children = figures.WebKitGTK[key]!.children;
      rows.push({
        name: `insert, ${shape}, ${count} blocks (${children} children)`,
        samples: { Chromium: figures.Chromium[key]!.typed, WebKitGTK: figures.WebKitGTK[key]!.typed },
        floor,
      });
      rows.push({
        name: `addRange, ${shape}, ${count} blocks`,
        samples: { Chromium: figures.Chromium[key]!.selected, WebKitGTK: figures.WebKitGTK[key]!.selected },
        floor,
      });
    }
  printRows("Editing at a caret in a bare contenteditable, to the frame that shows it", rows);
} finally {
  await probe.remove();
}
