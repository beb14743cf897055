// The board document's real screen with a 10,000-element board at 100 %, in Chromium and in the program's
// WebKitGTK web view against the development service, moved by the pointer as a person moves it: through the X
// server in the program (xdotool), through the browser's own input in Chromium (DevTools input events), one move
// every 16 ms on the wall clock whatever the page does. Figures are the intervals between the frames the page
// paints while the pointer moves: panning with the middle button held, dragging one element within the view;
// the floor is the same screen's frames with the pointer still.
//
//   npx tsx e2e/bench/board-pointer-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { ANA, chromiumPage, type EngineSite, type EngineView, type Point, type WebKitSite } from "../src/engines.js";
import { pageOnScreen, xdotoolStream } from "../src/x-input.js";
import { inBothEngines, pause, printRows, type ByEngine, type Row } from "./engine-bench.js";
import { buildScene } from "./large-documents.js";

const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1b01";
const BOARD = "0b0b0b0b-0000-4000-8000-00000000b1e1";
const COUNT = 10_000;
const MOVES = 90;
const MOVE_EVERY_MS = 16;
const IDLE_FRAMES = 120;
/** A frame per display refresh in Chromium; WebKitGTK paints in software here, and two refreshes is its goal. */
const FRAME_TARGET = { Chromium: 16.7, WebKitGTK: 33 };
const SCREEN = "[data-document-screen=board]";

type Button = "left" | "middle";

/** A pointer that presses, moves and releases where the page's coordinates say, without waiting for the page. */
interface PacedPointer {
  down(at: Point, button: Button): void;
  move(to: Point, buttons: Button | null): void;
  up(at: Point, button: Button): void;
  close(): Promise<void>;
}

async function xPointer(site: WebKitSite, view: EngineView): Promise<PacedPointer> {
  const { screen } = await pageOnScreen(site.desktop.env, view);
  const stream = xdotoolStream(site.desktop.env);
  const number = (button: Button) => (button === "left" ? 1 : 2);
  const moveTo = (at: Point) => {
    const on = screen(at);
    stream.send(`mousemove ${on.x} ${on.y}`);
  };
  return {
    down: (at, button) => {
      moveTo(at);
      stream.send(`mousedown ${number(button)}`);
    },
    move: (to) => moveTo(to),
    up: (at, button) => {
      moveTo(at);
      stream.send(`mouseup ${number(button)}`);
    },
    close: () => stream.close(),
  };
}

async function devtoolsPointer(view: EngineView): Promise<PacedPointer> {
  const page = chromiumPage(view)!;
  const devtools = await page.context().newCDPSession(page);
  const sent: Promise<unknown>[] = [];
  const mask = { left: 1, middle: 4 } as const;
  const send = (type: string, at: Point, button: Button | null, buttons: number) =>
    sent.push(
      devtools.send("Input.dispatchMouseEvent", {
        type,
        x: at.x,
        y: at.y,
        button: button ?? "none",
        buttons,
        clickCount: type === "mouseMoved" ? 0 : 1,
      }),
    );
  return {
    down: (at, button) => {
      send("mouseMoved", at, null, 0);
      send("mousePressed", at, button, mask[button]);
    },
    move: (to, held) => send("mouseMoved", to, held, held ? mask[held] : 0),
    up: (at, button) => send("mouseReleased", at, button, 0),
    close: async () => {
      await Promise.all(sent);
      await devtools.detach();
    },
  };
}

/** Starts recording the intervals between the page's frames and marking the pointer's release. */
function startFrames(): void {
  const record = { intervals: [] as number[], released: false, running: true };
  (window as unknown as { __frames: typeof record }).__frames = record;
  addEventListener("pointerup", () => (record.released = true), { capture: true, once: true });
  let last = -1;
  const tick = (time: number) => {
    if (!record.running) return;
    if (last >= 0) record.intervals.push(time - last);
    last = time;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

interface FrameRecord {
  intervals: number[];
  released: boolean;
  running: boolean;
}

const stopFrames = (view: EngineView) =>
  view.evaluate(
    () =>
      new Promise<number[]>((done) =>
        // Two frames more: the one showing the last move, and the one after it.
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            const record = (window as unknown as { __frames: FrameRecord }).__frames;
            record.running = false;
            done(record.intervals);
          }),
        ),
      ),
  );

/** Presses at `from`, moves by `delta` over MOVES moves paced on the wall clock, releases; answers the frames. */
async function pointerDrag(
  pointer: PacedPointer,
  view: EngineView,
  from: Point,
  delta: Point,
  button: Button,
): Promise<number[]> {
  await view.evaluate(startFrames);
  pointer.down(from, button);
  const started = performance.now();
  let at = from;
  for (let move = 1; move <= MOVES; move += 1) {
    await pause(Math.max(0, started + move * MOVE_EVERY_MS - performance.now()));
    at = { x: from.x + (delta.x * move) / MOVES, y: from.y + (delta.y * move) / MOVES };
    pointer.move(at, button);
  }
  pointer.up(at, button);
  // The release comes after every move (the engines merge moves within a frame, never a release).
  await view.waitFor(
    "the pointer released",
    () => (window as unknown as { __frames: FrameRecord }).__frames.released,
    undefined,
    120_000,
  );
  return stopFrames(view);
}

async function idleFrames(view: EngineView): Promise<number[]> {
  await view.evaluate(startFrames);
  await view.waitFor(
    "idle frames recorded",
    (count) => (window as unknown as { __frames: FrameRecord }).__frames.intervals.length >= count,
    IDLE_FRAMES,
  );
  return stopFrames(view);
}

const settle = (view: EngineView) =>
  view.evaluate(() => new Promise<boolean>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));

const viewportTransform = (view: EngineView) =>
  view.evaluate(
    (screen) => document.querySelector<HTMLElement>(`${screen} .react-flow__viewport`)?.style.transform ?? "",
    SCREEN,
  );

async function measure(site: EngineSite) {
  await site.load({
    workspaces: [{ id: WS, name: "Bench" }],
    members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
    documents: [{ id: BOARD, workspaceId: WS, kind: "board", title: "Quadro grande", createdBy: ANA.sub }],
    boards: [{ documentId: BOARD, scene: buildScene(COUNT), by: ANA.sub, daysAgo: 1 }],
  });
  const view = await site.open(`/w/${WS}/d/${BOARD}`);
  const zoomValue = `${SCREEN} .vb-zoom-value`;
  await view.waitFor(
    "the board screen interactive",
    (css) => document.querySelector(css) !== null && document.querySelector(".react-flow__viewport") !== null,
    zoomValue,
    120_000,
  );
  // At 100 %, about the middle of the board: its elements as nodes, as a person edits them.
  const reset = await view.evaluate((css) => {
    const box = document.querySelector(css)!.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, zoomValue);
  await view.click(reset);
  await view.waitFor("the board at 100 %", (css) => document.querySelector(css)?.textContent === "100%", zoomValue);
  await settle(view);
  const pointer = chromiumPage(view) ? await devtoolsPointer(view) : await xPointer(site as WebKitSite, view);
  try {
    const idle = await idleFrames(view);

    // A point of the empty canvas near the view's middle, where a middle-button drag pans.
    const pane = await view.evaluate((screen) => {
      const box = document.querySelector(screen)!.getBoundingClientRect();
      for (let dy = 0; dy < box.height / 3; dy += 7)
        for (let dx = 0; dx < box.width / 3; dx += 7) {
          const at = { x: box.x + box.width / 2 + dx, y: box.y + box.height / 2 + dy };
          if (document.elementFromPoint(at.x, at.y)?.classList.contains("react-flow__pane")) return at;
        }
      return null;
    }, SCREEN);
    if (!pane) throw new Error("no empty canvas in the view to pan from");
    const before = await viewportTransform(view);
    const pan = await pointerDrag(pointer, view, pane, { x: -360, y: -180 }, "middle");
    if ((await viewportTransform(view)) === before) throw new Error("the middle-button drag did not pan the board");
    await settle(view);

    // An element (not a frame) wholly in the view, with room beside it in the view for a 240 px drag.
    const element = await view.evaluate((screen) => {
      const box = document.querySelector(screen)!.getBoundingClientRect();
      for (const node of document.querySelectorAll<HTMLElement>(`${screen} .react-flow__node:not(.react-flow__node-frame)`)) {
        const rect = node.getBoundingClientRect();
        const inView =
          rect.left > box.left + 20 && rect.right < box.right - 20 && rect.top > box.top + 80 && rect.bottom < box.bottom - 120;
        const room = rect.right + 240 < box.right - 20 ? 240 : rect.left - 240 > box.left + 20 ? -240 : 0;
        if (inView && room !== 0) return { id: node.dataset.id!, at: { x: rect.x + rect.width / 2, y: rect.y + 20 }, dx: room };
      }
      return null;
    }, SCREEN);
    if (!element) throw new Error("no element wholly in the view with room to drag it");
    const place = (id: string) =>
      view.evaluate(
        (nodeId) => document.querySelector<HTMLElement>(`.react-flow__node[data-id="${nodeId}"]`)?.style.transform ?? "",
        id,
      );
    const placed = await place(element.id);
    const drag = await pointerDrag(pointer, view, element.at, { x: element.dx, y: 0 }, "left");
    if ((await place(element.id)) === placed) throw new Error("the drag did not move the element");
    return { idle, pan, drag };
  } finally {
    await pointer.close();
  }
}

const figures = await inBothEngines({ shots: "board-pointer-bench" }, measure);
const of = (key: "idle" | "pan" | "drag"): ByEngine<number[]> => ({
  Chromium: figures.Chromium[key],
  WebKitGTK: figures.WebKitGTK[key],
});
const floor: Row = { name: "idle frames, pointer still (floor)", samples: of("idle") };
printRows(
  `board screen, ${COUNT.toLocaleString("en")} elements at 100 %, pointer moves every ${MOVE_EVERY_MS} ms through the X server (WebKitGTK) or the browser's input (Chromium): frame intervals`,
  [
    floor,
    { name: "pan, middle button held", samples: of("pan"), target: FRAME_TARGET, floor },
    { name: "drag of 1 element within the view", samples: of("drag"), target: FRAME_TARGET, floor },
  ],
);
