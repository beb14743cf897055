/*
 * The React keys of the rows a list draws. A row that stays keeps its key, so its element, its focus and its
 * state stay with its document. A row that comes in takes the key of a row that went out, so its element is
 * drawn again with the new document's content rather than made anew: the first key of a search and the last
 * one erased swap every row in view, and in WebKit building and laying out those rows anew cost more than
 * the rest of the key.
 */

/** Each drawn row's key by document id. */
export type RowKeys = ReadonlyMap<string, number>;

/**
 * The keys for `ids` (the rows drawn, in order) after `previous`. The keys of rows in `held` that went out are
 * not given to others: their elements are pointed at from outside (an open menu's anchor, a rename field, a
 * drag) and must not start showing another document.
 */
export function assignRowKeys(previous: RowKeys, ids: readonly string[], held: ReadonlySet<string>): RowKeys {
  const next = new Map<string, number>();
  const incoming: string[] = [];
  let highest = -1;
  for (const key of previous.values()) highest = Math.max(highest, key);
  for (const id of ids) {
    const key = previous.get(id);
    if (key === undefined) incoming.push(id);
    else next.set(id, key);
  }
  const free: number[] = [];
  for (const [id, key] of previous) if (!next.has(id) && !held.has(id)) free.push(key);
  let reused = 0;
  for (const id of incoming) next.set(id, reused < free.length ? free[reused++]! : ++highest);
  return next;
}
