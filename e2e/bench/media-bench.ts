// Preparing a 4,000 × 3,000 photo for a page (target ≤ 3 s, one resize worker), in Chromium and in the
// program's WebKitGTK web view under the program's policy: decode, fit to 2,000 px, resample with pica, encode
// within 600 KiB. The first run includes loading pica and its worker. The floor is the photo's own decode to a
// bitmap in the same page, which every preparation starts with.
//
//   npx tsx e2e/bench/media-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { bundleWorkload } from "./bundle-workload.js";
import { inBothEngines, printRows, type Row } from "./engine-bench.js";
import type { EngineView } from "../src/engines.js";
import type * as Workload from "./media-workload.js";

const WORKLOAD = fileURLToPath(new URL("./media-workload.ts", import.meta.url));
const TARGET_MS = 3_000;
const RUNS = 5;

type Steps = Pick<typeof Workload, "makePhoto" | "timeDecode" | "timePreparation">;

/** Runs one exported step of the workload in the page. */
const step = <K extends keyof Steps>(view: EngineView, name: K) =>
  view.evaluate(
    (called) => (globalThis as unknown as { mediaWorkload: Record<string, () => Promise<unknown>> }).mediaWorkload[called]!(),
    name,
  ) as ReturnType<Steps[K]>;

const pages = await mkdtemp(join(tmpdir(), "vindra-media-bench-"));
try {
  await mkdir(join(pages, "media"));
  await writeFile(join(pages, "media", "workload.js"), await bundleWorkload(WORKLOAD, "mediaWorkload"));
  await writeFile(
    join(pages, "media", "index.html"),
    '<!doctype html>\n<html><head><meta charset="utf-8"><title>media</title><script src="workload.js"></script></head><body></body></html>\n',
  );
  // Each step is a script of its own: one preparation in a loaded machine's WebKitGTK takes tens of seconds.
  const figures = await inBothEngines({ shots: "media-bench", testPages: pages, signedOut: true }, async (site) => {
    await site.main.goto("/__automation/media/index.html");
    await site.main.waitFor("the workload", () => "mediaWorkload" in window);
    const inputBytes = await step(site.main, "makePhoto");
    const decodes: number[] = [];
    for (let run = 0; run < RUNS; run += 1) decodes.push(await step(site.main, "timeDecode"));
    const preparations: Workload.Preparation[] = [];
    for (let run = 0; run < RUNS; run += 1) preparations.push(await step(site.main, "timePreparation"));
    return { inputBytes, decodes, runs: preparations.map((run) => run.ms), last: preparations.at(-1)! };
  });
  for (const [engine, found] of Object.entries(figures))
    console.log(
      `${engine}: input ${(found.inputBytes / 1_048_576).toFixed(1)} MB JPEG 4000x3000 -> ${found.last.type} ${found.last.width}x${found.last.height}, ${Math.round(found.last.bytes / 1024)} KiB; first run ${found.runs[0]!.toFixed(0)} ms`,
    );
  const floor: Row = {
    name: "decode the photo (floor)",
    samples: { Chromium: figures.Chromium.decodes, WebKitGTK: figures.WebKitGTK.decodes },
  };
  printRows("image preparation for a page", [
    floor,
    {
      name: "prepare a 4000x3000 photo (page set)",
      samples: { Chromium: figures.Chromium.runs, WebKitGTK: figures.WebKitGTK.runs },
      target: TARGET_MS,
      statistic: "median",
      floor,
    },
  ]);
} finally {
  await rm(pages, { recursive: true, force: true });
}
