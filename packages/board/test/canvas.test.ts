import { afterEach, describe, expect, it, vi } from "vitest";
import { isDarkCanvas, strokeInk, textInk } from "../src/controller/ink.ts";
import { draggedBox, noteStyle } from "../src/canvas/drawing-layer.tsx";
import { connectorGeometry } from "../src/connectors/routes.ts";
import { freeArea, viewportInArea } from "../src/canvas/free-area.ts";
import { freehandPath, normalizePenPoints } from "../src/scene/freehand.ts";
import { gridPlacement } from "../src/canvas/grid-dots.tsx";
import { textZoomLevel, zoomLevel } from "../src/canvas/levels.ts";
import { createEdgeMapper, createNodeMapper, type NodeFlags } from "../src/canvas/mapping.ts";
import { createViewportMotion } from "../src/canvas/viewport-motion.ts";
import { describeElement } from "../src/scene/describe.ts";
import { createEdge, createShapeElement } from "../src/scene/factories.ts";
import { defaultEdgeStyle, defaultElementStyle } from "../src/scene/style.ts";
import type { BoardScene } from "../src/scene/types.ts";

const a = createShapeElement("rectangle", { label: "A" });
const b = createShapeElement("ellipse", { x: 300 });
const edge = createEdge(a.id, b.id);
const scene = (elements = [a, b]): BoardScene => ({ version: 1, elements, edges: [edge], groups: [], background: "#fbfaf7" });

const flags = (selection: string[] = []): NodeFlags => ({
  darkCanvas: false,
  sectionTargetId: null,
  selection: new Set(selection),
  movable: true,
  editable: true,
  selectable: true,
  describe: (element) => describeElement(element),
});

describe("canvas mapping", () => {
  it("hands out the same node while its element and flags are unchanged, and forgets removed ids", () => {
    const map = createNodeMapper();
    const [first, second] = map(scene(), flags());
    const moved = { ...b, x: 320 };
    const [again, changed] = map(scene([a, moved]), flags());
    expect(again).toBe(first);
    expect(changed).not.toBe(second);
    expect(changed).toMatchObject({ position: { x: 320, y: 0 }, measured: { width: 180, height: 110 }, ariaLabel: "Elipse" });
    const [selected] = map(scene([a, moved]), flags([a.id]));
    expect(selected).not.toBe(first);
    expect(selected?.selected).toBe(true);
    map(scene([moved]), flags());
    const [back] = map(scene([a, moved]), flags([a.id]));
    expect(back).not.toBe(selected);
  });

  it("locked elements cannot be dragged; edges are reconnectable only while selected and editable", () => {
    const map = createNodeMapper();
    const [node] = map(scene([{ ...a, locked: true }]), flags());
    expect(node).toMatchObject({ draggable: false, deletable: false, connectable: true });
    const edges = createEdgeMapper();
    const base = { darkCanvas: true, selectable: true, canEdit: true, bendable: true };
    const [plain] = edges(scene(), { ...base, selection: new Set() });
    const [chosen] = edges(scene(), { ...base, selection: new Set([edge.id]) });
    expect(plain).toMatchObject({ reconnectable: false, deletable: false, data: { colour: "#6f5bd0" } });
    expect(chosen).toMatchObject({ reconnectable: true, selected: true });
  });
});

describe("levels of detail and ink", () => {
  // "far" below 0.35, "mid" below 0.75, "near" otherwise; text "far" below 0.15.
  it.each([
    [1, "near", "near"],
    [0.75, "near", "near"],
    [0.7499, "mid", "near"],
    [0.5, "mid", "near"],
    [0.35, "mid", "near"],
    [0.3499, "far", "near"],
    [0.3, "far", "near"],
    [0.15, "far", "near"],
    [0.1499, "far", "far"],
    [0.1, "far", "far"],
    [Number.NaN, "near", "near"],
  ])("zoom %s is %s with text %s", (zoom, level, text) => {
    expect(zoomLevel(zoom)).toBe(level);
    expect(textZoomLevel(zoom)).toBe(text);
  });

  it("the default ink turns light on a dark canvas, which a dark background makes even in the light theme", () => {
    expect(isDarkCanvas("#fbfaf7", "light")).toBe(false);
    expect(isDarkCanvas("#fbfaf7", "dark")).toBe(true);
    expect(isDarkCanvas("#1e1b2e", "light")).toBe(true);
    expect(isDarkCanvas("#ffffff", "dark")).toBe(false);
    expect(strokeInk("#2f2a3d", true)).toBe("#f1eef7");
    expect(strokeInk("#5b46c4", true)).toBe("#5b46c4");
    expect(textInk("#2f2a3d", "transparent", true)).toBe("#f1eef7");
    expect(textInk("#2f2a3d", "#222222", false)).toBe("#f1eef7");
    expect(textInk("#2f2a3d", "#fef3c7", true)).toBe("#2f2a3d");
  });

  it("far connectors without bend points are straight; near bezier ones curve", () => {
    const style = defaultEdgeStyle({ curve: "bezier" });
    const s = { x: 0, y: 0 };
    const t = { x: 200, y: 80 };
    const ends = { source: s, target: t, sourceSide: "right", targetSide: "left" } as const;
    const far = connectorGeometry(ends, style, [], true);
    const near = connectorGeometry(ends, style, [], false);
    expect(far.path).not.toMatch(/C/);
    expect(near.path).toMatch(/C/);
    expect(near.endAngle).toBeCloseTo(0);
    const bent = connectorGeometry(ends, style, [{ x: 100, y: -50 }], true);
    expect(bent.path).toMatch(/C/);
  });
});

describe("drawing", () => {
  it.each([
    ["rectangle", { x: -90, y: -55, width: 180, height: 110 }],
    ["diamond", { x: -80, y: -65, width: 160, height: 130 }],
    ["frame", { x: -320, y: -210, width: 640, height: 420 }],
  ] as const)("a click with the %s tool makes the default size centred on it", (tool, box) => {
    expect(draggedBox(tool, { x: 0, y: 0 }, { x: 4, y: 30 })).toEqual(box);
  });

  it("a drag fills the dragged box in any direction", () => {
    expect(draggedBox("ellipse", { x: 100, y: 100 }, { x: 40, y: 20 })).toEqual({ x: 40, y: 20, width: 60, height: 80 });
  });

  it("a note takes the current style made sticky", () => {
    const style = noteStyle(defaultElementStyle({ fontSize: 32, textAlign: "center" }));
    expect(style).toMatchObject({
      fill: "#fef3c7",
      stroke: "#4a3f28",
      strokeWidth: 1,
      fontSize: 20,
      textAlign: "left",
      borderRadius: 5,
    });
    expect(noteStyle(defaultElementStyle({ fill: "#dbeafe", fontSize: 8 }))).toMatchObject({ fill: "#dbeafe", fontSize: 13 });
  });

  it("a stroke is one closed outline in its own box with a margin of 3", () => {
    expect(freehandPath([], 2)).toBe("");
    const path = freehandPath(
      [
        [0, 0, 0.5],
        [10, 5],
        [20, 0, 0.5],
      ],
      2,
    );
    expect(path).toMatch(/^M [\d.-]+ [\d.-]+ Q/);
    expect(path.endsWith("Z")).toBe(true);
    expect(
      normalizePenPoints(
        [
          [10, 20, 0.5],
          [30, 25, 0.7],
        ],
        3,
      ),
    ).toEqual({
      x: 7,
      y: 17,
      width: 26,
      height: 11,
      points: [
        [3, 3, 0.5],
        [23, 8, 0.7],
      ],
    });
  });
});

describe("the view moving", () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    { transform: [0, 0, 1], gap: 20, x: -30, y: -30, cell: 20 },
    { transform: [-37, 45, 1], gap: 20, x: -27, y: -25, cell: 20 },
    { transform: [13, -7, 0.5], gap: 20, x: -12, y: -12, cell: 10 },
  ] as const)(
    "the grid layer covers the view and puts a dot on every multiple of the gap (%o)",
    ({ transform, gap, x, y, cell }) => {
      const placement = gridPlacement(transform, gap);
      expect(placement).toEqual({ x, y, cell });
      // The dot at the centre of a cell of the layer lands on a board point that is a multiple of the gap.
      const [tx, ty, zoom] = transform;
      const boardX = (x + cell / 2 - tx) / zoom;
      const boardY = (y + cell / 2 - ty) / zoom;
      expect(Math.abs(boardX / gap - Math.round(boardX / gap))).toBeLessThan(1e-9);
      expect(Math.abs(boardY / gap - Math.round(boardY / gap))).toBeLessThan(1e-9);
      expect(x).toBeLessThanOrEqual(-cell / 2);
      expect(x).toBeGreaterThan(-1.5 * cell - 1e-9);
    },
  );

  it("draws no grid for a view without scale", () => {
    expect(gridPlacement([0, 0, 0], 20)).toBeNull();
    expect(gridPlacement([0, 0, Number.NaN], 20)).toBeNull();
  });

  it("marks the board from the first step of a move until a moment after its last", () => {
    vi.useFakeTimers();
    const marks = new Set<string>();
    const root = {
      setAttribute: (name: string) => marks.add(name),
      removeAttribute: (name: string) => marks.delete(name),
      hasAttribute: (name: string) => marks.has(name),
    } as unknown as HTMLElement;
    const motion = createViewportMotion(() => root, 300);
    motion.start();
    motion.end();
    // The next step starts before the mark is dropped: it stays.
    vi.advanceTimersByTime(200);
    motion.start();
    motion.end();
    vi.advanceTimersByTime(200);
    expect(root.hasAttribute("data-moving")).toBe(true);
    vi.advanceTimersByTime(100);
    expect(root.hasAttribute("data-moving")).toBe(false);
    motion.start();
    motion.dispose();
    vi.advanceTimersByTime(1000);
    expect(root.hasAttribute("data-moving")).toBe(true);
  });
});

describe("fitting content beside the tool bar", () => {
  const box = { width: 800, height: 400 };
  it.each([
    ["no tool bar", null, { left: 0, top: 0, width: 800, height: 400 }],
    ["a column at the left", { left: 16, top: 16, width: 42, height: 360 }, { left: 66, top: 0, width: 734, height: 400 }],
    ["rows at the top", { left: 16, top: 16, width: 470, height: 42 }, { left: 0, top: 66, width: 800, height: 334 }],
    ["a row at the bottom", { left: 200, top: 346, width: 400, height: 42 }, { left: 0, top: 0, width: 800, height: 338 }],
  ])("%s", (_name, tools, area) => {
    expect(freeArea(box, tools)).toEqual(area);
  });

  it("puts a section that fills the box entirely beside the column", () => {
    const area = freeArea(box, { left: 16, top: 16, width: 42, height: 360 });
    const section = { x: 0, y: 0, width: 734, height: 400 };
    const viewport = viewportInArea(section, area, 0.1, 4, 0);
    // The section's left edge lands at the free area's left, right of the tools, at zoom 1.
    expect(viewport).toEqual({ x: 66, y: 0, zoom: 1 });
  });
});
