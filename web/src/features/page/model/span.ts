import type { Node as PMNode } from "@tiptap/pm/model";
import type { Step, StepMap } from "@tiptap/pm/transform";

/**
 * The run of top-level blocks a batch of changes touched (possibly empty, where only blocks were removed): the blocks before `start` and the last
 * `newDoc.childCount - newEnd` blocks are the same nodes in both documents. Work done per change walks only
 * this run, so its cost follows the change, not the page.
 */
export interface ChangedSpan {
  start: number;
  /** Exclusive end in the old document. */
  oldEnd: number;
  /** Exclusive end in the new document. */
  newEnd: number;
  /** Positions in the new document: the start of block `start` and the end of block `newEnd - 1`. */
  from: number;
  to: number;
}

interface StepsAndMaps {
  steps: readonly Step[];
  mapping: { maps: readonly StepMap[] };
}

/** Steps that change a node without moving positions (attributes, node marks) name it by `pos`, marks by a range. */
function unmovedRange(step: Step): [number, number] | null {
  const fields = step as unknown as { pos?: number; from?: number; to?: number };
  if (typeof fields.pos === "number") return [fields.pos, fields.pos + 1];
  if (typeof fields.from === "number" && typeof fields.to === "number") return [fields.from, fields.to];
  return null;
}

/** The top-level block at a position (the one starting there, at a border) and where it starts. */
function topLevelAt(doc: PMNode, pos: number): { index: number; offset: number } {
  if (pos >= doc.content.size) return { index: doc.childCount, offset: doc.content.size };
  const index = doc.resolve(pos).index(0);
  return { index, offset: doc.resolve(pos).posAtIndex(index, 0) };
}

export function wholeSpan(oldDoc: PMNode, newDoc: PMNode): ChangedSpan {
  return { start: 0, oldEnd: oldDoc.childCount, newEnd: newDoc.childCount, from: 0, to: newDoc.content.size };
}

/** The changed run between two documents joined by the given transforms; null when nothing changed. */
export function changedSpan(transforms: readonly StepsAndMaps[], oldDoc: PMNode, newDoc: PMNode): ChangedSpan | null {
  let from = Number.POSITIVE_INFINITY;
  let to = Number.NEGATIVE_INFINITY;
  let any = false;
  for (const transform of transforms) {
    transform.mapping.maps.forEach((map, index) => {
      if (any) {
        from = map.map(from, -1);
        to = map.map(to, 1);
      }
      let touched = false;
      map.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
        touched = true;
        from = Math.min(from, newStart);
        to = Math.max(to, newEnd);
      });
      if (!touched) {
        const range = transform.steps[index] ? unmovedRange(transform.steps[index]) : null;
        if (range === null) return;
        from = Math.min(from, range[0]);
        to = Math.max(to, range[1]);
      }
      any = true;
    });
  }
  if (!any || oldDoc === newDoc) return null;
  const size = newDoc.content.size;
  from = Math.max(0, Math.min(from, size));
  to = Math.max(from, Math.min(to, size));

  const count = newDoc.childCount;
  // Blocks overlapping the changed range; a range that is only a border between two blocks touches neither.
  const first = topLevelAt(newDoc, from);
  const start = first.index;
  const fromPos = first.offset;
  const last = topLevelAt(newDoc, to);
  let newEnd = last.index;
  let toPos = last.offset;
  if (newEnd < count && to > last.offset) {
    toPos += newDoc.child(newEnd).nodeSize;
    newEnd += 1;
  }
  if (newEnd < start) newEnd = start;
  const suffix = count - newEnd;
  const oldEnd = oldDoc.childCount - suffix;
  const consistent =
    oldEnd >= start &&
    (start === 0 || oldDoc.child(start - 1) === newDoc.child(start - 1)) &&
    (suffix === 0 || oldDoc.child(oldEnd) === newDoc.child(newEnd));
  return consistent
    ? { start, oldEnd, newEnd, from: Math.max(0, fromPos), to: Math.min(size, toPos) }
    : wholeSpan(oldDoc, newDoc);
}

/** Calls `visit` for each top-level block of the run with its position. */
export function forEachInSpan(
  doc: PMNode,
  start: number,
  end: number,
  from: number,
  visit: (node: PMNode, pos: number) => void,
): void {
  let pos = from;
  for (let index = start; index < end; index += 1) {
    const child = doc.child(index);
    visit(child, pos);
    pos += child.nodeSize;
  }
}
