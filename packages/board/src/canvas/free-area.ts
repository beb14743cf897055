// The part of the board's box that the tool bar leaves free, so that fitting content never puts it under
// the tools (a section shown in a page fills the board's box).
import { viewportForBounds, type Viewport } from "./viewport.ts";
import type { Rect } from "../scene/types.ts";

/** A rectangle of the board's box, in pixels from its top left corner. */
export interface FreeArea {
  left: number;
  top: number;
  width: number;
  height: number;
}

const GAP = 8;

/** The box less the side the tool bar stands on: a column at the left, rows at the top or at the bottom. */
export function freeArea(box: { width: number; height: number }, tools: FreeArea | null): FreeArea {
  const whole = { left: 0, top: 0, width: box.width, height: box.height };
  if (tools === null || tools.width <= 0 || tools.height <= 0) return whole;
  if (tools.height > tools.width) {
    const left = Math.min(box.width - 1, tools.left + tools.width + GAP);
    return { ...whole, left, width: box.width - left };
  }
  if (tools.top < box.height / 2) {
    const top = Math.min(box.height - 1, tools.top + tools.height + GAP);
    return { ...whole, top, height: box.height - top };
  }
  return { ...whole, height: Math.max(1, tools.top - GAP) };
}

/** The tool bar's rectangle in the board's box, when it is shown. */
export function measuredTools(root: HTMLElement): FreeArea | null {
  const toolbar = root.querySelector(".vb-toolbar");
  if (!toolbar) return null;
  const box = root.getBoundingClientRect();
  const tools = toolbar.getBoundingClientRect();
  return { left: tools.left - box.left, top: tools.top - box.top, width: tools.width, height: tools.height };
}

/** The viewport that fits `bounds` into the free area with `padding` whole pixels free around it. */
export function viewportInArea(bounds: Rect, area: FreeArea, minZoom: number, maxZoom: number, padding: number): Viewport {
  const viewport = viewportForBounds(bounds, area.width, area.height, minZoom, maxZoom, padding);
  return { x: viewport.x + area.left, y: viewport.y + area.top, zoom: viewport.zoom };
}
