// Library items dragged onto the board, and where an item inserted from the libraries panel lands.
import type { Point } from "@vindra/board";
import { z } from "zod";

export const LIBRARY_ITEM_DRAG_TYPE = "application/x-vindra-board-library-item";

const libraryDragSchema = z.object({ libraryId: z.string(), libraryName: z.string(), itemId: z.string() });
export type LibraryDrag = z.infer<typeof libraryDragSchema>;

/** The dragged library item named by the drag data, or null for anything else. */
export function parseLibraryDrag(text: string): LibraryDrag | null {
  try {
    const parsed = libraryDragSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

export interface ScreenRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

const EDGE_SLACK = 24;
const MIN_FREE = 80;
const STEP = 24;

/**
 * The screen point at the centre of the canvas part the libraries panel leaves free: right of a panel docked left,
 * left of one docked right, above one docked at the bottom; null when the free part is too small to aim at (the
 * caller uses the viewport centre).
 */
export function freeAreaCentre(canvas: ScreenRect, panel: ScreenRect | null): { x: number; y: number } | null {
  const free = { ...canvas };
  if (panel) {
    const dockedLeft = panel.left - canvas.left <= EDGE_SLACK && canvas.right - panel.right > EDGE_SLACK;
    const dockedRight = canvas.right - panel.right <= EDGE_SLACK && panel.left - canvas.left > EDGE_SLACK;
    const dockedBottom = canvas.bottom - panel.bottom <= EDGE_SLACK && panel.top > (canvas.top + canvas.bottom) / 2;
    if (dockedBottom) free.bottom = panel.top - EDGE_SLACK;
    else if (dockedLeft) free.left = panel.right + EDGE_SLACK;
    else if (dockedRight) free.right = panel.left - EDGE_SLACK;
  }
  if (free.right - free.left < MIN_FREE || free.bottom - free.top < MIN_FREE) return null;
  return { x: (free.left + free.right) / 2, y: (free.top + free.bottom) / 2 };
}

/** Successive panel inserts step diagonally so they do not stack; the seventh lands where the first did. */
export function panelInsertOffset(point: Point, insertsSoFar: number): Point {
  const step = (insertsSoFar % 6) * STEP;
  return { x: point.x + step, y: point.y + step };
}
