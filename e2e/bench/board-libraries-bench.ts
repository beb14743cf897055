// The board libraries, in Chromium and in the program's WebKitGTK web view (the probe served as one of the
// program's test pages) at 1200 × 800: a keystroke in the libraries panel's search until its results are drawn,
// over the three built-in libraries and twenty imported ones of a hundred items (floor: a keystroke in a field
// nothing listens to), and the import of a 1 MiB library file (floor: the same file read and parsed as JSON).
//
//   npx tsx e2e/bench/board-libraries-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { fileURLToPath } from "node:url";
import type { EngineView } from "../src/engines.js";
import { buildProbePage } from "../tests/frame-site.js";
import { inBothEngines, printRows, type ByEngine, type Row } from "./engine-bench.js";

const ENTRY = fileURLToPath(new URL("../tests/board-libraries-probe.tsx", import.meta.url));
const IMPORTS = 9;
/** Typed key by key, each from an empty field: accents folded, words, tags, broad and narrow matches. */
const QUERIES = ["decisao", "banco de dados", "tag-3 exemplo", "item 42", "biblioteca 7", "servico", "fila", "zzz", "forma"];

interface Probe {
  items(): number;
  prepareFile(): number;
  type(query: string, bare: boolean): Promise<number[]>;
  importFile(): Promise<number>;
  parseFile(): Promise<number>;
}

const typeAll = async (view: EngineView, bare: boolean): Promise<number[]> => {
  const samples: number[] = [];
  for (const query of QUERIES) {
    samples.push(
      ...(await view.evaluate(({ query, bare }) => (window as unknown as { __libraries: Probe }).__libraries.type(query, bare), {
        query,
        bare,
      })),
    );
  }
  return samples;
};

const timedStep = (view: EngineView, step: "importFile" | "parseFile") =>
  view.evaluate((name) => (window as unknown as { __libraries: Probe }).__libraries[name](), step);

async function measure(view: EngineView) {
  await view.waitFor("the probe", () => document.body.dataset.probe === "ready", undefined, 120_000);
  const shape = {
    items: await view.evaluate(() => (window as unknown as { __libraries: Probe }).__libraries.items()),
    fileBytes: await view.evaluate(() => (window as unknown as { __libraries: Probe }).__libraries.prepareFile()),
  };
  // The first pass folds every item's texts once; the figures are of the passes after it.
  await typeAll(view, false);
  const keys = await typeAll(view, false);
  const bare = await typeAll(view, true);
  const imports: number[] = [];
  const parses: number[] = [];
  for (let round = 0; round < IMPORTS; round++) {
    imports.push(await timedStep(view, "importFile"));
    parses.push(await timedStep(view, "parseFile"));
  }
  return { shape, keys, bare, imports, parses };
}

const probe = await buildProbePage(ENTRY, "board-libraries-bench", "libraries");
try {
  const figures = await inBothEngines({ shots: "board-libraries-bench", testPages: probe.dir, signedOut: true }, async (site) => {
    await site.main.goto("/__automation/libraries/index.html");
    return measure(site.main);
  });
  const { items, fileBytes } = figures.Chromium.shape;
  const of = (key: "keys" | "bare" | "imports" | "parses"): ByEngine<number[]> => ({
    Chromium: figures.Chromium[key],
    WebKitGTK: figures.WebKitGTK[key],
  });
  const keyFloor: Row = { name: "keystroke in a bare field (floor)", samples: of("bare") };
  const parseFloor: Row = { name: "read and JSON.parse only (floor)", samples: of("parses"), statistic: "median" };
  printRows(
    `board libraries, ${items.toLocaleString("en")} items in 23 libraries and a file of ${fileBytes.toLocaleString("en")} bytes, 1200 × 800`,
    [
      keyFloor,
      { name: "keystroke → results drawn", samples: of("keys"), target: 16.7, floor: keyFloor },
      parseFloor,
      { name: "import a 1 MiB library file", samples: of("imports"), target: 300, statistic: "median", floor: parseFloor },
    ],
  );
} finally {
  await probe.remove();
}
