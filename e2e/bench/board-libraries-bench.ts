// The board libraries: a keystroke in the libraries panel's search until its results are drawn, over the three
// built-in libraries and twenty imported ones of a hundred items, and the import of a 1 MiB library file; each
// beside a floor of the same run (a field nothing listens to; the same file only parsed as JSON).
//
//   npx tsx e2e/bench/board-libraries-bench.ts
//
// The measures run in the page through `evaluate`, so any engine view that evaluates a function with an argument
// in the page can take them: Chromium here.
import { fileURLToPath } from "node:url";
import { launchBrowser } from "../src/browser.js";
import { serveStatic } from "../src/browser-static.js";
import { buildProbePage } from "../tests/frame-site.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("../tests/board-libraries-probe.tsx", import.meta.url));
const KEYSTROKE_TARGET_MS = 16.7;
const IMPORT_TARGET_MS = 300;
const IMPORT_ROUNDS = 9;
/** Typed key by key, each query from an empty field: accents folded, words, tags, broad and narrow matches. */
const QUERIES = ["decisao", "banco de dados", "tag-3 exemplo", "item 42", "biblioteca 7", "servico", "fila", "zzz", "forma"];

export interface PageEvaluator {
  evaluate<R, A>(fn: (arg: A) => R | Promise<R>, arg: A): Promise<R>;
}

interface Probe {
  items: number;
  fileBytes: number;
  keystroke(query: string): Promise<number>;
  bareKeystroke(query: string): Promise<number>;
  importFile(): Promise<number>;
  parseFile(): Promise<number>;
}

type Step = "keystroke" | "bareKeystroke" | "importFile" | "parseFile";

const run = (view: PageEvaluator, step: Step, query = "") =>
  view.evaluate(
    ({ step, query }) => {
      const probe = (window as unknown as { __libraries: Probe }).__libraries;
      return step === "keystroke" || step === "bareKeystroke" ? probe[step](query) : probe[step]();
    },
    { step, query },
  );

async function typed(view: PageEvaluator, step: "keystroke" | "bareKeystroke"): Promise<number[]> {
  const samples: number[] = [];
  for (const query of QUERIES) {
    for (let length = 1; length <= query.length; length++) samples.push(await run(view, step, query.slice(0, length)));
    await run(view, step, "");
  }
  return samples;
}

/** The figures of one engine, printed under its name. */
export async function measureLibraries(view: PageEvaluator, engine: string): Promise<void> {
  const shape = await view.evaluate(() => {
    const probe = (window as unknown as { __libraries: Probe }).__libraries;
    return { items: probe.items, fileBytes: probe.fileBytes };
  }, undefined);
  console.log(
    `\n${engine}: ${shape.items.toLocaleString("en")} items in 23 libraries; a file of ${shape.fileBytes.toLocaleString("en")} bytes`,
  );
  // Warm-up: the first pass folds every item once.
  await typed(view, "keystroke");
  const keys = sampleStats(await typed(view, "keystroke"));
  const bare = sampleStats(await typed(view, "bareKeystroke"));
  console.log(
    `${"keystroke → results drawn".padEnd(34)} median ${keys.median.toFixed(1)} ms  p95 ${keys.p95.toFixed(1)} ms  target p95 ≤ ${KEYSTROKE_TARGET_MS} ms${keys.p95 <= KEYSTROKE_TARGET_MS ? "" : "  (over)"}  (n=${keys.n})`,
  );
  console.log(
    `${"  floor: a bare field".padEnd(34)} median ${bare.median.toFixed(1)} ms  p95 ${bare.p95.toFixed(1)} ms  ratio p95 ${(keys.p95 / Math.max(bare.p95, 0.1)).toFixed(2)}×`,
  );
  const imports: number[] = [];
  const parses: number[] = [];
  for (let round = 0; round < IMPORT_ROUNDS; round++) {
    imports.push(await run(view, "importFile"));
    parses.push(await run(view, "parseFile"));
  }
  const imported = sampleStats(imports);
  const parsed = sampleStats(parses);
  console.log(
    `${"import a 1 MiB library file".padEnd(34)} median ${imported.median.toFixed(1)} ms  worst ${imported.max.toFixed(1)} ms  target ≤ ${IMPORT_TARGET_MS} ms${imported.max <= IMPORT_TARGET_MS ? "" : "  (over)"}  (n=${imported.n})`,
  );
  console.log(
    `${"  floor: read and JSON.parse only".padEnd(34)} median ${parsed.median.toFixed(1)} ms  ratio ${(imported.median / Math.max(parsed.median, 0.1)).toFixed(1)}×`,
  );
}

const probe = await buildProbePage(ENTRY, "board-libraries-bench");
const site = await serveStatic([probe.dir], "http://127.0.0.1:9");
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.addInitScript({ content: "globalThis.__name = (f) => f;" });
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  await page.setViewportSize({ width: 1200, height: 800 });
  console.log("\nboard libraries at 1200 × 800 (shared machine: figures vary with load)");
  await page.goto(site.origin);
  await page.locator("body[data-probe=ready]").waitFor({ state: "attached", timeout: 60_000 });
  await measureLibraries(page, "Chromium");
} finally {
  await browser.close();
  await site.close();
  await probe.remove();
}
