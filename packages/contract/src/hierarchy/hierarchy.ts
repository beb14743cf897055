/*
 * The document hierarchy as the tree, the breadcrumbs and the search palette see it: pure functions over the
 * workspace's document list in the service's order. Every function indexes the list once (kept per list
 * object, which the query cache never mutates), so a tree of thousands of documents stays cheap to redraw.
 */

export type Section = "private" | "shared";
export type Visibility = "workspace" | "restricted";

export interface HierarchyDocument {
  readonly id: string;
  readonly parentId: string | null;
  readonly title: string;
  readonly visibility: Visibility;
  readonly shared?: boolean;
  readonly permission?: "view" | "edit";
}

/** Where a move places the document among its new siblings; none means at the end. */
export type Position = { readonly beforeId: string } | { readonly afterId: string };

export const SECTIONS: readonly Section[] = ["private", "shared"];
const GUEST_SECTIONS: readonly Section[] = ["shared"];

/** Members see both sections, private first; guests only what was shared with them. */
export function sectionsFor(guest: boolean): readonly Section[] {
  return guest ? GUEST_SECTIONS : SECTIONS;
}

export function sectionOf(document: Pick<HierarchyDocument, "shared" | "visibility">): Section {
  if (document.shared !== undefined) return document.shared ? "shared" : "private";
  return document.visibility === "restricted" ? "private" : "shared";
}

/** The visibility a document created in a section is given. */
export function sectionVisibility(section: Section): Visibility {
  return section === "private" ? "restricted" : "workspace";
}

export type VisibilityChange =
  { readonly visibility: "restricted"; readonly clearShares: true } | { readonly visibility: "workspace" };

/**
 * What a move into `target` does to the document's visibility: nothing within its own section; into the
 * private one it becomes restricted and loses its invitations and direct grants.
 */
export function visibilityChange(document: HierarchyDocument, target: Section | undefined): VisibilityChange | null {
  if (target === undefined || target === sectionOf(document)) return null;
  return target === "private" ? { visibility: "restricted", clearShares: true } : { visibility: "workspace" };
}

interface Index<T extends HierarchyDocument> {
  readonly byId: ReadonlyMap<string, T>;
  /** Children by parent id (null: the root), in list order. */
  readonly children: ReadonlyMap<string | null, readonly T[]>;
  /** Titles lower-cased for the filter, made on its first use. */
  lowerTitles?: readonly string[];
  /** The filter's latest results, the newest last: typing narrows from them and erasing finds them again. */
  searches?: Search[];
  /** Every id, the blank filter's answer. */
  allIds?: ReadonlySet<string>;
  /** The list position of each document's parent (that of the first document of its id); −1 when none is listed. */
  parentPlaces?: Int32Array;
}

interface Search {
  readonly needle: string;
  /** The list positions of the matching titles, in list order. */
  readonly matches: readonly number[];
  /** 1 at the list position of each document that passes: a match or one of its ancestors. */
  readonly shown: Uint8Array;
  /** The ids of those documents, made when first asked for. */
  visible?: ReadonlySet<string>;
}

/** How many of the filter's results a list keeps: the steps of a word typed and erased again. */
const KEPT_SEARCHES = 16;

const indexes = new WeakMap<readonly HierarchyDocument[], Index<HierarchyDocument>>();

function indexOf<T extends HierarchyDocument>(list: readonly T[]): Index<T> {
  const known = indexes.get(list);
  if (known) return known as unknown as Index<T>;
  const byId = new Map<string, T>();
  const children = new Map<string | null, T[]>();
  list.forEach((document) => {
    if (byId.has(document.id)) return;
    byId.set(document.id, document);
    const siblings = children.get(document.parentId);
    if (siblings) siblings.push(document);
    else children.set(document.parentId, [document]);
  });
  const index: Index<T> = { byId, children };
  indexes.set(list, index as unknown as Index<HierarchyDocument>);
  return index;
}

export function findDocument<T extends HierarchyDocument>(list: readonly T[], id: string | null | undefined): T | undefined {
  return id == null ? undefined : indexOf(list).byId.get(id);
}

/** The listed children of a parent (null: the root), in list order. */
export function childrenOf<T extends HierarchyDocument>(list: readonly T[], parentId: string | null): readonly T[] {
  return indexOf(list).children.get(parentId) ?? [];
}

export function hasListedChildren(list: readonly HierarchyDocument[], id: string): boolean {
  return childrenOf(list, id).length > 0;
}

/**
 * The parents of a document from the root down to its direct parent. The walk stops at a parent that is not
 * listed and at an id met before, so a cycle in the data cannot hang it.
 */
export function ancestors<T extends HierarchyDocument>(list: readonly T[], id: string): T[] {
  const { byId } = indexOf(list);
  const chain: T[] = [];
  const seen = new Set<string>([id]);
  for (let parentId = byId.get(id)?.parentId ?? null; parentId !== null && !seen.has(parentId);) {
    const parent = byId.get(parentId);
    if (!parent) break;
    seen.add(parentId);
    chain.push(parent);
    parentId = parent.parentId;
  }
  return chain.reverse();
}

/** Whether the document may go under `parentId` (null: the root): never under itself or its descendants. */
export function canMove(list: readonly HierarchyDocument[], id: string, parentId: string | null): boolean {
  const { byId } = indexOf(list);
  if (!byId.has(id)) return false;
  if (parentId === null) return true;
  if (parentId === id || !byId.has(parentId)) return false;
  return !ancestors(list, parentId).some((document) => document.id === id);
}

/**
 * Lower case for the filter. Portuguese has no casing rules of its own, so the plain mapping gives what
 * lower-casing by locale gives, about six times faster: by locale, the first key typed among 10,000 titles spent
 * a frame's time on the titles alone.
 */
const lower = (text: string) => text.toLowerCase();

/**
 * The list positions that pass the sidebar filter, marked 1: matching titles with all their ancestors; null
 * for a blank query. A query holding an earlier one matches only among that one's matches, so each key typed
 * scans fewer titles; marks by position, not a set of ids, as a first letter marks thousands.
 */
export function searchShown(list: readonly HierarchyDocument[], query: string): Uint8Array | null {
  const search = searchOf(list, query);
  return search ? search.shown : null;
}

/** The ids that pass the sidebar filter (see `searchShown`); all ids for a blank query. */
export function searchVisible(list: readonly HierarchyDocument[], query: string): ReadonlySet<string> {
  const search = searchOf(list, query);
  if (!search) return (indexOf(list).allIds ??= new Set(list.map((document) => document.id)));
  if (!search.visible) {
    const visible = new Set<string>();
    search.shown.forEach((shown, at) => {
      if (shown) visible.add(list[at]!.id);
    });
    search.visible = visible;
  }
  return search.visible;
}

/**
 * Makes what the filter needs of a list ahead of its first key (the lower-cased titles, each document's
 * parent): for a list of thousands, more than a frame's work.
 */
export function prepareSearch(list: readonly HierarchyDocument[]): void {
  searchData(indexOf(list), list);
}

function searchData(index: Index<HierarchyDocument>, list: readonly HierarchyDocument[]) {
  return {
    titles: (index.lowerTitles ??= list.map((document) => lower(document.title))),
    parents: (index.parentPlaces ??= parentPlacesOf(list)),
  };
}

function searchOf(list: readonly HierarchyDocument[], query: string): Search | null {
  const index = indexOf(list);
  const needle = lower(query.trim());
  if (needle === "") return null;
  const searches = (index.searches ??= []);
  const known = searches.findIndex((search) => search.needle === needle);
  if (known >= 0) {
    const [search] = searches.splice(known, 1);
    searches.push(search!);
    return search!;
  }
  const { titles, parents } = searchData(index, list);
  // The narrowest earlier result the new query can only narrow further.
  let within: readonly number[] | undefined;
  for (const search of searches) {
    if (needle.includes(search.needle) && (within === undefined || search.matches.length < within.length))
      within = search.matches;
  }
  const matches: number[] = [];
  if (within) {
    for (const at of within) if (titles[at]!.includes(needle)) matches.push(at);
  } else {
    for (let at = 0; at < titles.length; at += 1) if (titles[at]!.includes(needle)) matches.push(at);
  }
  const shown = new Uint8Array(list.length);
  for (const match of matches) {
    // Stops at the first ancestor already shown: its own chain was marked with it; a cycle ends there too.
    for (let at = match; at >= 0 && shown[at] === 0; at = parents[at]!) shown[at] = 1;
  }
  const search: Search = { needle, matches, shown };
  searches.push(search);
  if (searches.length > KEPT_SEARCHES) searches.shift();
  return search;
}

function parentPlacesOf(list: readonly HierarchyDocument[]): Int32Array {
  const placeById = new Map<string, number>();
  list.forEach((document, at) => {
    if (!placeById.has(document.id)) placeById.set(document.id, at);
  });
  const places = new Int32Array(list.length);
  list.forEach((document, at) => {
    places[at] = document.parentId === null ? -1 : (placeById.get(document.parentId) ?? -1);
  });
  return places;
}

/**
 * The position that puts the document at `index` among the parent's other children (in list order): before
 * the sibling found there, after the last sibling when the index is their count, nothing in an empty parent.
 * Null when the move is not allowed or the index is out of range.
 */
export function positionAt(
  list: readonly HierarchyDocument[],
  id: string,
  parentId: string | null,
  index: number,
): Position | null {
  if (!canMove(list, id, parentId)) return null;
  const siblings = childrenOf(list, parentId).filter((document) => document.id !== id);
  if (!Number.isInteger(index) || index < 0 || index > siblings.length) return null;
  const before = siblings[index];
  if (before) return { beforeId: before.id };
  const last = siblings.at(-1);
  return last ? { afterId: last.id } : null;
}
