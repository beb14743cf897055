import { getViewportForBounds } from "@xyflow/react";
import { describe, expect, it } from "vitest";
import {
  boardPoint,
  createSceneIndex,
  culledScene,
  cullWindow,
  cullWindowKey,
  handleEnd,
  viewportForBounds,
  zoomAbout,
} from "../src/canvas/viewport.ts";
import { createEdge, createEmptyScene, createShapeElement } from "../src/scene/factories.ts";
import type { BoardScene } from "../src/scene/types.ts";

describe("the view onto the board", () => {
  // Fitting must place content where the editable canvas's library places it, so a board opens the same in both.
  it.each([
    { bounds: { x: 0, y: 0, width: 400, height: 300 }, width: 800, height: 600, padding: 0.22 },
    { bounds: { x: -120, y: 40, width: 5000, height: 200 }, width: 900, height: 500, padding: 0 },
    { bounds: { x: 10, y: 10, width: 40, height: 30 }, width: 800, height: 600, padding: 12 },
    { bounds: { x: 0, y: 0, width: 90_000, height: 70_000 }, width: 1000, height: 700, padding: 0.22 },
    { bounds: { x: 33.3, y: -7.7, width: 501.1, height: 999.9 }, width: 640, height: 480, padding: 30 },
  ])("fits $bounds.width × $bounds.height into $width × $height", ({ bounds, width, height, padding }) => {
    const library = getViewportForBounds(bounds, width, height, 0.1, 1, padding);
    expect(viewportForBounds(bounds, width, height, 0.1, 1, padding)).toEqual(library);
  });

  it.each([
    { view: { x: 0, y: 0, zoom: 1 }, at: { x: 100, y: 50 }, zoom: 2, expected: { x: -100, y: -50, zoom: 2 } },
    { view: { x: 30, y: -20, zoom: 0.5 }, at: { x: 0, y: 0 }, zoom: 1, expected: { x: 60, y: -40, zoom: 1 } },
    // Held to the limits: past the largest zoom, and a step that changes nothing keeps the same view.
    {
      view: { x: 0, y: 0, zoom: 3 },
      at: { x: 10, y: 10 },
      zoom: 9,
      expected: { x: -3.333333333333333, y: -3.333333333333333, zoom: 4 },
    },
    { view: { x: 5, y: 5, zoom: 0.1 }, at: { x: 10, y: 10 }, zoom: 0.01, expected: { x: 5, y: 5, zoom: 0.1 } },
  ])("zooms to $zoom about $at.x,$at.y, the point under it staying put", ({ view, at, zoom, expected }) => {
    const next = zoomAbout(view, at, zoom, { minZoom: 0.1, maxZoom: 4 });
    expect(next.x).toBeCloseTo(expected.x, 9);
    expect(next.y).toBeCloseTo(expected.y, 9);
    expect(next.zoom).toBe(expected.zoom);
    const before = boardPoint(view, at);
    const after = boardPoint(next, at);
    expect(after.x).toBeCloseTo(before.x, 9);
    expect(after.y).toBeCloseTo(before.y, 9);
  });

  it("ends connectors at the outer middle of the named handle, the top one when none is named", () => {
    const box = createShapeElement("rectangle", { x: 100, y: 200, width: 80, height: 40 });
    expect([null, "top", "right", "bottom", "left", "body"].map((handle) => handleEnd(box, handle))).toEqual([
      { point: { x: 140, y: 192 }, side: "top" },
      { point: { x: 140, y: 192 }, side: "top" },
      { point: { x: 188, y: 220 }, side: "right" },
      { point: { x: 140, y: 248 }, side: "bottom" },
      { point: { x: 92, y: 220 }, side: "left" },
      null,
    ]);
  });
});

describe("the elements near the view", () => {
  // A row of 10,000 boxes 100 apart; a connector from the first to the last.
  const elements = Array.from({ length: 10_000 }, (_, i) =>
    createShapeElement("rectangle", { x: i * 100, y: 0, width: 60, height: 60 }),
  );
  const first = elements[0]!;
  const last = elements[elements.length - 1]!;
  const scene: BoardScene = { ...createEmptyScene(), elements, edges: [createEdge(first.id, last.id)] };
  const index = createSceneIndex(scene);
  const near = (transform: [number, number, number], width: number, height: number) => {
    const area = cullWindow(cullWindowKey(transform, width, height));
    return area ? culledScene(scene, index.query(area), new Set(), index.getElement) : null;
  };

  it.each([
    // At 100% a view 800 wide holds 8 boxes; the stretch kept drawn adds a tile (512 at 100%, 1024 at 50%) on
    // either side, snapped to tiles.
    { name: "the start at 100%", transform: [0, 0, 1] as [number, number, number], from: 0, to: 15 },
    { name: "far along at 100%", transform: [-500_000, 0, 1] as [number, number, number], from: 4992, to: 5017 },
    { name: "the start at 50%", transform: [0, 0, 0.5] as [number, number, number], from: 0, to: 30 },
  ])("draws only the boxes about $name", ({ transform, from, to }) => {
    const held = near(transform, 800, 600)!;
    const shown = held.elements.filter((element) => element !== first && element !== last).map((element) => element.x / 100);
    const expected = Array.from({ length: to - from + 1 }, (_, i) => from + i).filter((i) => i !== 0);
    expect(shown.sort((a, b) => a - b)).toEqual(expected);
  });

  it("keeps a connector leaving the view, with its far end, and none for a view without size", () => {
    const held = near([0, 0, 1], 800, 600)!;
    expect(held.edges).toHaveLength(1);
    expect(held.elements).toContain(last);
    expect(near([0, 0, 1], 0, 600)).toBeNull();
  });
});
