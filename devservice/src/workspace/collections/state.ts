import { randomUUID } from "node:crypto";
import type {
  CollectionState,
  StoredCollectionField,
  StoredCollectionRecord,
  StoredCollectionView,
  StoredDocument,
  WorkspaceStore,
} from "../store.js";

/* A collection's own records beside its document: the counters, fields, views and records. */

/** The view every collection starts with, so that it can always be shown. */
export const FIRST_VIEW_NAME = "Tabela";

type ViewConfig = StoredCollectionView["config"];

export const EMPTY_VIEW_CONFIG: ViewConfig = {
  visibleFieldIds: null,
  filter: null,
  sort: null,
  groupFieldId: null,
  dateFieldId: null,
};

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
  store.collections.put({ id: documentId, schemaVersion: 1, lastSeq: 0, droppedThroughSeq: 0, lastSortKey: 0 });
  store.collectionViews.put({
    id: randomUUID(),
    collectionId: documentId,
    name: FIRST_VIEW_NAME,
    layout: "table",
    config: EMPTY_VIEW_CONFIG,
    revision: 1,
    position: takePosition(store, documentId),
    createdAt: at,
    updatedAt: at,
  });
  return stateOf(store, documentId);
}

/** The collection's counters; a collection document that has none yet (an older store) gets them now. */
export function collectionState(store: WorkspaceStore, document: StoredDocument, at: string): CollectionState {
  return store.collections.get(document.id) ?? initCollection(store, document.id, at);
}

/** The counters of a collection whose document was opened. */
export function stateOf(store: WorkspaceStore, collectionId: string): CollectionState {
  const state = store.collections.get(collectionId);
  if (state === undefined) throw new Error(`collection ${collectionId} has no counters`);
  return state;
}

export function changeState(
  store: WorkspaceStore,
  collectionId: string,
  change: (state: CollectionState) => CollectionState,
): CollectionState {
  return store.collections.put(change(stateOf(store, collectionId)));
}

/** Positions of fields and views and sort keys of records come from one rising counter. */
export function takePosition(store: WorkspaceStore, collectionId: string): number {
  return changeState(store, collectionId, (state) => ({ ...state, lastSortKey: state.lastSortKey + 1 })).lastSortKey;
}

const byPosition = <T extends { position: number }>(a: T, b: T) => a.position - b.position;

/** Every field, archived ones included, in the order they were created. */
export function fieldsOf(store: WorkspaceStore, collectionId: string): StoredCollectionField[] {
  return store.collectionFields.group(collectionId).sort(byPosition);
}

export function viewsOf(store: WorkspaceStore, collectionId: string): StoredCollectionView[] {
  return store.collectionViews.group(collectionId).sort(byPosition);
}

/** Every record, in the trash or not, in creation order. */
export function recordsOf(store: WorkspaceStore, collectionId: string): StoredCollectionRecord[] {
  return store.collectionRecords.group(collectionId).sort((a, b) => a.sortKey - b.sortKey);
}
