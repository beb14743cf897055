// The board canvas in Chromium with 10,000 elements: time from opening the page until the board answers,
// then frame times (the interval between painted frames, one step per frame) while panning at zoom 1,
// panning with everything in view at zoom 0.1, and dragging one element and 200 elements. Beside each, the
// script time of a step (the event or call with the store update and React's commit, before painting).
//
//   npx tsx e2e/bench/board-canvas-bench.ts
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { launchBrowser } from "../src/browser.js";
import { serveStatic } from "../src/browser-static.js";
import { buildProbePage } from "../tests/frame-site.js";
import { sampleStats } from "./stats.js";

const ENTRY = fileURLToPath(new URL("../tests/board-probe.tsx", import.meta.url));
const COUNT = 10_000;
const STEPS = 120;

type Step = { kind: "viewport"; x: number; y: number; zoom: number } | { kind: "move"; x: number; y: number };

function line(name: string, run: { intervals: number[]; work: number[] }, target: number): void {
  const s = sampleStats(run.intervals);
  const w = sampleStats(run.work);
  const verdict = s.p95 <= target + 0.5 ? "" : "  (over)";
  console.log(
    `${name.padEnd(34)} frame median ${s.median.toFixed(1)} ms  p95 ${s.p95.toFixed(1)} ms  target p95 ≤ ${target} ms${verdict}` +
      `  | script p95 ${w.p95.toFixed(1)} ms  (n=${s.n})`,
  );
}

/** Runs one step per animation frame and answers the intervals between the frames and each step's script time. */
function frames(page: Page, steps: Step[]): Promise<{ intervals: number[]; work: number[] }> {
  return page.evaluate(async (list) => {
    const board = (window as unknown as { __board: { setViewport(v: { x: number; y: number; zoom: number }): void } }).__board;
    const mouse = (type: string, x: number, y: number, target: EventTarget) =>
      target.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y, button: 0, buttons: 1, bubbles: true, view: window }));
    const intervals: number[] = [];
    const work: number[] = [];
    await new Promise<void>((done) => {
      let last = 0;
      let at = 0;
      const tick = (time: number) => {
        if (at > 0) intervals.push(time - last);
        last = time;
        const step = list[at++];
        if (!step) return done();
        const start = performance.now();
        if (step.kind === "viewport") board.setViewport(step);
        else mouse("mousemove", step.x, step.y, window);
        work.push(performance.now() - start);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    return { intervals, work };
  }, steps);
}

/** Presses the node's centre, runs the moves, releases. */
async function dragNode(page: Page, id: string, dx: number): Promise<{ intervals: number[]; work: number[] }> {
  const start = await page.evaluate((nodeId) => {
    const node = document.querySelector(`.react-flow__node[data-id="${nodeId}"]`) as HTMLElement;
    const box = node.getBoundingClientRect();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    node.dispatchEvent(
      new MouseEvent("mousedown", { clientX: x, clientY: y, button: 0, buttons: 1, bubbles: true, view: window }),
    );
    return { x, y };
  }, id);
  const steps: Step[] = Array.from({ length: STEPS }, (_, i) => ({
    kind: "move",
    x: start.x + ((i + 1) * dx) / STEPS,
    y: start.y,
  }));
  const run = await frames(page, steps);
  await page.evaluate(
    ({ x, y }) =>
      window.dispatchEvent(new MouseEvent("mouseup", { clientX: x, clientY: y, button: 0, bubbles: true, view: window })),
    { x: start.x + dx, y: start.y },
  );
  return run;
}

const settle = (page: Page) =>
  page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

const probe = await buildProbePage(ENTRY, "board-bench");
const site = await serveStatic([probe.dir], "http://127.0.0.1:9");
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  // The runner keeps function names with a helper that the page's copies of these functions call.
  await page.addInitScript({ content: "globalThis.__name = (f) => f;" });
  await page.setViewportSize({ width: 1920, height: 1080 });
  console.log(`\nboard canvas, ${COUNT.toLocaleString("en")} elements, Chromium at 1920 × 1080`);

  const mounts: number[] = [];
  for (let round = 0; round < 3; round++) {
    await page.goto(`${site.origin}/?count=${COUNT}`);
    await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
    await settle(page);
    mounts.push(await page.evaluate(() => performance.now()));
  }
  const mount = sampleStats(mounts);
  console.log(
    `${"mount to interactive".padEnd(40)} median ${mount.median.toFixed(0)} ms  target ≤ 2500 ms${mount.median <= 2500 ? "" : "  (over)"}`,
  );

  const pan = Array.from({ length: STEPS }, (_, i): Step => ({ kind: "viewport", x: -i * 14, y: -i * 6, zoom: 1 }));
  line("pan at zoom 1", await frames(page, pan), 16.7);

  const overview = performance.now();
  await page.evaluate(() =>
    (window as unknown as { __board: { setViewport(v: object): void } }).__board.setViewport({ x: 10, y: 10, zoom: 0.1 }),
  );
  await settle(page);
  console.log(`${"switch to zoom 0.1, all in view".padEnd(40)} ${(performance.now() - overview).toFixed(0)} ms (one time)`);
  const wide = Array.from({ length: STEPS }, (_, i): Step => ({
    kind: "viewport",
    x: 10 + (i % 30),
    y: 10 + (i % 15),
    zoom: 0.1,
  }));
  line("pan at zoom 0.1, all in view", await frames(page, wide), 50);

  await page.evaluate(() =>
    (window as unknown as { __board: { setViewport(v: object): void } }).__board.setViewport({ x: 0, y: 0, zoom: 1 }),
  );
  await settle(page);
  line("drag of 1 element", await dragNode(page, "el-205", 240), 16.7);

  await page.evaluate(() => {
    const board = (window as unknown as { __board: { setViewport(v: object): void; select(ids: string[]): void } }).__board;
    board.setViewport({ x: 0, y: 0, zoom: 0.6 });
    const ids: string[] = [];
    for (let row = 0; row < 15 && ids.length < 200; row++)
      for (let col = 0; col < 14 && ids.length < 200; col++) ids.push(`el-${row * 100 + col}`);
    board.select(ids);
  });
  await settle(page);
  line("drag of 200 elements (zoom 0.6)", await dragNode(page, "el-0", 240), 33);
} finally {
  await browser.close();
  await site.close();
  await probe.remove();
}
