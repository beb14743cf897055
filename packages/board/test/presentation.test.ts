// @vitest-environment happy-dom
import { describe, expect, it } from "vitest";
import { createBoardController } from "../src/controller/controller.ts";
import { createPresentation, presentationKey, slideBox, type PresentationDeps } from "../src/presentation/session.ts";
import { createFrameElement } from "../src/scene/factories.ts";
import { framesInPresentationOrder } from "../src/scene/sections.ts";
import type { FrameElement, Rect } from "../src/scene/types.ts";

const frame = (id: string, x: number, y: number, presentationOrder?: number): FrameElement => ({
  ...createFrameElement({ x, y, width: 200, height: 100, label: id, ...(presentationOrder ? { presentationOrder } : {}) }),
  id,
});

function harness(frames: FrameElement[], options: { selection?: string[]; reducedMotion?: boolean } = {}) {
  const calls: string[] = [];
  const fits: { box: Rect; duration: number }[] = [];
  let list = frames;
  const deps: PresentationDeps = {
    frames: () => list,
    selection: () => options.selection ?? [],
    settle: () => calls.push("settle"),
    noSections: () => calls.push("no sections"),
    view: {
      getViewport: () => ({ x: 5, y: 6, zoom: 0.5 }),
      setViewport: (viewport, duration) => calls.push(`restore ${viewport.x},${viewport.y},${viewport.zoom} in ${duration}`),
      fitBox: (box, duration) => fits.push({ box, duration }),
      reducedMotion: () => options.reducedMotion === true,
    },
    onChange: (presenting) => calls.push(presenting ? "started" : "ended"),
  };
  const presentation = createPresentation(deps);
  const current = () => presentation.getSnapshot()?.frameId ?? null;
  return { presentation, calls, fits, current, setFrames: (next: FrameElement[]) => (list = next) };
}

describe("presentation", () => {
  const a = frame("a", 0, 0);
  const b = frame("b", 400, 0);
  const c = frame("c", 0, 400);

  it("starts at the section asked for, else the first selected, else the first, and says so once", () => {
    const run = harness([a, b, c], { selection: ["c"] });
    run.presentation.start("top-bar");
    expect(run.current()).toBe("c");
    expect(run.calls).toEqual(["settle", "started"]);
    expect(run.fits).toEqual([{ box: slideBox(c), duration: 280 }]);
    expect(slideBox(c)).toEqual({ x: -36, y: 368, width: 272, height: 220 });

    const asked = harness([a, b, c]);
    asked.presentation.start("section", "b");
    expect(asked.presentation.getSnapshot()).toMatchObject({ frameId: "b", startedAt: "b", origin: "section" });
    const gone = harness([a, b]);
    gone.presentation.start("section", "x");
    expect(gone.presentation.getSnapshot()).toBeNull();
    expect(gone.calls).toEqual([]);
    const none = harness([]);
    none.presentation.start("top-bar");
    expect(none.calls).toEqual(["no sections"]);
  });

  it("steps without wrapping, ends when its section goes, and puts the view back", () => {
    const run = harness([a, b, c], { reducedMotion: true });
    run.presentation.start("board");
    run.presentation.step(-1);
    expect(run.current()).toBe("a");
    run.presentation.step(1);
    run.presentation.step(1);
    run.presentation.step(1);
    expect(run.current()).toBe("c");
    expect(run.fits.map((fit) => fit.duration)).toEqual([0, 0, 0]);
    run.presentation.resized();
    expect(run.fits.at(-1)).toEqual({ box: slideBox(c), duration: 0 });
    run.setFrames([a, b]);
    run.presentation.sceneChanged();
    expect(run.current()).toBeNull();
    expect(run.calls).toEqual(["settle", "started", "ended", "restore 5,6,0.5 in 0"]);
  });

  it("tells the host that a board going away mid-presentation has ended it", () => {
    const run = harness([a]);
    run.presentation.start("board");
    run.presentation.dispose();
    run.presentation.dispose();
    expect(run.calls).toEqual(["settle", "started", "ended"]);
  });

  it("reorders sections while presenting, unless the board's content is read-only", () => {
    const scene = { version: 1, elements: [frame("a", 0, 0, 1), frame("b", 400, 0, 2)], edges: [] };
    const presenting = createBoardController({ initialScene: scene, readOnly: true, contentReadOnly: false });
    presenting.operations.setFramePresentationOrder("b", 0);
    expect(framesInPresentationOrder(presenting.store.getScene().elements).map((f) => f.id)).toEqual(["b", "a"]);
    presenting.operations.resetPresentationOrder();
    expect(framesInPresentationOrder(presenting.store.getScene().elements).map((f) => f.id)).toEqual(["a", "b"]);

    const viewer = createBoardController({ initialScene: scene, readOnly: true, contentReadOnly: true });
    viewer.operations.setFramePresentationOrder("b", 0);
    expect(framesInPresentationOrder(viewer.store.getScene().elements).map((f) => f.id)).toEqual(["a", "b"]);
  });
});

describe("presentation keys", () => {
  document.body.innerHTML = `
    <div class="vb-board" id="mine">
      <button id="button">x</button><input id="field" />
      <div data-presentation-picker=""><button id="entry">1</button></div>
    </div>
    <div class="vb-board" id="other"><span id="elsewhere"></span></div>`;
  const root = document.getElementById("mine") as Element;
  const at = (id: string) => document.getElementById(id);
  const key = (key: string, extra: Partial<KeyboardEvent> = {}) => ({
    key,
    altKey: false,
    ctrlKey: false,
    metaKey: false,
    defaultPrevented: false,
    target: root,
    ...extra,
  });

  it.each([
    ["Escape leaves", key("Escape"), null, false, "exit"],
    ["Escape with the picker open is the picker's", key("Escape"), null, true, null],
    ["Space goes on", key(" "), null, false, "next"],
    ["Space on a button presses it", key(" "), "button", false, null],
    ["the right arrow goes on", key("ArrowRight"), "button", false, "next"],
    ["the left arrow goes back", key("ArrowLeft"), null, false, "previous"],
    ["an arrow in a field moves the caret", key("ArrowLeft"), "field", false, null],
    ["an arrow in the picker moves in the picker", key("ArrowRight"), "entry", true, null],
    ["with Ctrl", key("ArrowRight", { ctrlKey: true }), null, false, null],
    ["handled already", key("Escape", { defaultPrevented: true }), null, false, null],
    ["aimed at another board", key("Escape", { target: at("elsewhere") }), null, false, null],
  ])("%s", (_name, event, focusId, pickerOpen, want) => {
    const focus = focusId ? at(focusId) : document.body;
    expect(presentationKey(event, { root, focus, pickerOpen })).toBe(want);
  });

  it("is silent for other keys", () => {
    expect(presentationKey(key("Enter"), { root, focus: null, pickerOpen: false })).toBeNull();
  });
});
