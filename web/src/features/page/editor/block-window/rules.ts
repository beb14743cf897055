import type { Node as PMNode } from "@tiptap/pm/model";
import type { ChangedSpan } from "../../model";

/*
 * Which top-level blocks of a long page the editor draws: a run of blocks around the view, plus the blocks
 * that hold the ends of the selection. Every other block is drawn as a stand-in of its height. These are
 * the rules over the document alone; what is on screen is the view's to say.
 */

/** Top-level blocks by index, `from` included and `to` excluded. */
export interface BlockRun {
  from: number;
  to: number;
}

/** How a run follows a change: blocks before it keep their index, blocks after it move along, and a run that
 * reached into the change keeps the blocks the change put there. */
export function mapRun(run: BlockRun, span: ChangedSpan, count: number): BlockRun {
  const shift = span.newEnd - span.oldEnd;
  const from = run.from < span.start ? run.from : run.from >= span.oldEnd ? run.from + shift : span.start;
  const to = run.to <= span.start ? run.to : run.to >= span.oldEnd ? run.to + shift : span.newEnd;
  return clampRun({ from, to }, count);
}

export function clampRun(run: BlockRun, count: number): BlockRun {
  const from = Math.max(0, Math.min(run.from, count));
  return { from, to: Math.max(from, Math.min(run.to, count)) };
}

/** Whether a change replaced every block, as loading other content does. */
export const replacedAll = (span: ChangedSpan, oldCount: number, newCount: number): boolean =>
  span.start === 0 && span.oldEnd === oldCount && span.newEnd === newCount && (oldCount > 1 || newCount > 1);

/** The blocks drawn: the run and the blocks of the selection's ends, in order, each once. */
export function drawnIndices(run: BlockRun, ends: readonly number[], count: number): number[] {
  const drawn: number[] = [];
  const extra = [...new Set(ends.filter((index) => index >= 0 && index < count && (index < run.from || index >= run.to)))].sort(
    (a, b) => a - b,
  );
  let next = 0;
  for (const index of extra) if (index < run.from) (drawn.push(index), (next += 1));
  for (let index = run.from; index < run.to; index += 1) drawn.push(index);
  for (const index of extra.slice(next)) drawn.push(index);
  return drawn;
}

export const sameIndices = (a: readonly number[], b: readonly number[]): boolean =>
  a.length === b.length && a.every((value, at) => value === b[at]);

/** Where each top-level block starts, per document: found once, then looked up. */
const startsByDoc = new WeakMap<PMNode, Int32Array>();

export function blockStarts(doc: PMNode): Int32Array {
  let starts = startsByDoc.get(doc);
  if (starts === undefined) {
    starts = new Int32Array(doc.childCount);
    let pos = 0;
    for (let index = 0; index < doc.childCount; index += 1) {
      starts[index] = pos;
      pos += doc.child(index).nodeSize;
    }
    startsByDoc.set(doc, starts);
  }
  return starts;
}

/** The index of the top-level block starting exactly at `pos`, or -1 (a position inside a block). */
export function blockStartingAt(doc: PMNode, pos: number): number {
  const starts = blockStarts(doc);
  const index = lastAtOrBefore(starts, pos);
  return index >= 0 && starts[index] === pos ? index : -1;
}

/** The index of the top-level block holding `pos` (the last one, at the document's end). */
export function blockAt(doc: PMNode, pos: number): number {
  if (doc.childCount === 0) return -1;
  return Math.max(0, Math.min(lastAtOrBefore(blockStarts(doc), pos), doc.childCount - 1));
}

function lastAtOrBefore(starts: Int32Array, pos: number): number {
  let low = 0;
  let high = starts.length - 1;
  let found = -1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (starts[middle]! <= pos) {
      found = middle;
      low = middle + 1;
    } else high = middle - 1;
  }
  return found;
}

/** A block's drawn height and the space above it, in CSS pixels. */
export interface BlockSize {
  height: number;
  gap: number;
}

/** What estimates rest on until blocks are measured: the width of the text and of its characters. */
export interface TextMetrics {
  width: number;
  characterWidth: number;
}

export const DEFAULT_METRICS: TextMetrics = { width: 720, characterWidth: 8.4 };

const LINE = 26.4;
const GAP = 8;
const HEADING: Record<number, { line: number; gap: number }> = {
  1: { line: 37.5, gap: 42 },
  2: { line: 31.2, gap: 28.8 },
  3: { line: 27, gap: 20 },
};
const INSET: Record<string, number> = { callout: 32, details: 40 };
const ATOM_HEIGHT: Record<string, number> = {
  horizontalRule: 25,
  tableOfContents: 160,
  mindMap: 360,
  timeline: 320,
  flowDiagram: 320,
  documentReference: 72,
  collectionView: 320,
};

/**
 * The lines a textblock's text takes at `perLine` characters a line, a line break starting a new one: the text
 * as `textContent` reads it, counted piece by piece, since building it for every block of a long page was most
 * of the page's first layout.
 */
function lines(block: PMNode, perLine: number): number {
  let count = 0;
  let length = 0;
  block.forEach((child) => {
    const text = child.textContent;
    let from = 0;
    for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", from)) {
      count += Math.max(1, Math.ceil((length + at - from) / perLine));
      length = 0;
      from = at + 1;
    }
    length += text.length - from;
  });
  return count + Math.max(1, Math.ceil(length / perLine));
}

/** A guess at a block's size before it was ever drawn; drawing it measures the real one. */
export function estimateSize(node: PMNode, metrics: TextMetrics = DEFAULT_METRICS): BlockSize {
  const perLine = Math.max(8, Math.floor(metrics.width / metrics.characterWidth));
  const height = (block: PMNode, width: number): number => {
    const name = block.type.name;
    const fit = Math.max(8, Math.floor((width / metrics.width) * perLine));
    if (name === "heading") {
      const shape = HEADING[block.attrs.level as number] ?? HEADING[2]!;
      return lines(block, Math.floor(fit * (LINE / shape.line))) * shape.line;
    }
    if (name === "codeBlock") return lines(block, Infinity) * 22 + 72;
    if (block.isTextblock) return lines(block, fit) * LINE;
    if (name === "image") return typeof block.attrs.height === "number" ? block.attrs.height : 320;
    if (name === "boardEmbed") return (typeof block.attrs.height === "number" ? block.attrs.height : 420) + 40;
    if (block.isAtom) return ATOM_HEIGHT[name] ?? 120;
    if (name === "table") {
      let total = 0;
      block.forEach((row) => {
        let tallest = LINE;
        row.forEach((cell) => (tallest = Math.max(tallest, height(cell, width / Math.max(1, row.childCount)))));
        total += tallest + 17;
      });
      return total + 16;
    }
    if (name === "columnList") {
      let tallest = 0;
      block.forEach((column) => (tallest = Math.max(tallest, height(column, width / Math.max(1, block.childCount)))));
      return tallest;
    }
    let total = INSET[name] ?? 0;
    block.forEach((child) => (total += height(child, width - 24)));
    return total;
  };
  const gap = node.type.name === "heading" ? (HEADING[node.attrs.level as number] ?? HEADING[2]!).gap : GAP;
  return { height: Math.max(LINE, height(node, metrics.width)), gap };
}

/** The run around block `index`: blocks above it covering `above` pixels, it, and blocks below covering `below`. */
export function runAround(doc: PMNode, index: number, above: number, below: number, size: (node: PMNode) => BlockSize): BlockRun {
  const count = doc.childCount;
  if (count === 0) return { from: 0, to: 0 };
  const at = Math.max(0, Math.min(index, count - 1));
  let from = at;
  for (let covered = 0; from > 0 && covered < above;) {
    from -= 1;
    const block = size(doc.child(from));
    covered += block.height + block.gap;
  }
  let to = at + 1;
  for (let covered = 0; to < count && covered < below; to += 1) {
    const block = size(doc.child(to));
    covered += block.height + block.gap;
  }
  return { from, to };
}

/** A stretch of top-level blocks as laid out: one drawn block, or a run of stand-ins shown as one box. */
export interface Segment {
  from: number;
  to: number;
  drawn: boolean;
}

export function segmentsOf(drawn: readonly number[], count: number): Segment[] {
  const segments: Segment[] = [];
  let next = 0;
  for (const index of drawn) {
    if (index > next) segments.push({ from: next, to: index, drawn: false });
    segments.push({ from: index, to: index + 1, drawn: true });
    next = index + 1;
  }
  if (next < count) segments.push({ from: next, to: count, drawn: false });
  return segments;
}

/** The height of the box that stands for blocks `from` to `to` (the first one's gap is its margin). */
export function runHeight(doc: PMNode, from: number, to: number, size: (node: PMNode) => BlockSize): number {
  let height = 0;
  for (let index = from; index < to; index += 1) {
    const block = size(doc.child(index));
    height += block.height + (index > from ? block.gap : 0);
  }
  return height;
}
