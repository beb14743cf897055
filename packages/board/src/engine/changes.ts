import type { BoardEdge, BoardElement, BoardGroup, BoardScene, EdgeStyle } from "../scene/types.ts";
import { sameEdgeStyle } from "./equality.ts";

/** One record before and after; `before` is missing for an added record, `after` for a removed one. */
export interface RecordChange<T> {
  id: string;
  before?: T;
  after?: T;
}

export interface BackgroundChange {
  before: string;
  after: string;
}

/** The scene's default connector style; missing means the default style. */
export interface EdgeStyleChange {
  before?: EdgeStyle;
  after?: EdgeStyle;
}

/**
 * What a transaction changed, record by record. Entries hold the records themselves: records are
 * immutable, so `before === after` means "unchanged".
 */
export interface ChangeSet {
  elements: RecordChange<BoardElement>[];
  edges: RecordChange<BoardEdge>[];
  groups: RecordChange<BoardGroup>[];
  background?: BackgroundChange;
  edgeStyle?: EdgeStyleChange;
  /** Characters of the change set's JSON, for the history's memory cap; 0 where it is not needed. */
  bytes: number;
}

export function emptyChangeSet(): ChangeSet {
  return { elements: [], edges: [], groups: [], bytes: 0 };
}

export function isEmptyChangeSet(changes: ChangeSet): boolean {
  return (
    changes.elements.length === 0 &&
    changes.edges.length === 0 &&
    changes.groups.length === 0 &&
    changes.background === undefined &&
    changes.edgeStyle === undefined
  );
}

/** The length of the JSON text of the change set's five fields. */
export function changeSetBytes(changes: ChangeSet): number {
  const { elements, edges, groups, background, edgeStyle } = changes;
  return JSON.stringify({ elements, edges, groups, background, edgeStyle }).length;
}

/** An entry with `before` and `after` as given, leaving out the missing ones. */
export function recordChange<T>(id: string, before: T | undefined, after: T | undefined): RecordChange<T> {
  const entry: RecordChange<T> = { id };
  if (before !== undefined) entry.before = before;
  if (after !== undefined) entry.after = after;
  return entry;
}

function diffRecords<T extends { id: string }>(before: readonly T[], after: readonly T[]): RecordChange<T>[] {
  if (before === after) return [];
  const previous = new Map<string, T>();
  for (const record of before) if (!previous.has(record.id)) previous.set(record.id, record);
  const entries: RecordChange<T>[] = [];
  const seen = new Set<string>();
  for (const record of after) {
    if (seen.has(record.id)) continue;
    seen.add(record.id);
    const old = previous.get(record.id);
    if (old !== record) entries.push(recordChange(record.id, old, record));
  }
  for (const [id, old] of previous) if (!seen.has(id)) entries.push(recordChange<T>(id, old, undefined));
  return entries;
}

/** The change set between two scenes, by record identity. */
export function diffScenes(before: BoardScene, after: BoardScene): ChangeSet {
  const changes = emptyChangeSet();
  if (before === after) return changes;
  changes.elements = diffRecords(before.elements, after.elements);
  changes.edges = diffRecords(before.edges, after.edges);
  changes.groups = diffRecords(before.groups ?? [], after.groups ?? []);
  if (before.background !== after.background) {
    changes.background = { before: before.background, after: after.background };
  }
  if (before.edgeStyle !== after.edgeStyle) changes.edgeStyle = edgeStyleChange(before.edgeStyle, after.edgeStyle);
  changes.bytes = changeSetBytes(changes);
  return changes;
}

export function edgeStyleChange(before: EdgeStyle | undefined, after: EdgeStyle | undefined): EdgeStyleChange {
  const change: EdgeStyleChange = {};
  if (before !== undefined) change.before = before;
  if (after !== undefined) change.after = after;
  return change;
}

function mergeRecords<T>(into: RecordChange<T>[], later: readonly RecordChange<T>[]): RecordChange<T>[] {
  if (later.length === 0) return into;
  const index = new Map<string, number>();
  into.forEach((entry, at) => index.set(entry.id, at));
  let removed = false;
  for (const entry of later) {
    const at = index.get(entry.id);
    if (at === undefined) {
      if (entry.before === entry.after) continue;
      index.set(entry.id, into.length);
      into.push({ ...entry });
      continue;
    }
    const matched = into[at]!;
    if (matched.before === entry.after) {
      // The record went back to where it started: the entry goes (compacted below).
      matched.id = "";
      index.delete(entry.id);
      removed = true;
    } else {
      into[at] = recordChange(entry.id, matched.before, entry.after);
    }
  }
  return removed ? into.filter((entry) => entry.id !== "") : into;
}

/** Folds a later change set into an accumulated one, in place. */
export function mergeChangeSet(into: ChangeSet, later: ChangeSet): ChangeSet {
  into.elements = mergeRecords(into.elements, later.elements);
  into.edges = mergeRecords(into.edges, later.edges);
  into.groups = mergeRecords(into.groups, later.groups);
  if (later.background) {
    const before = into.background?.before ?? later.background.before;
    if (before === later.background.after) delete into.background;
    else into.background = { before, after: later.background.after };
  }
  if (later.edgeStyle) {
    const before = into.edgeStyle ? into.edgeStyle.before : later.edgeStyle.before;
    const after = later.edgeStyle.after;
    if (before === after || (before && after && sameEdgeStyle(before, after))) delete into.edgeStyle;
    else into.edgeStyle = edgeStyleChange(before, after);
  }
  return into;
}

function applyRecords<T extends { id: string }>(records: readonly T[], entries: readonly RecordChange<T>[]): T[] {
  if (entries.length === 0) return records as T[];
  const byId = new Map<string, RecordChange<T>>();
  for (const entry of entries) byId.set(entry.id, entry);
  const result: T[] = [];
  for (const record of records) {
    const entry = byId.get(record.id);
    if (!entry) {
      result.push(record);
      continue;
    }
    byId.delete(record.id);
    if (entry.after !== undefined) result.push(entry.after);
  }
  for (const entry of byId.values()) if (entry.after !== undefined) result.push(entry.after);
  return result;
}

/** The scene with every `after` applied: records without one removed, others replaced in place or appended. */
export function applyChangeSet(scene: BoardScene, changes: ChangeSet): BoardScene {
  if (isEmptyChangeSet(changes)) return scene;
  const next: BoardScene = {
    ...scene,
    elements: applyRecords(scene.elements, changes.elements),
    edges: applyRecords(scene.edges, changes.edges),
    groups: applyRecords(scene.groups ?? [], changes.groups),
  };
  if (changes.background) next.background = changes.background.after;
  if (changes.edgeStyle) {
    if (changes.edgeStyle.after === undefined) delete next.edgeStyle;
    else next.edgeStyle = changes.edgeStyle.after;
  }
  return next;
}

function invertRecords<T>(entries: readonly RecordChange<T>[]): RecordChange<T>[] {
  return entries.map((entry) => recordChange(entry.id, entry.after, entry.before));
}

/** `before` and `after` swapped everywhere; `bytes` kept. */
export function invertChangeSet(changes: ChangeSet): ChangeSet {
  const inverted: ChangeSet = {
    elements: invertRecords(changes.elements),
    edges: invertRecords(changes.edges),
    groups: invertRecords(changes.groups),
    bytes: changes.bytes,
  };
  if (changes.background) inverted.background = { before: changes.background.after, after: changes.background.before };
  if (changes.edgeStyle) inverted.edgeStyle = edgeStyleChange(changes.edgeStyle.after, changes.edgeStyle.before);
  return inverted;
}
