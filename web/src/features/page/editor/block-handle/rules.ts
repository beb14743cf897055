import type { Node as PMNode } from "@tiptap/pm/model";
import type { BlockRange } from "../block-range";

/* The block handle's rules: where its menu opens, which blocks a range holds, how a range is completed. */

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Block {
  pos: number;
  size: number;
}

const MENU_GAP = 6;
const EDGE = 8;

/** Left of the grip (its right edge 6 px away), or right of it when that leaves less than 8 px; kept 8 px above the bottom. */
export function blockMenuPosition(
  grip: Box,
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
) {
  const leftSide = grip.left - MENU_GAP - menu.width;
  const left = leftSide < EDGE ? grip.right + MENU_GAP : leftSide;
  const top = Math.max(EDGE, Math.min(grip.top, viewport.height - EDGE - menu.height));
  return { left, top };
}

/**
 * The range from a pending start block to the block whose grip was pressed, whichever comes first: from the
 * upper block's start to the lower block's end, so both are covered whole.
 */
export function completedRange(start: Block, end: Block): { a: number; b: number } {
  return { a: Math.min(start.pos, end.pos), b: Math.max(start.pos + start.size, end.pos + end.size) };
}

/** The top-level blocks lying entirely inside the range, with their positions. */
export function blocksInRange(doc: PMNode, range: BlockRange): { node: PMNode; pos: number }[] {
  const blocks: { node: PMNode; pos: number }[] = [];
  doc.forEach((node, pos) => {
    if (pos >= range.from && pos + node.nodeSize <= range.to) blocks.push({ node, pos });
  });
  return blocks;
}

/** The text selection a block's transformation acts on: inside the block, at least one position. */
export const blockTextSelection = (block: Block) => ({
  from: block.pos + 1,
  to: Math.max(block.pos + 1, block.pos + block.size - 1),
});
