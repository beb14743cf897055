import { shapeBaseType } from "../shapes/catalogue.ts";
import type { BoardElement, BoardScene, Point, Rect } from "./types.ts";

export function elementBox(element: Pick<BoardElement, "x" | "y" | "width" | "height">): Rect {
  return { x: element.x, y: element.y, width: element.width, height: element.height };
}

export function elementCenter(element: Pick<BoardElement, "x" | "y" | "width" | "height">): Point {
  return { x: element.x + element.width / 2, y: element.y + element.height / 2 };
}

/** The box around every record, or undefined for none. */
export function unionBox(records: readonly Pick<BoardElement, "x" | "y" | "width" | "height">[]): Rect | undefined {
  if (records.length === 0) return undefined;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const r of records) {
    left = Math.min(left, r.x);
    top = Math.min(top, r.y);
    right = Math.max(right, r.x + r.width);
    bottom = Math.max(bottom, r.y + r.height);
  }
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** A box widened by the margin on each side, at least 1 by 1. */
export function widenBox(box: Rect, margin: number): Rect {
  return {
    x: box.x - margin,
    y: box.y - margin,
    width: Math.max(1, box.width + 2 * margin),
    height: Math.max(1, box.height + 2 * margin),
  };
}

/** The box around every element widened by the margin, or undefined for an empty scene. */
export function sceneBounds(scene: BoardScene, margin = 0): Rect | undefined {
  const box = unionBox(scene.elements);
  return box && widenBox(box, margin);
}

export function pointInBox(point: Point, box: Rect): boolean {
  return point.x >= box.x && point.x <= box.x + box.width && point.y >= box.y && point.y <= box.y + box.height;
}

/** The outline a hit is tested against: a catalogue shape by its base type. */
function hitShape(element: BoardElement): string {
  const isShape = element.type === "rectangle" || element.type === "ellipse" || element.type === "diamond";
  return (isShape && element.shape && shapeBaseType(element.shape)) || element.type;
}

/** Whether the point hits the element: never a locked one; ellipses and diamonds by their outline. */
export function hitTest(element: BoardElement, point: Point): boolean {
  if (element.locked || !pointInBox(point, element)) return false;
  const kind = hitShape(element);
  if (kind !== "ellipse" && kind !== "diamond") return true;
  const rx = element.width / 2;
  const ry = element.height / 2;
  const dx = (point.x - (element.x + rx)) / rx;
  const dy = (point.y - (element.y + ry)) / ry;
  return kind === "ellipse" ? dx * dx + dy * dy <= 1 : Math.abs(dx) + Math.abs(dy) <= 1;
}

/** The hit element with the highest zIndex (the later one among equals, as it paints on top). */
export function topMostHit(elements: readonly BoardElement[], point: Point): BoardElement | undefined {
  let best: BoardElement | undefined;
  for (const element of elements) {
    if (hitTest(element, point) && (!best || element.zIndex >= best.zIndex)) best = element;
  }
  return best;
}

/** The nearest multiple of the grid size (sizes below 1 count as 1); non-finite values pass unchanged. */
export function snapToGrid(value: number, grid: number): number {
  if (!Number.isFinite(value)) return value;
  const step = Number.isFinite(grid) && grid >= 1 ? grid : 1;
  return Math.round(value / step) * step + 0;
}
