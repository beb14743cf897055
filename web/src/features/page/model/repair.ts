import type { Node as PMNode } from "@tiptap/pm/model";
import { blockIdOf } from "./blocks";
import { carriesBlockId } from "./names";

/** How often each block id occurs in a document. */
export type IdCounts = Map<string, number>;

/** Adds (`delta` 1) or removes (-1) the ids of the top-level blocks `start` to `end` (exclusive). */
export function countIds(doc: PMNode, start: number, end: number, counts: IdCounts, delta: 1 | -1): void {
  for (let index = start; index < end; index += 1) {
    const visit = (node: PMNode) => {
      const id = blockIdOf(node);
      if (id !== null) {
        const next = (counts.get(id) ?? 0) + delta;
        if (next > 0) counts.set(id, next);
        else counts.delete(id);
      }
    };
    const child = doc.child(index);
    visit(child);
    if (!child.isTextblock) child.descendants((node) => (visit(node), !node.isTextblock));
  }
}

export interface IdAssignment {
  pos: number;
  id: string;
}

/**
 * Which blocks of a run need a new id: a missing or empty one, one used earlier in the run, or one that a
 * block outside the run also uses (the block outside was there first; the one in the changed run is the
 * copy). `counts` holds the whole document; it is left as it is.
 */
export function planRepair(
  doc: PMNode,
  span: { start: number; end: number; from: number },
  counts: IdCounts,
  newId: () => string,
): IdAssignment[] {
  const inside = new Map<string, number>();
  const nodes: { node: PMNode; pos: number }[] = [];
  let pos = span.from;
  for (let index = span.start; index < span.end; index += 1) {
    const child = doc.child(index);
    const collect = (node: PMNode, at: number) => {
      if (!carriesBlockId(node.type.name)) return;
      nodes.push({ node, pos: at });
      const id = blockIdOf(node);
      if (id !== null) inside.set(id, (inside.get(id) ?? 0) + 1);
    };
    collect(child, pos);
    if (!child.isTextblock) child.descendants((node, at) => (collect(node, pos + 1 + at), !node.isTextblock));
    pos += child.nodeSize;
  }
  const seen = new Set<string>();
  const assignments: IdAssignment[] = [];
  for (const { node, pos: at } of nodes) {
    const id = blockIdOf(node);
    const keep = id !== null && !seen.has(id) && (counts.get(id) ?? 0) <= (inside.get(id) ?? 0);
    if (keep) {
      seen.add(id);
      continue;
    }
    assignments.push({ pos: at, id: newId() });
  }
  return assignments;
}
