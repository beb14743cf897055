// Where the context menu goes: at the pointer, kept 10 pixels inside the board, above the pointer when it fits
// better there.
import type { Point } from "../../scene/types.ts";

export interface MenuBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
  height: number;
}

const EDGE = 10;
const GAP = 4;

export function menuPosition(pointer: Point, size: { width: number; height: number }, board: MenuBox) {
  const maxHeight = Math.max(240, board.height - 2 * EDGE);
  const height = Math.min(size.height, maxHeight);
  const left = Math.max(board.left + EDGE, Math.min(pointer.x, board.right - size.width - EDGE));
  const below = board.bottom - EDGE - (pointer.y + GAP);
  const above = pointer.y - GAP - (board.top + EDGE);
  let top: number;
  if (height <= below) top = pointer.y + GAP;
  else if (above > below) top = Math.max(board.top + EDGE, pointer.y - GAP - height);
  else top = board.bottom - EDGE - height;
  return { left, top, maxHeight };
}
