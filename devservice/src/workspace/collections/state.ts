import { randomUUID } from "node:crypto";
import type {
  CollectionState,
  StoredCollectionField,
  StoredCollectionRecord,
  StoredCollectionView,
  StoredDocument,
  WorkspaceStore,
} from "../store.js";

/*
 * A collection's own records beside its document: the counters, fields, views and records, and what becomes of
 * them when the document goes for good.
 */

/** The view every collection starts with, so that it can always be shown. */
export const FIRST_VIEW_NAME = "Tabela";

export const EMPTY_VIEW_CONFIG: StoredCollectionView["config"] = {
  visibleFieldIds: null,
  filter: null,
  sort: null,
  groupFieldId: null,
  dateFieldId: null,
};

type ViewConfig = StoredCollectionView["config"];

/** A configuration with the members an input gives put over those of another. */
export function mergedConfig(base: ViewConfig, input: { [K in keyof ViewConfig]?: ViewConfig[K] | undefined } = {}): ViewConfig {
  return {
    visibleFieldIds: input.visibleFieldIds === undefined ? base.visibleFieldIds : input.visibleFieldIds,
    filter: input.filter === undefined ? base.filter : input.filter,
    sort: input.sort === undefined ? base.sort : input.sort,
    groupFieldId: input.groupFieldId === undefined ? base.groupFieldId : input.groupFieldId,
    dateFieldId: input.dateFieldId === undefined ? base.dateFieldId : input.dateFieldId,
  };
}

/** Sets up a new collection document: its counters and its first view. */
export function initCollection(store: WorkspaceStore, documentId: string, at: string): CollectionState {
  const state: CollectionState = { id: documentId, schemaVersion: 1, lastSeq: 0, droppedThroughSeq: 0, lastSortKey: 0 };
  store.collections.set(documentId, state);
  const view: StoredCollectionView = {
    id: randomUUID(),
    collectionId: documentId,
    name: FIRST_VIEW_NAME,
    layout: "table",
    config: EMPTY_VIEW_CONFIG,
    revision: 1,
    position: nextPosition(state),
    createdAt: at,
    updatedAt: at,
  };
  store.collectionViews.set(view.id, view);
  return state;
}

/** The collection's counters; a collection document that has none yet (an older store) gets them now. */
export function collectionState(store: WorkspaceStore, document: StoredDocument, at: string): CollectionState {
  return store.collections.get(document.id) ?? initCollection(store, document.id, at);
}

/** Positions of fields and views and sort keys of records share one rising counter. */
export function nextPosition(state: CollectionState): number {
  state.lastSortKey += 1;
  return state.lastSortKey;
}

const byPosition = <T extends { position: number }>(a: T, b: T) => a.position - b.position;

/** Every field, archived ones included, in the order they were created. */
export function fieldsOf(store: WorkspaceStore, collectionId: string): StoredCollectionField[] {
  return [...store.collectionFields.values()].filter((field) => field.collectionId === collectionId).sort(byPosition);
}

export function viewsOf(store: WorkspaceStore, collectionId: string): StoredCollectionView[] {
  return [...store.collectionViews.values()].filter((view) => view.collectionId === collectionId).sort(byPosition);
}

/** Every record, in the trash or not, in creation order. */
export function recordsOf(store: WorkspaceStore, collectionId: string): StoredCollectionRecord[] {
  return [...store.collectionRecords.values()]
    .filter((record) => record.collectionId === collectionId)
    .sort((a, b) => a.sortKey - b.sortKey);
}

/** Forgets everything of collections whose documents are gone for good. */
export function forgetCollections(store: WorkspaceStore, documentIds: ReadonlySet<string>): void {
  for (const id of documentIds) store.collections.delete(id);
  for (const [id, field] of store.collectionFields) if (documentIds.has(field.collectionId)) store.collectionFields.delete(id);
  for (const [id, view] of store.collectionViews) if (documentIds.has(view.collectionId)) store.collectionViews.delete(id);
  for (const [id, record] of store.collectionRecords) {
    if (!documentIds.has(record.collectionId)) continue;
    store.collectionRecords.delete(id);
    store.recordBodies.delete(id);
  }
  store.collectionEvents = store.collectionEvents.filter((event) => !documentIds.has(event.collectionId));
  store.collectionPresence = store.collectionPresence.filter((entry) => !documentIds.has(entry.collectionId));
}
