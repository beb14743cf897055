// A page's history and files at 5,000 blocks, in Chromium: the standalone HTML export, the portable file
// written and read back, and the word diff of two versions (the whole page, which takes the fallback, and the
// largest comparison the table still takes), beside their targets. An export or a comparison runs on a click,
// so each should answer within a tenth of a second; the table's worst case within a quarter second.
//
//   npx tsx e2e/bench/page-files-bench.ts
import { fileURLToPath } from "node:url";
import { build, type Rollup } from "vite";
import { launchBrowser } from "../src/browser.js";
import type { FilesFigures, Stats } from "./page-files-workload.js";

const WORKLOAD = fileURLToPath(new URL("./page-files-workload.ts", import.meta.url));
const BLOCKS = 5_000;
const RUNS = 20;

const ROWS: { key: keyof Omit<FilesFigures, "blocks" | "htmlBytes" | "fileBytes">; name: string; target: number }[] = [
  { key: "standaloneHtml", name: "standalone HTML", target: 100 },
  { key: "portableWrite", name: "portable file written", target: 100 },
  { key: "portableRead", name: "portable file read and checked", target: 100 },
  { key: "diffWholePage", name: "word diff, whole page (fallback)", target: 100 },
  { key: "diffAtTableLimit", name: "word diff at the table limit", target: 250 },
];

/** The workload as one script a page can run. */
async function bundle(): Promise<string> {
  const output = (await build({
    configFile: false,
    logLevel: "silent",
    build: {
      write: false,
      minify: true,
      lib: { entry: WORKLOAD, formats: ["iife"], name: "pageFilesWorkload", fileName: () => "workload.js" },
    },
  })) as Rollup.RollupOutput[];
  const chunk = output.flatMap((result) => result.output).find((item) => item.type === "chunk");
  if (!chunk || chunk.type !== "chunk") throw new Error("the workload did not bundle");
  return chunk.code;
}

const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.addScriptTag({ content: await bundle() });
  const figures = await page.evaluate(
    ([blocks, runs]) =>
      (
        globalThis as unknown as { pageFilesWorkload: { runFilesWorkload(b: number, r: number): FilesFigures } }
      ).pageFilesWorkload.runFilesWorkload(blocks, runs),
    [BLOCKS, RUNS] as const,
  );
  const kib = (bytes: number) => `${(bytes / 1024).toFixed(0)} KiB`;
  console.log(
    `${figures.blocks.toLocaleString("en")} blocks: HTML ${kib(figures.htmlBytes)}, portable file ${kib(figures.fileBytes)} (shared machine; figures vary with its load)`,
  );
  for (const row of ROWS) {
    const stats: Stats = figures[row.key];
    console.log(
      `${row.name.padEnd(34)} median ${stats.median.toFixed(1)} ms, p95 ${stats.p95.toFixed(1)} ms` +
        `  target p95 ≤ ${row.target} ms${stats.p95 <= row.target ? "" : "  (over)"}`,
    );
  }
} finally {
  await browser.close();
}
