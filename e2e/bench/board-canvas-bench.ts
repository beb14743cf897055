// The board canvas with 10,000 elements, in Chromium and in the program's WebKitGTK web view (the probe page
// served as one of the program's test pages), both at the main window's 1200 × 800: time from opening the page
// until the first frame painted with the board ready (beside it, the same for an empty board), then frame times (the interval between painted frames, one step per frame) while
// panning at zoom 1, panning with everything in view at zoom 0.1, and dragging one element and 200 elements.
// One element is dragged twice: to the view's edge, where the canvas pans along with it from about halfway,
// and within the view, where only the element moves.
// Beside each, the script time of a step (the event or call with the store update and React's commit, before
// painting). The floor is the same frames with no step at all: what the engine's frame loop gives an idle page;
// a second floor repaints the whole view at each step with nothing moved (the board's colour toggled), what a
// pan costs the engine at the least when it paints in software; a third does the same with everything on the
// board hidden, what the engine takes to paint and show a whole view of one colour.
//
//   npx tsx e2e/bench/board-canvas-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { fileURLToPath } from "node:url";
import type { EngineView } from "../src/engines.js";
import { buildProbePage } from "../tests/frame-site.js";
import { inBothEngines, printRows, type ByEngine, type Row } from "./engine-bench.js";

const ENTRY = fileURLToPath(new URL("../tests/board-probe.tsx", import.meta.url));
const COUNT = 10_000;
const STEPS = 120;
/** A frame per display refresh in Chromium; WebKitGTK paints in software here, and two refreshes is its goal. */
const FRAME_TARGET = { Chromium: 16.7, WebKitGTK: 33 };

type Step =
  | { kind: "viewport"; x: number; y: number; zoom: number }
  | { kind: "move"; x: number; y: number }
  | { kind: "repaint"; at: number }
  | { kind: "idle" };
interface Run {
  intervals: number[];
  work: number[];
}

/** Runs one step per animation frame and answers the intervals between the frames and each step's script time. */
function frames(view: EngineView, steps: Step[]): Promise<Run> {
  return view.evaluate(async (list) => {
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
        else if (step.kind === "move") mouse("mousemove", step.x, step.y, window);
        else if (step.kind === "repaint") {
          const root = document.querySelector<HTMLElement>(".vb-board");
          root?.style.setProperty("background-color", step.at % 2 ? "#fbfaf7" : "#fbfaf6");
        }
        work.push(performance.now() - start);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    return { intervals, work };
  }, steps);
}

/** Presses the node's centre, runs the moves, releases. */
async function dragNode(view: EngineView, id: string, dx: number): Promise<Run> {
  const start = await view.evaluate((nodeId) => {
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
  const run = await frames(view, steps);
  await view.evaluate(
    ({ x, y }) =>
      window.dispatchEvent(new MouseEvent("mouseup", { clientX: x, clientY: y, button: 0, bubbles: true, view: window })),
    { x: start.x + dx, y: start.y },
  );
  return run;
}

/** Runs `measure` with everything on the board hidden, its background alone shown. */
async function withBoardHidden<T>(view: EngineView, measure: () => Promise<T>): Promise<T> {
  await view.evaluate(() => {
    const hide = document.createElement("style");
    hide.id = "bench-board-hidden";
    hide.textContent = ".vb-board * { visibility: hidden !important; }";
    document.head.append(hide);
  });
  try {
    return await measure();
  } finally {
    await view.evaluate(() => document.getElementById("bench-board-hidden")?.remove());
  }
}

const settle = (view: EngineView) =>
  view.evaluate(() => new Promise<boolean>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
const setViewport = (view: EngineView, viewport: { x: number; y: number; zoom: number }) =>
  view.evaluate((v) => (window as unknown as { __board: { setViewport(v: object): void } }).__board.setViewport(v), viewport);

/**
 * Opens the probe with `count` elements and answers the time from the navigation's start to the first frame
 * painted after the board is ready, read in the page: a wait through WebDriver would add its round trips.
 */
async function mount(view: EngineView, count: number): Promise<number> {
  await view.goto(`/__automation/board/index.html?count=${count}`);
  return view.evaluate(async () => {
    const deadline = performance.now() + 120_000;
    while (document.body.dataset.probe !== "ready") {
      if (performance.now() > deadline) throw new Error("the probe never became ready");
      await new Promise((done) => setTimeout(done, 5));
    }
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return performance.now();
  });
}

async function measure(view: EngineView) {
  const mounts: number[] = [];
  const emptyMounts: number[] = [];
  for (let round = 0; round < 3; round++) {
    emptyMounts.push(await mount(view, 0));
    mounts.push(await mount(view, COUNT));
  }
  const idle = await frames(
    view,
    Array.from({ length: STEPS }, (): Step => ({ kind: "idle" })),
  );
  const repaintSteps = Array.from({ length: STEPS }, (_, at): Step => ({ kind: "repaint", at }));
  const repaint = await frames(view, repaintSteps);
  const emptyRepaint = await withBoardHidden(view, () => frames(view, repaintSteps));
  await view.evaluate(() => document.querySelector<HTMLElement>(".vb-board")?.style.removeProperty("background-color"));
  const pan = await frames(
    view,
    Array.from({ length: STEPS }, (_, i): Step => ({ kind: "viewport", x: -i * 14, y: -i * 6, zoom: 1 })),
  );
  await setViewport(view, { x: 10, y: 10, zoom: 0.1 });
  await settle(view);
  const wide = await frames(
    view,
    Array.from({ length: STEPS }, (_, i): Step => ({ kind: "viewport", x: 10 + (i % 30), y: 10 + (i % 15), zoom: 0.1 })),
  );
  await setViewport(view, { x: 0, y: 0, zoom: 1 });
  await settle(view);
  const dragOne = await dragNode(view, "el-205", 240);
  await setViewport(view, { x: 0, y: 0, zoom: 1 });
  await settle(view);
  // A note like the first, in the row below, dragged leftwards: it stays clear of every edge.
  const dragWithin = await dragNode(view, "el-305", -240);
  await view.evaluate(() => {
    const board = (window as unknown as { __board: { setViewport(v: object): void; select(ids: string[]): void } }).__board;
    board.setViewport({ x: 0, y: 0, zoom: 0.6 });
    const ids: string[] = [];
    for (let row = 0; row < 15 && ids.length < 200; row++)
      for (let col = 0; col < 14 && ids.length < 200; col++) ids.push(`el-${row * 100 + col}`);
    board.select(ids);
  });
  await settle(view);
  const dragMany = await dragNode(view, "el-0", 240);
  return { mounts, emptyMounts, idle, repaint, emptyRepaint, pan, wide, dragOne, dragWithin, dragMany };
}

const probe = await buildProbePage(ENTRY, "board-bench", "board");
try {
  const figures = await inBothEngines({ shots: "board-canvas-bench", testPages: probe.dir, signedOut: true }, (site) =>
    measure(site.main),
  );
  const of = <K extends keyof (typeof figures)["Chromium"]>(key: K): ByEngine<(typeof figures)["Chromium"][K]> => ({
    Chromium: figures.Chromium[key],
    WebKitGTK: figures.WebKitGTK[key],
  });
  const intervals = (runs: ByEngine<Run>): ByEngine<number[]> => ({
    Chromium: runs.Chromium.intervals,
    WebKitGTK: runs.WebKitGTK.intervals,
  });
  const work = (runs: ByEngine<Run>): ByEngine<number[]> => ({ Chromium: runs.Chromium.work, WebKitGTK: runs.WebKitGTK.work });
  const emptyMount: Row = { name: "mount of an empty board (floor)", samples: of("emptyMounts"), statistic: "median" };
  const floor: Row = { name: "idle frames (floor)", samples: intervals(of("idle")) };
  // What the engine takes to paint the whole view again with nothing moved: a pan can do no better without layers.
  const repaint: Row = { name: "view painted again (floor)", samples: intervals(of("repaint")) };
  printRows(`board canvas, ${COUNT.toLocaleString("en")} elements, 1200 × 800: frame intervals`, [
    emptyMount,
    { name: "mount to interactive", samples: of("mounts"), target: 2_500, statistic: "median", floor: emptyMount },
    floor,
    { name: "view of one colour painted again (floor)", samples: intervals(of("emptyRepaint")) },
    repaint,
    { name: "pan at zoom 1", samples: intervals(of("pan")), target: FRAME_TARGET, floor },
    { name: "pan at zoom 1 ÷ view painted again", samples: intervals(of("pan")), floor: repaint },
    { name: "pan at zoom 0.1, all in view", samples: intervals(of("wide")), target: 50, floor },
    { name: "drag of 1 element to the edge (the view pans)", samples: intervals(of("dragOne")), target: FRAME_TARGET, floor },
    { name: "drag of 1 element within the view", samples: intervals(of("dragWithin")), target: FRAME_TARGET, floor },
    { name: "drag within the view ÷ view painted again", samples: intervals(of("dragWithin")), floor: repaint },
    { name: "drag of 200 elements (zoom 0.6)", samples: intervals(of("dragMany")), target: 33, floor },
  ]);
  printRows("script time of a step", [
    { name: "pan at zoom 1", samples: work(of("pan")) },
    { name: "pan at zoom 0.1, all in view", samples: work(of("wide")) },
    { name: "drag of 1 element to the edge (the view pans)", samples: work(of("dragOne")) },
    { name: "drag of 1 element within the view", samples: work(of("dragWithin")) },
    { name: "drag of 200 elements (zoom 0.6)", samples: work(of("dragMany")) },
  ]);
} finally {
  await probe.remove();
}
