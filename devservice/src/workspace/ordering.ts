import { HttpError } from "../http.js";

/*
 * Order among siblings. The service alone computes sort keys: new children go after the last one, a move
 * takes the middle of the gap around its place, and a gap too small to split renumbers the siblings first.
 */

export const SORT_STEP = 1024;
const MIN_GAP = 0.000001;

export interface Ordered {
  readonly id: string;
  readonly sortKey: number;
}

/** A place among siblings: its key, and the siblings' new keys when they had to be renumbered for it. */
export interface Placement {
  readonly key: number;
  readonly renumbered: readonly Ordered[];
}

/** The key after every sibling: 1024 more than the largest of 0 and their keys. */
export function keyAtEnd(siblings: readonly Ordered[]): number {
  return siblings.reduce((max, sibling) => Math.max(max, sibling.sortKey), 0) + SORT_STEP;
}

export type Reference = { beforeId: string } | { afterId: string } | null;

function slotOf(sorted: readonly Ordered[], reference: Reference): number {
  if (reference === null) return sorted.length;
  const id = "beforeId" in reference ? reference.beforeId : reference.afterId;
  const index = sorted.findIndex((sibling) => sibling.id === id);
  if (index < 0) throw new HttpError(400, "INVALID_ORDER", "A referência de ordenação não é um filho do destino.");
  return "beforeId" in reference ? index : index + 1;
}

function keyBetween(previous: number | undefined, next: number | undefined): number | null {
  if (previous === undefined && next === undefined) return SORT_STEP;
  if (previous === undefined) return (next as number) - SORT_STEP;
  if (next === undefined) return previous + SORT_STEP;
  return next - previous > MIN_GAP ? (previous + next) / 2 : null;
}

/**
 * The key of a document placed among `siblings` (the target parent's other children) before or after a
 * reference, or at the end without one. When the gap is too small the siblings are renumbered 1024, 2048, …
 * in their order and the place is computed again among the new keys.
 */
export function placeAmong(siblings: readonly Ordered[], reference: Reference): Placement {
  const sorted = [...siblings].sort((a, b) => a.sortKey - b.sortKey);
  const slot = slotOf(sorted, reference);
  const key = keyBetween(sorted[slot - 1]?.sortKey, sorted[slot]?.sortKey);
  if (key !== null) return { key, renumbered: [] };
  const renumbered = sorted.map((sibling, index) => ({ id: sibling.id, sortKey: (index + 1) * SORT_STEP }));
  return { key: keyBetween(renumbered[slot - 1]?.sortKey, renumbered[slot]?.sortKey) as number, renumbered };
}
