// What the sign-in path costs: the JavaScript and CSS a signed-out start loads before the login screen is
// interactive (raw and Brotli-compressed, as the program embeds them), and the time to that point in
// Chromium. Run: npx tsx e2e/bench/frame-bench.ts [runs]
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { launchBrowser } from "../src/browser.js";
import { serveStatic, WEB_DIST } from "../src/browser-static.js";
import { sampleStats } from "./stats.js";

const runs = Number(process.argv[2] ?? 10);
const WORKSPACE = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
const DOCUMENT = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";

interface Run {
  interactiveMs: number;
  files: string[];
}

const median = (values: number[]) => sampleStats(values).median;

const site = await serveStatic([WEB_DIST], "http://127.0.0.1:9");
const browser = await launchBrowser();
try {
  const results: Run[] = [];
  for (let run = 0; run < runs; run += 1) {
    const page = await browser.context.newPage();
    // The moment the login page's controls are rendered with their handlers, from the navigation's start.
    await page.addInitScript(() => {
      new MutationObserver((_, observer) => {
        if (document.querySelector("main h1") && document.querySelector("main button")) {
          (window as unknown as { __interactiveAt: number }).__interactiveAt = performance.now();
          observer.disconnect();
        }
      }).observe(document, { subtree: true, childList: true });
    });
    // A signed-out start at a document address: the gate's splash, then the login page.
    await page.goto(`${site.origin}/w/${WORKSPACE}/d/${DOCUMENT}`);
    await page.waitForFunction(() => (window as unknown as { __interactiveAt?: number }).__interactiveAt !== undefined);
    const measured = await page.evaluate(() => {
      const at = (window as unknown as { __interactiveAt: number }).__interactiveAt;
      const files = performance
        .getEntriesByType("resource")
        .filter((entry) => entry.startTime <= at && /\.(js|css)$/.test(new URL(entry.name).pathname))
        .map((entry) => new URL(entry.name).pathname);
      return { interactiveMs: at, files };
    });
    results.push(measured);
    await page.close();
  }

  const files = [...new Set(results.flatMap((result) => result.files))].sort();
  let raw = 0;
  let brotli = 0;
  for (const file of files) {
    const body = await readFile(join(WEB_DIST, file));
    raw += body.length;
    brotli += brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  const times = results.map((result) => result.interactiveMs);
  console.log(`files before the login screen is interactive: ${files.join(", ")}`);
  console.log(
    `JavaScript and CSS before interactive: ${(raw / 1024).toFixed(1)} KiB raw, ${(brotli / 1024).toFixed(1)} KiB Brotli`,
  );
  console.log(
    `time to interactive over ${runs} runs: median ${median(times).toFixed(0)} ms, min ${Math.min(...times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms`,
  );
} finally {
  await browser.close();
  await site.close();
}
