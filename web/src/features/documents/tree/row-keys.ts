/*
 * The React keys of the rows a list draws. A row that stays keeps its key, so its element, its focus and its
 * state stay with its document. A row that comes in takes the key of a row that went out, so its element is
 * drawn again with the new document's content rather than made anew: the first key of a search and the last
 * one erased swap every row in view, and in WebKit building and laying out those rows anew cost more than
 * the rest of the key.
 *
 * A key no row takes is not let go: its element stays in the page, hidden, with the row it showed last
 * ("parked"). A search moves the rows in view from one section's list to the other's and back: the list the
 * rows come back to finds its elements waiting, and a row that comes back to the same element changes nothing.
 */

/** One element of a list's rows: its key, and the document it shows or showed last. */
export interface RowSlot {
  readonly key: number;
  readonly id: string;
}

export interface RowSlots {
  /** Each drawn row's key by document id. */
  readonly keys: ReadonlyMap<string, number>;
  /** The elements no row takes, in the order they were in the page. */
  readonly parked: readonly RowSlot[];
}

/**
 * The slots for `ids` (the rows drawn, in order) after `previous` (every slot, in page order). A row whose
 * document a slot showed last takes that slot back; the other rows take the free slots in page order, so that
 * the elements keep their order in the page and none is moved. The slots of rows in `held` that went out are
 * not given to others: their elements are pointed at from outside (an open menu's anchor, a rename field, a
 * drag) and must not start showing another document.
 */
export function assignRowSlots(previous: readonly RowSlot[], ids: readonly string[], held: ReadonlySet<string>): RowSlots {
  const byId = new Map<string, number>();
  let highest = -1;
  for (const slot of previous) {
    byId.set(slot.id, slot.key);
    highest = Math.max(highest, slot.key);
  }
  const keys = new Map<string, number>();
  const incoming: string[] = [];
  for (const id of ids) {
    const key = byId.get(id);
    if (key === undefined) incoming.push(id);
    else keys.set(id, key);
  }
  const free: number[] = [];
  for (const slot of previous) if (!keys.has(slot.id) && !held.has(slot.id)) free.push(slot.key);
  incoming.forEach((id, at) => keys.set(id, at < free.length ? free[at]! : ++highest));
  const taken = new Set(free.slice(0, incoming.length));
  const parked = previous.filter((slot) => !keys.has(slot.id) && !taken.has(slot.key));
  return { keys, parked };
}

/**
 * `slots` with parked slots added under new keys, one for each of `ids` (in order) that no slot holds, until
 * there are `count` slots: elements made ahead for rows a list may be asked to show.
 */
export function reserveRowSlots(slots: RowSlots, count: number, ids: Iterable<string>): RowSlots {
  const slotted = new Set(slots.keys.keys());
  let highest = -1;
  for (const key of slots.keys.values()) highest = Math.max(highest, key);
  for (const slot of slots.parked) {
    slotted.add(slot.id);
    highest = Math.max(highest, slot.key);
  }
  let missing = count - slotted.size;
  if (missing <= 0) return slots;
  const parked = [...slots.parked];
  for (const id of ids) {
    if (missing <= 0) break;
    if (slotted.has(id)) continue;
    parked.push({ key: ++highest, id });
    missing -= 1;
  }
  return { keys: slots.keys, parked };
}
