import {
  canMove,
  childrenOf,
  findDocument,
  positionAt,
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
  /** The ids that pass the filter. */
  readonly visible: ReadonlySet<string>;
}

/** The parent a document is shown under in its section: its own when listed there, else none. */
export function groupParentOf(list: readonly HierarchyDocument[], document: HierarchyDocument): string | null {
  const parent = findDocument(list, document.parentId);
  return parent && sectionOf(parent) === sectionOf(document) ? parent.id : null;
}

export const sectionDropId = (section: Section) => `section:${section}`;

/** A section's documents by the parent they are shown under (null: the section's root), in list order. */
type Groups = Readonly<Record<Section, ReadonlyMap<string | null, readonly HierarchyDocument[]>>>;

const groupings = new WeakMap<readonly HierarchyDocument[], Groups>();

/**
 * Each section's documents under their shown parents, in list order: one pass, kept per list object (the
 * filter and the expanded rows change far more often than the list).
 */
function groupsOf(list: readonly HierarchyDocument[]): Groups {
  const known = groupings.get(list);
  if (known) return known;
  const groups: Record<Section, Map<string | null, HierarchyDocument[]>> = { private: new Map(), shared: new Map() };
  for (const document of list) {
    const section = groups[sectionOf(document)];
    const parentId = groupParentOf(list, document);
    const group = section.get(parentId);
    if (group) group.push(document);
    else section.set(parentId, [document]);
  }
  groupings.set(list, groups);
  return groups;
}

export function buildRows<T extends HierarchyDocument>(list: readonly T[], input: RowsInput): TreeRows<T> {
  const searching = input.query.trim() !== "";
  const visible = searchVisible(list, input.query);

  const groups = groupsOf(list);

  const emitted = new Set<string>();
  const bySection: Record<Section, readonly TreeRow<T>[]> = { private: [], shared: [] };
  const rows: TreeRow<T>[] = [];

  for (const section of input.sections) {
    if (input.collapsed[section] && !searching) continue;
    const out: { -readonly [K in keyof TreeRow<T>]: TreeRow<T>[K] }[] = [];
    const sectionGroups = groups[section] as ReadonlyMap<string | null, readonly T[]>;
    // Rows counted so far under the current parent at each depth.
    const counted: number[] = [0];
    // Depth-first without recursion, so a deep chain cannot exhaust the stack; the pending documents, their
    // shown parents and depths in three stacks, as a search walks thousands of rows in a key's time.
    const pending: T[] = [];
    const parents: (string | null)[] = [];
    const depths: number[] = [];
    const pushChildren = (children: readonly T[] | undefined, parentId: string | null, depth: number) => {
      if (!children) return;
      for (let at = children.length - 1; at >= 0; at -= 1) {
        pending.push(children[at]!);
        parents.push(parentId);
        depths.push(depth);
      }
    };
    pushChildren(sectionGroups.get(null), null, 0);
    while (pending.length > 0) {
      const document = pending.pop()!;
      const parentId = parents.pop()!;
      const depth = depths.pop()!;
      const id = document.id;
      if (!visible.has(id) || emitted.has(id)) continue;
      emitted.add(id);
      const children = sectionGroups.get(id);
      let hasChildren = false;
      if (children) {
        for (const child of children) {
          if (visible.has(child.id) && !emitted.has(child.id)) {
            hasChildren = true;
            break;
          }
        }
      }
      const expanded = hasChildren && (searching || input.expanded.has(id));
      const position = (counted[depth] ?? 0) + 1;
      counted[depth] = position;
      counted[depth + 1] = 0;
      out.push({ id, document, section, parentId, depth, hasChildren, expanded, position, siblings: 0 });
      if (expanded) pushChildren(children, id, depth + 1);
    }
    // Depth-first, a parent's shown children follow it before any row of its depth or above: read from the end,
    // the first row met of each run of siblings is its last, whose position is their count.
    const count: number[] = [];
    for (let at = out.length - 1; at >= 0; at -= 1) {
      const row = out[at]!;
      count.length = row.depth + 1;
      row.siblings = count[row.depth] ??= row.position;
    }
    bySection[section] = out;
    rows.push(...out);
  }
  return { rows, bySection, searching, visible };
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
