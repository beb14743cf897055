// The view onto the board: fitting a box into it, zooming about a point, panning, and the stretch of the board
// kept drawn around it. The editable canvas and the read-only board share these.
import type { Side } from "../connectors/routes.ts";
import { createSpatialGrid } from "../engine/grid.ts";
import type { BoardElement, BoardScene, Point, Rect } from "../scene/types.ts";

/** Where the board's origin sits on the screen, and its scale. */
export interface Viewport {
  x: number;
  y: number;
  zoom: number;
}

export interface ZoomLimits {
  minZoom: number;
  maxZoom: number;
}

const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);

/**
 * The viewport that centres `bounds` in a box of `width` × `height`, at the largest zoom within the limits that
 * keeps `padding` (whole pixels) free on every side; content too large for the smallest zoom keeps its top left.
 */
export function viewportForBounds(
  bounds: Rect,
  width: number,
  height: number,
  minZoom: number,
  maxZoom: number,
  padding: number,
): Viewport {
  const pad = Math.floor(padding);
  const zoom = clamp(Math.min((width - 2 * pad) / bounds.width, (height - 2 * pad) / bounds.height), minZoom, maxZoom);
  const x = width / 2 - (bounds.x + bounds.width / 2) * zoom;
  const y = height / 2 - (bounds.y + bounds.height / 2) * zoom;
  // Where the centred content leaves less than the padding, it moves back in from that side.
  const left = Math.min(Math.floor(bounds.x * zoom + x) - pad, 0);
  const top = Math.min(Math.floor(bounds.y * zoom + y) - pad, 0);
  const right = Math.min(Math.floor(width - ((bounds.x + bounds.width) * zoom + x)) - pad, 0);
  const bottom = Math.min(Math.floor(height - ((bounds.y + bounds.height) * zoom + y)) - pad, 0);
  return { x: x - left + right, y: y - top + bottom, zoom };
}

/** The board point under a point of the view. */
export function boardPoint(view: Viewport, at: Point): Point {
  return { x: (at.x - view.x) / view.zoom, y: (at.y - view.y) / view.zoom };
}

/** The view zoomed to `zoom` (within the limits), the board point under `at` staying where it is. */
export function zoomAbout(view: Viewport, at: Point, zoom: number, limits: ZoomLimits): Viewport {
  const next = clamp(zoom, limits.minZoom, limits.maxZoom);
  if (!Number.isFinite(next) || next === view.zoom) return view;
  const fixed = boardPoint(view, at);
  return { x: at.x - fixed.x * next, y: at.y - fixed.y * next, zoom: next };
}

/** One step of the zoom buttons and keys. */
export const ZOOM_STEP = 1.2;

/** Pixels of one wheel step, by the event's delta mode (pixels, lines, pages). */
export function wheelPixels(delta: number, mode: number, page: number): number {
  return mode === 1 ? delta * 20 : mode === 2 ? delta * page : delta;
}

/** The zoom factor of a wheel turn with Ctrl (a touchpad pinch arrives the same way). */
export function wheelZoomFactor(deltaPixels: number): number {
  return 2 ** (-deltaPixels * 0.002);
}

/**
 * The stretch of the board kept drawn: the view widened by a tile on every side, its edges
 * snapped to tiles so that it changes only every few hundred pixels of panning. Answered as a key ("" while
 * the view has no size) so a selector can compare it cheaply.
 */
export function cullWindowKey(transform: readonly [number, number, number], width: number, height: number): string {
  const [tx, ty, zoom] = transform;
  if (width <= 0 || height <= 0 || !(zoom > 0)) return "";
  const tile = 2 ** Math.round(Math.log2(600 / zoom));
  const left = Math.floor(-tx / zoom / tile) - 1;
  const top = Math.floor(-ty / zoom / tile) - 1;
  const right = Math.ceil((width - tx) / zoom / tile) + 1;
  const bottom = Math.ceil((height - ty) / zoom / tile) + 1;
  return `${left * tile},${top * tile},${right * tile},${bottom * tile}`;
}

export function cullWindow(key: string): Rect | null {
  if (key === "") return null;
  const [left = 0, top = 0, right = 0, bottom = 0] = key.split(",").map(Number);
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/**
 * The part of the scene drawn as elements: the elements in the window, the selected ones, and
 * the far ends of connectors leaving the window, with the connectors between them.
 */
export function culledScene(
  scene: BoardScene,
  inWindow: readonly BoardElement[],
  selection: ReadonlySet<string>,
  getElement: (id: string) => BoardElement | undefined,
): BoardScene {
  const held = new Map(inWindow.map((element) => [element.id, element]));
  for (const id of selection) {
    const element = getElement(id);
    if (element) held.set(id, element);
  }
  const near = new Set(held.keys());
  const edges = scene.edges.filter((edge) => near.has(edge.source) || near.has(edge.target) || selection.has(edge.id));
  for (const edge of edges) {
    for (const id of [edge.source, edge.target]) {
      const element = held.has(id) ? undefined : getElement(id);
      if (element) held.set(id, element);
    }
  }
  return { ...scene, elements: [...held.values()], edges };
}

/** The board's elements by id and by place, for a scene that does not change. */
export interface SceneIndex {
  getElement(id: string): BoardElement | undefined;
  /** Elements whose boxes overlap the rectangle widened by the margin. */
  query(rect: Rect, margin?: number): BoardElement[];
}

export function createSceneIndex(scene: BoardScene): SceneIndex {
  const byId = new Map(scene.elements.map((element) => [element.id, element]));
  const grid = createSpatialGrid();
  for (const element of scene.elements) grid.set(element.id, element);
  return {
    getElement: (id) => byId.get(id),
    query: (rect, margin) => grid.query(rect, margin).flatMap((id) => byId.get(id) ?? []),
  };
}

/** Side of a connection handle's square: a connector ends at the middle of the handle's outer side. */
export const HANDLE_SIZE = 16;

const HANDLE_SIDES: readonly Side[] = ["top", "right", "bottom", "left"];

/**
 * Where a connector meets an element: the outer middle of the handle it names, the first (top) one when it
 * names none; null for a handle the element does not have, which the canvas does not draw either.
 */
export function handleEnd(element: BoardElement, handle: string | null): { point: Point; side: Side } | null {
  const side = handle === null ? "top" : HANDLE_SIDES.find((candidate) => candidate === handle);
  if (!side) return null;
  const half = HANDLE_SIZE / 2;
  const { x, y, width, height } = element;
  const point =
    side === "top"
      ? { x: x + width / 2, y: y - half }
      : side === "right"
        ? { x: x + width + half, y: y + height / 2 }
        : side === "bottom"
          ? { x: x + width / 2, y: y + height + half }
          : { x: x - half, y: y + height / 2 };
  return { point, side };
}
