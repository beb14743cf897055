// The board's structured cards in Chromium: 500 cards with title, badge and summary, beside 500 labelled
// rectangles in the same places as the reference. Time from opening the page until the board answers, then
// frame times (the interval between painted frames, one step per frame) while panning with about 200 of them
// in view. The cards' targets are ratios to the rectangles, which a loaded machine slows alike.
//
//   npx tsx e2e/bench/board-cards-bench.ts
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { launchBrowser } from "../src/browser.js";
import { serveStatic } from "../src/browser-static.js";
import { buildProbePage } from "../tests/frame-site.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("../tests/board-cards-probe.tsx", import.meta.url));
const COUNT = 500;
const STEPS = 120;

/** Moves the viewport one step per animation frame and answers the intervals between the frames. */
function panFrames(page: Page): Promise<number[]> {
  return page.evaluate(async (steps) => {
    const board = (window as unknown as { __board: { setViewport(v: { x: number; y: number; zoom: number }): void } }).__board;
    const intervals: number[] = [];
    await new Promise<void>((done) => {
      let last = 0;
      let at = 0;
      const tick = (time: number) => {
        if (at > 0) intervals.push(time - last);
        last = time;
        if (at++ >= steps) return done();
        board.setViewport({ x: -at * 12, y: -at * 5, zoom: 0.6 });
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    return intervals;
  }, STEPS);
}

const settle = (page: Page) =>
  page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

async function measure(page: Page, query: string, drawn: string) {
  const mounts: number[] = [];
  for (let round = 0; round < 3; round++) {
    await page.goto(`${site.origin}/?${query}`);
    await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
    await page.locator(drawn).first().waitFor();
    await settle(page);
    mounts.push(await page.evaluate(() => performance.now()));
  }
  return { mount: sampleStats(mounts).median, pan: sampleStats(await panFrames(page)) };
}

const probe = await buildProbePage(ENTRY, "board-cards-bench");
const site = await serveStatic([probe.dir], "http://127.0.0.1:9");
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.addInitScript({ content: "globalThis.__name = (f) => f;" });
  await page.setViewportSize({ width: 1920, height: 1080 });
  console.log(`\nstructured cards, ${COUNT} of them beside ${COUNT} rectangles, Chromium at 1920 × 1080`);
  const shapes = await measure(page, `shapes=${COUNT}`, ".react-flow__node");
  const cards = await measure(page, `cards=${COUNT}`, ".vb-x-sc");
  const row = (name: string, card: number, shape: number, target: number) => {
    const ratio = card / shape;
    console.log(
      `${name.padEnd(36)} cards ${card.toFixed(1)} ms  rectangles ${shape.toFixed(1)} ms  ratio ${ratio.toFixed(2)}  target ≤ ${target}${ratio <= target ? "" : "  (over)"}`,
    );
  };
  row("open to drawn (median)", cards.mount, shapes.mount, 1.5);
  row("pan at zoom 0.6, frame p95", cards.pan.p95, shapes.pan.p95, 1.5);
} finally {
  await browser.close();
  await site.close();
  await probe.remove();
}
