// Preparing a 4,000 × 3,000 photo for a page in Chromium (target ≤ 3 s, one resize worker): decode, fit to
// 2,000 px, resample with pica, encode within 600 KiB. The first run includes loading pica and its worker.
//
//   npx tsx e2e/bench/media-bench.ts
import { fileURLToPath } from "node:url";
import { launchBrowser } from "../src/browser.js";
import { bundleWorkload } from "./bundle-workload.js";
import type { MediaFigures } from "./media-workload.js";
import { sampleStats } from "./stats.js";

const WORKLOAD = fileURLToPath(new URL("./media-workload.ts", import.meta.url));
const TARGET_MS = 3_000;
const RUNS = 5;

const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.addScriptTag({ content: await bundleWorkload(WORKLOAD, "mediaWorkload") });
  const figures = await page.evaluate(
    (runs) =>
      (
        globalThis as unknown as { mediaWorkload: { runMediaWorkload(n: number): Promise<MediaFigures> } }
      ).mediaWorkload.runMediaWorkload(runs),
    RUNS,
  );
  const { median, max: worst } = sampleStats(figures.runs);
  console.log(
    `input ${(figures.inputBytes / 1_048_576).toFixed(1)} MB JPEG 4000x3000 -> ${figures.type} ${figures.width}x${figures.height}, ${Math.round(figures.bytes / 1024)} KiB`,
  );
  console.log(
    `${"prepare a 4000x3000 photo (page set)".padEnd(48)} first ${figures.runs[0]!.toFixed(0)} ms  median ${median.toFixed(0)} ms  max ${worst.toFixed(0)} ms  (n=${RUNS})  target ≤ ${TARGET_MS} ms${worst <= TARGET_MS ? "" : "  (over)"}`,
  );
} finally {
  await browser.close();
}
