// The board chrome on a board of 1,000 elements in Chromium: the time from pressing the outline switch until
// the outline shows its entries, and from opening the style panel on a selected element until it is
// on screen (each to the next painted frame after the change).
//
//   npx tsx e2e/bench/board-chrome-bench.ts
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { launchBrowser } from "../src/browser.js";
import { serveStatic } from "../src/browser-static.js";
import { buildProbePage } from "../tests/frame-site.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("../tests/board-probe.tsx", import.meta.url));
const COUNT = 1_000;
const ROUNDS = 15;

function line(name: string, samples: number[], target: number): void {
  const s = sampleStats(samples);
  const verdict = s.p95 <= target ? "" : "  (over)";
  console.log(
    `${name.padEnd(44)} median ${s.median.toFixed(1)} ms  p95 ${s.p95.toFixed(1)} ms  target p95 ≤ ${target} ms${verdict}  (n=${s.n})`,
  );
}

/** Runs the action in the page and answers the time until the selector matches and a frame has been painted. */
function timed(page: Page, action: "outline" | "style", selector: string, minimum: number): Promise<number> {
  return page.evaluate(
    ({ action, selector, minimum }) =>
      new Promise<number>((done) => {
        const start = performance.now();
        if (action === "outline") {
          document.querySelector<HTMLButtonElement>("button[aria-label='Estrutura do quadro']")?.click();
        } else {
          (window as unknown as { __board: { openStylePanel(): void } }).__board.openStylePanel();
        }
        const check = () => {
          if (document.querySelectorAll(selector).length >= minimum) {
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
          } else {
            requestAnimationFrame(check);
          }
        };
        check();
      }),
    { action, selector, minimum },
  );
}

const settle = (page: Page) =>
  page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

const probe = await buildProbePage(ENTRY, "board-chrome-bench");
const site = await serveStatic([probe.dir], "http://127.0.0.1:9");
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.addInitScript({ content: "globalThis.__name = (f) => f;" });
  await page.setViewportSize({ width: 1920, height: 1080 });
  console.log(
    `\nboard chrome, ${COUNT.toLocaleString("en")} elements, Chromium at 1920 × 1080 (shared machine: figures vary with load)`,
  );
  await page.goto(`${site.origin}/?count=${COUNT}&fit`);
  await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
  await settle(page);

  const outline: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    outline.push(await timed(page, "outline", ".vb-outline-entry", 12));
    await page.keyboard.press("Escape");
    await page.locator(".vb-outline").waitFor({ state: "detached" });
    await settle(page);
  }
  const [first = 0, ...again] = outline;
  console.log(
    `${"first outline, loading its module".padEnd(44)} ${first.toFixed(1)} ms (one time)  target ≤ 500 ms${first <= 500 ? "" : "  (over)"}`,
  );
  line("open the outline again", again, 150);

  await page.evaluate(() => (window as unknown as { __board: { select(ids: string[]): void } }).__board.select(["el-0"]));
  await settle(page);
  const panel: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await page.evaluate(() => (window as unknown as { __board: { closeStylePanel(): void } }).__board.closeStylePanel());
    await page.locator(".vb-style-panel").waitFor({ state: "detached" });
    await settle(page);
    panel.push(await timed(page, "style", ".vb-style-panel .vb-swatch", 8));
  }
  line("open the style panel on a selected element", panel, 100);
} finally {
  await browser.close();
  await site.close();
  await probe.remove();
}
