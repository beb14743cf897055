import type { FixtureCollection } from "../fixture-schema.js";
import type { StoredCollectionRecord, WorkspaceStore } from "../store.js";
import { recordEvent } from "./events.js";
import { EMPTY_VIEW_CONFIG, initCollection, mergedConfig, takePosition } from "./state.js";

/**
 * Puts a fixture's collection in the store: its fields, views (the usual first view when it gives none) and
 * records, each record with the event of its creation.
 */
export function seedCollection(
  store: WorkspaceStore,
  documentId: string,
  definition: FixtureCollection | undefined,
  at: (daysAgo: number) => string,
  now: number,
): void {
  const created = at(0);
  initCollection(store, documentId, created);
  if (definition === undefined) return;
  if (definition.views.length > 0) store.collectionViews.deleteGroup(documentId);
  for (const field of definition.fields) {
    store.collectionFields.put({
      id: field.id,
      collectionId: documentId,
      label: field.label,
      kind: field.kind,
      settings: field.settings,
      version: 1,
      position: takePosition(store, documentId),
      archivedAt: field.archived ? created : null,
      createdAt: created,
      updatedAt: created,
    });
  }
  for (const view of definition.views) {
    store.collectionViews.put({
      id: view.id,
      collectionId: documentId,
      name: view.name,
      layout: view.layout,
      config: mergedConfig(EMPTY_VIEW_CONFIG, view.config),
      revision: 1,
      position: takePosition(store, documentId),
      createdAt: created,
      updatedAt: created,
    });
  }
  for (const entry of definition.records) {
    const createdAt = at(entry.createdDaysAgo);
    const record: StoredCollectionRecord = {
      id: entry.id,
      collectionId: documentId,
      title: entry.title,
      titleRevision: 1,
      properties: Object.fromEntries(Object.entries(entry.cells).map(([fieldId, value]) => [fieldId, { value, revision: 1 }])),
      generation: 1,
      sortKey: takePosition(store, documentId),
      createdBy: entry.by,
      createdAt,
      updatedAt: createdAt,
      deletedAt: entry.deletedDaysAgo === null ? null : at(entry.deletedDaysAgo),
    };
    store.collectionRecords.put(record);
    if (entry.body !== undefined) {
      store.recordBodies.put({
        recordId: record.id,
        schemaVersion: 1,
        revision: 1,
        html: entry.body,
        json: null,
        updatedAt: createdAt,
        updatedBy: entry.by,
      });
    }
    recordEvent(
      store,
      documentId,
      { kind: "record.created", recordId: record.id, generation: 1, actorId: entry.by, at: createdAt },
      now,
    );
  }
}
