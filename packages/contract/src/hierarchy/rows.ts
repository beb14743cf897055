import {
  canMove,
  childrenOf,
  findDocument,
  positionAt,
  searchShown,
  searchVisible,
  sectionOf,
  type HierarchyDocument,
  type Position,
  type Section,
} from "./hierarchy";

/*
 * The tree's visible rows. Each section groups its documents by parent: a document sits under its parent when
 * that parent is listed in the same section, and at the section's root otherwise.
 */

export interface TreeRow<T extends HierarchyDocument = HierarchyDocument> {
  readonly id: string;
  readonly document: T;
  readonly section: Section;
  /** The parent the row is shown under; null at a section's root. */
  readonly parentId: string | null;
  readonly depth: number;
  readonly hasChildren: boolean;
  readonly expanded: boolean;
  /** The row's place among the rows shown under the same parent, from 1. */
  readonly position: number;
  /** How many rows are shown under that parent. */
  readonly siblings: number;
}

export interface CollapsedSections {
  readonly private: boolean;
  readonly shared: boolean;
}

export interface RowsInput {
  readonly sections: readonly Section[];
  readonly collapsed: CollapsedSections;
  readonly query: string;
  readonly expanded: ReadonlySet<string>;
}

export interface TreeRows<T extends HierarchyDocument> {
  /** Every visible row in display order: the keyboard's order. */
  readonly rows: readonly TreeRow<T>[];
  readonly bySection: Readonly<Record<Section, readonly TreeRow<T>[]>>;
  readonly searching: boolean;
  /** Whether the document passes the filter. */
  readonly shows: (id: string) => boolean;
}

/** The parent a document is shown under in its section: its own when listed there, else none. */
export function groupParentOf(list: readonly HierarchyDocument[], document: HierarchyDocument): string | null {
  const parent = findDocument(list, document.parentId);
  return parent && sectionOf(parent) === sectionOf(document) ? parent.id : null;
}

export const sectionDropId = (section: Section) => `section:${section}`;

/**
 * A section's documents in the order of its tree with every row expanded, depth first, each at most once:
 * `place` is each one's position in the list, `depth` and `parent` its row's, and `end[i]` the place in this
 * order after the last row under document i. Any rows of the tree are a walk of this order: a collapsed row
 * skips to its `end`, and a filter keeps the documents it shows, whose parents it always shows too.
 */
interface SectionOrder {
  readonly place: Int32Array;
  readonly depth: Int32Array;
  readonly parent: readonly (string | null)[];
  readonly end: Int32Array;
}

type Orders = Readonly<Record<Section, SectionOrder>>;

const orderings = new WeakMap<readonly HierarchyDocument[], Orders>();

/** Kept per list object: the filter and the expanded rows change far more often than the list. */
function ordersOf(list: readonly HierarchyDocument[]): Orders {
  const known = orderings.get(list);
  if (known) return known;
  // Each section's list positions by the parent they are shown under (null: the section's root), in list order.
  const groups: Record<Section, Map<string | null, number[]>> = { private: new Map(), shared: new Map() };
  list.forEach((document, place) => {
    const section = groups[sectionOf(document)];
    const parentId = groupParentOf(list, document);
    const group = section.get(parentId);
    if (group) group.push(place);
    else section.set(parentId, [place]);
  });
  const orderOf = (sectionGroups: ReadonlyMap<string | null, readonly number[]>): SectionOrder => {
    const place: number[] = [];
    const depth: number[] = [];
    const parent: (string | null)[] = [];
    const end: number[] = [];
    const emitted = new Set<string>();
    // Depth-first without recursion, so a deep chain cannot exhaust the stack. An entry of −1 − i closes the
    // rows under the i-th row of the order: pushed below that row's children, it comes out after them.
    const pending: number[] = [];
    const pendingParent: (string | null)[] = [];
    const pendingDepth: number[] = [];
    const pushChildren = (children: readonly number[] | undefined, parentId: string | null, at: number) => {
      if (!children) return;
      for (let index = children.length - 1; index >= 0; index -= 1) {
        pending.push(children[index]!);
        pendingParent.push(parentId);
        pendingDepth.push(at);
      }
    };
    pushChildren(sectionGroups.get(null), null, 0);
    while (pending.length > 0) {
      const item = pending.pop()!;
      const parentId = pendingParent.pop()!;
      const at = pendingDepth.pop()!;
      if (item < 0) {
        end[-1 - item] = place.length;
        continue;
      }
      const id = list[item]!.id;
      if (emitted.has(id)) continue;
      emitted.add(id);
      pending.push(-1 - place.length);
      pendingParent.push(null);
      pendingDepth.push(at);
      place.push(item);
      depth.push(at);
      parent.push(parentId);
      pushChildren(sectionGroups.get(id), id, at + 1);
    }
    return { place: Int32Array.from(place), depth: Int32Array.from(depth), parent, end: Int32Array.from(end) };
  };
  const orders = { private: orderOf(groups.private), shared: orderOf(groups.shared) };
  orderings.set(list, orders);
  return orders;
}

type MutableRow<T extends HierarchyDocument> = { -readonly [K in keyof TreeRow<T>]: TreeRow<T>[K] };

/**
 * A section's rows: unfiltered, the rows under the expanded ones; filtered, the documents the filter shows,
 * each with its rows under it expanded. One walk of the section's order, not a search of the tree.
 */
function sectionRows<T extends HierarchyDocument>(
  list: readonly T[],
  order: SectionOrder,
  section: Section,
  shown: Uint8Array | null,
  expandedIds: ReadonlySet<string>,
): MutableRow<T>[] {
  const { place, depth, parent, end } = order;
  const out: MutableRow<T>[] = [];
  // Rows counted so far under the current parent at each depth.
  const counted: number[] = [0];
  const push = (at: number, hasChildren: boolean, expanded: boolean) => {
    const rowDepth = depth[at]!;
    const position = (counted[rowDepth] ?? 0) + 1;
    counted[rowDepth] = position;
    counted[rowDepth + 1] = 0;
    const document = list[place[at]!]!;
    out.push({
      id: document.id,
      document,
      section,
      parentId: parent[at]!,
      depth: rowDepth,
      hasChildren,
      expanded,
      position,
      siblings: 0,
    });
  };
  if (shown === null) {
    for (let at = 0; at < place.length;) {
      const hasChildren = end[at]! > at + 1;
      const expanded = hasChildren && expandedIds.has(list[place[at]!]!.id);
      push(at, hasChildren, expanded);
      at = expanded ? at + 1 : end[at]!;
    }
  } else {
    // The next shown document after a shown one is its first shown child when it is deeper: that child's
    // parent is shown, and would come between them were it another row.
    let previous = -1;
    for (let at = 0; at < place.length; at += 1) {
      if (shown[place[at]!] === 0) continue;
      if (previous >= 0) {
        const hasChildren = depth[at]! > depth[previous]!;
        push(previous, hasChildren, hasChildren);
      }
      previous = at;
    }
    if (previous >= 0) push(previous, false, false);
  }
  // Depth-first, a parent's shown children follow it before any row of its depth or above: read from the end,
  // the first row met of each run of siblings is its last, whose position is their count.
  const count: number[] = [];
  for (let at = out.length - 1; at >= 0; at -= 1) {
    const row = out[at]!;
    count.length = row.depth + 1;
    row.siblings = count[row.depth] ??= row.position;
  }
  return out;
}

export function buildRows<T extends HierarchyDocument>(list: readonly T[], input: RowsInput): TreeRows<T> {
  const shown = searchShown(list, input.query);
  const searching = shown !== null;
  const orders = ordersOf(list);
  const bySection: Record<Section, readonly TreeRow<T>[]> = { private: [], shared: [] };
  const rows: TreeRow<T>[] = [];
  for (const section of input.sections) {
    if (input.collapsed[section] && !searching) continue;
    const out = sectionRows(list, orders[section], section, shown, input.expanded);
    bySection[section] = out;
    rows.push(...out);
  }
  // The filter's ids are made only when first asked for, once: a section's count asks of every document.
  let visible: ReadonlySet<string> | undefined;
  const shows = searching ? (id: string) => (visible ??= searchVisible(list, input.query)).has(id) : () => true;
  return { rows, bySection, searching, shows };
}

/**
 * The rows to expand, from the top down, so that a document's row shows: its shown parents in its section.
 * A cycle in the data ends the walk.
 */
export function shownAncestors(list: readonly HierarchyDocument[], id: string): string[] {
  const chain: string[] = [];
  const seen = new Set<string>([id]);
  let document = findDocument(list, id);
  for (let parentId = document ? groupParentOf(list, document) : null; parentId !== null && !seen.has(parentId);) {
    seen.add(parentId);
    chain.push(parentId);
    document = findDocument(list, parentId);
    parentId = document ? groupParentOf(list, document) : null;
  }
  return chain.reverse();
}

/** The one row reached by Tab: the active row, else the selected document, else the first row. */
export function tabbableRowId(rows: readonly TreeRow[], activeId: string | null, selectedId: string | null): string | null {
  const shown = (id: string | null) => id !== null && rows.some((row) => row.id === id);
  if (shown(activeId)) return activeId;
  if (shown(selectedId)) return selectedId;
  return rows[0]?.id ?? null;
}

export type DropZone = "before" | "inside" | "after";

/** The zone under the pointer by its height fraction inside the row; the middle when the box is unknown. */
export function dropZoneAt(fraction: number | null): DropZone {
  const f = fraction ?? 0.5;
  if (f < 0.3) return "before";
  if (f > 0.7) return "after";
  return "inside";
}

export interface DropPlan {
  readonly parentId: string | null;
  readonly position: Position | null;
}

/**
 * Where a drop of `sourceId` on a row lands, or null when it may not (then no hint is shown either). Inside
 * makes it the row's last child. Before and after place it next to the row among the row's own siblings: for
 * a row shown at a section's root because its parent lies in the other section, that is under that parent,
 * so the document lands beside the row where the hint showed it.
 */
export function dropPlan(
  list: readonly HierarchyDocument[],
  sourceId: string,
  target: Pick<TreeRow, "id" | "parentId" | "document">,
  zone: DropZone,
): DropPlan | null {
  if (sourceId === target.id) return null;
  if (zone === "inside") return canMove(list, sourceId, target.id) ? { parentId: target.id, position: null } : null;
  const realParent = target.document.parentId;
  const parentId = target.parentId ?? (findDocument(list, realParent) ? realParent : null);
  const siblings = childrenOf(list, parentId).filter((document) => document.id !== sourceId);
  const at = siblings.findIndex((document) => document.id === target.id);
  if (at < 0) return null;
  const position = positionAt(list, sourceId, parentId, zone === "after" ? at + 1 : at);
  return position ? { parentId, position } : null;
}

/**
 * The keyboard reorder: the siblings are the documents of the row's section under the same parent id; the
 * row goes before its previous or after its next sibling. Null at either end.
 */
export function reorderStep(
  list: readonly HierarchyDocument[],
  id: string,
  direction: "up" | "down",
): { parentId: string | null; position: Position } | null {
  const document = findDocument(list, id);
  if (!document) return null;
  const section = sectionOf(document);
  const siblings = childrenOf(list, document.parentId).filter((item) => sectionOf(item) === section);
  const at = siblings.findIndex((item) => item.id === id);
  const neighbour = siblings[direction === "up" ? at - 1 : at + 1];
  if (at < 0 || !neighbour) return null;
  return {
    parentId: document.parentId,
    position: direction === "up" ? { beforeId: neighbour.id } : { afterId: neighbour.id },
  };
}

/**
 * Type-ahead over the row titles (already lower-cased): one character looks for the next title starting with
 * it after the focused row; a longer buffer looks from the focused row itself, and when that fails and the
 * buffer repeats one character, for that character after the focused row. The search wraps around.
 */
export function typeAheadMatch(titles: readonly string[], focused: number, buffer: string): number | null {
  if (titles.length === 0 || buffer === "") return null;
  const from = focused >= 0 && focused < titles.length ? focused : 0;
  const find = (prefix: string, start: number) => {
    for (let step = 0; step < titles.length; step += 1) {
      const at = (start + step) % titles.length;
      if (titles[at]!.startsWith(prefix)) return at;
    }
    return null;
  };
  const characters = Array.from(buffer);
  if (characters.length === 1) return find(buffer, from + 1);
  const whole = find(buffer, from);
  if (whole !== null) return whole;
  return characters.every((character) => character === characters[0]) ? find(characters[0]!, from + 1) : null;
}
