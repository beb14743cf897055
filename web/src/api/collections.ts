import { infiniteQueryOptions, keepPreviousData, mutationOptions, queryOptions, type QueryClient } from "@tanstack/react-query";
import {
  collectionDetailSchema,
  collectionEventsPageSchema,
  collectionIncomingResultSchema,
  collectionPickerResultSchema,
  collectionPresenceResultSchema,
  collectionRecordBodySchema,
  collectionRecordDetailSchema,
  collectionRecordSchema,
  collectionRecordsPageSchema,
  collectionRelationTargetsResultSchema,
  collectionViewPagesResultSchema,
  collectionViewStateSchema,
  importCollectionCsvResultSchema,
  type CollectionCellValue,
  type CollectionFieldKind,
  type CollectionFieldSettings,
  type CollectionRecord,
  type CollectionRecordBody,
  type CollectionViewConfig,
  type CollectionViewLayout,
  type CollectionViewState,
} from "@vindra/contract/content";
import { cacheEffects } from "./cache-effects";
import { readChecked as read } from "./checked-read";
import { idempotencyHeaders, withNetworkRetry } from "./client/idempotency";
import { apiDownload, apiRequest, type DownloadedFile, type RequestOptions } from "./client/request";
import { randomUuid } from "./client/secure-random";
import { withQuery } from "./path";
import { queryKeys } from "./query-keys";
import { readPolicies } from "./read-policies";
import { resources } from "./resources";

/*
 * The collection requests of the workspace service, each answer checked against the contract as it arrives.
 * Record writes (create, update, trash, restore, body save, CSV import) are idempotent: each call is one user
 * action with its own key, sent once more with that key when the first attempt got no answer.
 */

/** One user action's write: a fresh idempotency key, reused only by the one repetition after a lost answer. */
function idempotentWrite(path: string, options: RequestOptions): Promise<unknown> {
  const headers = { ...options.headers, ...idempotencyHeaders(randomUuid()) };
  return withNetworkRetry(() => apiRequest<unknown>(path, { ...options, headers }));
}

/* Reads */

export const collectionPickerQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.collectionPicker(ws),
    queryFn: async ({ signal }) => (await read(collectionPickerResultSchema, resources.collections(ws), signal)).collections,
    ...readPolicies.collectionPicker,
  });

export const collectionDetailQuery = (ws: string, coll: string) =>
  queryOptions({
    queryKey: queryKeys.collectionDetail(ws, coll),
    queryFn: ({ signal }) => read(collectionDetailSchema, resources.collection(ws, coll), signal),
    ...readPolicies.collectionDetail,
  });

export interface RecordsListOptions {
  /** The collection's first view when none. */
  viewId?: string | null;
  trashed?: boolean;
  /** The service's default page size when none. */
  pageSize?: number | null;
  search?: string;
  /** Every active record in the collection's order, whatever the view's filter and sort: what pickers choose from. */
  unfiltered?: boolean;
}

/** A view's records, page after page by the answer's cursor; the previous list stays shown while the next loads. */
export const recordsListQuery = (ws: string, coll: string, list: RecordsListOptions = {}) =>
  infiniteQueryOptions({
    queryKey: queryKeys.recordsList(ws, coll, list),
    queryFn: ({ pageParam, signal }) => {
      const search = (list.search ?? "").trim();
      const path = withQuery(resources.records(ws, coll), {
        viewId: list.viewId ?? undefined,
        trashed: list.trashed === true ? "true" : undefined,
        limit: list.pageSize ?? undefined,
        q: search === "" ? undefined : search,
        unfiltered: list.unfiltered === true ? "true" : undefined,
        cursor: pageParam ?? undefined,
      });
      return read(collectionRecordsPageSchema, path, signal);
    },
    initialPageParam: null as string | null,
    getNextPageParam: (last) => (last.hasMore && last.nextCursor !== null ? last.nextCursor : undefined),
    placeholderData: keepPreviousData,
    ...readPolicies.recordsList,
  });

export const collectionRecordQuery = (ws: string, coll: string, rec: string) =>
  queryOptions({
    queryKey: queryKeys.collectionRecord(ws, coll, rec),
    queryFn: ({ signal }) => read(collectionRecordDetailSchema, resources.record(ws, coll, rec), signal),
    ...readPolicies.collectionRecord,
  });

export const recordBodyQuery = (ws: string, coll: string, rec: string) =>
  queryOptions({
    queryKey: queryKeys.collectionRecordBody(ws, coll, rec),
    queryFn: ({ signal }) => read(collectionRecordBodySchema, resources.recordBody(ws, coll, rec), signal),
    ...readPolicies.collectionRecordBody,
  });

export const recordIncomingQuery = (ws: string, coll: string, rec: string) =>
  queryOptions({
    queryKey: queryKeys.collectionIncoming(ws, coll, rec),
    queryFn: ({ signal }) => read(collectionIncomingResultSchema, resources.recordIncoming(ws, coll, rec), signal),
    ...readPolicies.collectionIncoming,
  });

export const viewPagesQuery = (ws: string, coll: string, view: string) =>
  queryOptions({
    queryKey: queryKeys.collectionViewPages(ws, coll, view),
    queryFn: ({ signal }) => read(collectionViewPagesResultSchema, resources.viewPages(ws, coll, view), signal),
    ...readPolicies.collectionViewPages,
  });

/**
 * The titles of one relation cell's links, in one request for all of them. The ids go sorted, so that cells
 * linking the same records share one answer.
 */
export const relationTargetsQuery = (ws: string, coll: string, fieldId: string, targetIds: readonly string[]) => {
  const ids = [...targetIds].sort();
  return queryOptions({
    queryKey: queryKeys.relationTargets(ws, coll, fieldId, ids),
    queryFn: ({ signal }) =>
      read(
        collectionRelationTargetsResultSchema,
        withQuery(resources.relationTargets(ws, coll), { fieldId, ids: ids.join(",") }),
        signal,
      ),
    enabled: ids.length > 0,
    ...readPolicies.relationTargets,
  });
};

export const collectionPresenceQuery = (ws: string, coll: string) =>
  queryOptions({
    queryKey: queryKeys.collectionPresence(ws, coll),
    queryFn: async ({ signal }) =>
      (await read(collectionPresenceResultSchema, resources.collectionPresence(ws, coll), signal)).people,
    ...readPolicies.collectionPresence,
  });

/** Events asked for at each poll. */
export const COLLECTION_EVENTS_PAGE = 100;

/** One page of change events after the cursor (the latest ones and the end of the log without one). */
export function getCollectionEvents(ws: string, coll: string, cursor: string | null, signal?: AbortSignal) {
  const path = withQuery(resources.collectionEvents(ws, coll), { cursor: cursor ?? undefined, limit: COLLECTION_EVENTS_PAGE });
  return read(collectionEventsPageSchema, path, signal);
}

/* Record writes (idempotent) */

export interface RecordUpdateInput {
  generation: number;
  schemaVersion: number;
  title?: { value: string; expectedRevision: number };
  cells?: { fieldId: string; value: CollectionCellValue | null; expectedRevision: number }[];
}

export async function createRecord(ws: string, coll: string): Promise<CollectionRecord> {
  return collectionRecordSchema.parse(await idempotentWrite(resources.records(ws, coll), { method: "POST", body: {} }));
}

export async function updateRecord(ws: string, coll: string, rec: string, input: RecordUpdateInput): Promise<CollectionRecord> {
  return collectionRecordSchema.parse(await idempotentWrite(resources.record(ws, coll, rec), { method: "PATCH", body: input }));
}

export async function trashRecord(ws: string, coll: string, rec: string, generation: number): Promise<void> {
  await idempotentWrite(withQuery(resources.record(ws, coll, rec), { generation }), { method: "DELETE" });
}

export async function restoreRecord(ws: string, coll: string, rec: string, generation: number): Promise<CollectionRecord> {
  return collectionRecordSchema.parse(
    await idempotentWrite(resources.recordRestore(ws, coll, rec), { method: "POST", body: { generation } }),
  );
}

export interface RecordBodyInput {
  baseRevision: number;
  generation: number;
  /** The body's schema version as read, 1 when none was. */
  schemaVersion: number;
  html: string;
  json?: unknown;
}

export async function saveRecordBody(
  ws: string,
  coll: string,
  rec: string,
  input: RecordBodyInput,
): Promise<CollectionRecordBody> {
  const { baseRevision, generation, schemaVersion, html, json } = input;
  const payload = { format: "vindra.page.html", formatVersion: 1, schemaVersion, html, ...(json === undefined ? {} : { json }) };
  return collectionRecordBodySchema.parse(
    await idempotentWrite(resources.recordBody(ws, coll, rec), { method: "PUT", body: { baseRevision, generation, payload } }),
  );
}

export async function importCollectionCsv(ws: string, coll: string, csv: string) {
  return importCollectionCsvResultSchema.parse(
    await idempotentWrite(resources.collectionImport(ws, coll), { method: "POST", body: { csv } }),
  );
}

/* Field and view writes (never repeated) */

export interface CreateFieldInput {
  label: string;
  kind: CollectionFieldKind;
  settings?: CollectionFieldSettings;
}

export interface UpdateFieldInput {
  label?: string;
  settings?: CollectionFieldSettings;
  archived?: boolean;
  version: number;
}

export async function createField(ws: string, coll: string, input: CreateFieldInput): Promise<void> {
  await apiRequest(resources.fields(ws, coll), { method: "POST", body: input });
}

export async function updateField(ws: string, coll: string, fieldId: string, input: UpdateFieldInput): Promise<void> {
  await apiRequest(resources.field(ws, coll, fieldId), { method: "PATCH", body: input });
}

export interface CreateViewInput {
  name: string;
  layout?: CollectionViewLayout;
  config?: Partial<CollectionViewConfig>;
}

export interface UpdateViewInput {
  name?: string;
  layout?: CollectionViewLayout;
  config?: Partial<CollectionViewConfig>;
  revision: number;
}

export async function createView(ws: string, coll: string, input: CreateViewInput): Promise<CollectionViewState> {
  return collectionViewStateSchema.parse(await apiRequest(resources.views(ws, coll), { method: "POST", body: input }));
}

export async function updateView(ws: string, coll: string, viewId: string, input: UpdateViewInput): Promise<CollectionViewState> {
  return collectionViewStateSchema.parse(await apiRequest(resources.view(ws, coll, viewId), { method: "PATCH", body: input }));
}

export async function deleteView(ws: string, coll: string, viewId: string, revision: number): Promise<void> {
  await apiRequest(withQuery(resources.view(ws, coll, viewId), { revision }), { method: "DELETE" });
}

/** Tells the service the viewer is looking at the collection; the answer is not read. */
export async function announceCollectionPresenceOnce(ws: string, coll: string): Promise<void> {
  await apiRequest(resources.collectionPresence(ws, coll), { method: "POST" });
}

/** The collection (or one view of it) as a CSV file, with the name the service gives it. */
export function downloadCollectionCsv(ws: string, coll: string, viewId?: string): Promise<DownloadedFile> {
  return apiDownload(resources.collectionExport(ws, coll, viewId));
}

/* The same writes with what each does to the cache */

export const collectionMutations = {
  createRecord: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: () => createRecord(ws, coll),
      onSuccess: () => cacheEffects.recordCreated(client, ws, coll),
    }),
  updateRecord: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: ({ recordId, input }: { recordId: string; input: RecordUpdateInput }) =>
        updateRecord(ws, coll, recordId, input),
      onSuccess: (record) => cacheEffects.recordWritten(client, ws, coll, record),
    }),
  trashRecord: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: ({ recordId, generation }: { recordId: string; generation: number }) =>
        trashRecord(ws, coll, recordId, generation),
      onSuccess: () => cacheEffects.recordDeleted(client, ws, coll),
    }),
  restoreRecord: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: ({ recordId, generation }: { recordId: string; generation: number }) =>
        restoreRecord(ws, coll, recordId, generation),
      onSuccess: (record) => cacheEffects.recordRestored(client, ws, coll, record),
    }),
  saveRecordBody: (client: QueryClient, ws: string, coll: string, rec: string) =>
    mutationOptions({
      mutationFn: (input: RecordBodyInput) => saveRecordBody(ws, coll, rec, input),
      onSuccess: (body) => cacheEffects.recordBodySaved(client, ws, coll, rec, body),
    }),
  importCsv: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: (csv: string) => importCollectionCsv(ws, coll, csv),
      onSuccess: () => cacheEffects.csvImported(client, ws, coll),
    }),
  createField: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: (input: CreateFieldInput) => createField(ws, coll, input),
      onSuccess: () => cacheEffects.fieldChanged(client, ws, coll),
    }),
  updateField: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: ({ fieldId, input }: { fieldId: string; input: UpdateFieldInput }) => updateField(ws, coll, fieldId, input),
      onSuccess: () => cacheEffects.fieldChanged(client, ws, coll),
    }),
  createView: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: (input: CreateViewInput) => createView(ws, coll, input),
      onSuccess: (view) => cacheEffects.viewCreated(client, ws, coll, view),
    }),
  updateView: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: ({ viewId, input }: { viewId: string; input: UpdateViewInput }) => updateView(ws, coll, viewId, input),
      onSuccess: (view) => cacheEffects.viewUpdated(client, ws, coll, view),
    }),
  deleteView: (client: QueryClient, ws: string, coll: string) =>
    mutationOptions({
      mutationFn: ({ viewId, revision }: { viewId: string; revision: number }) => deleteView(ws, coll, viewId, revision),
      onSuccess: (_answer, { viewId }) => cacheEffects.viewDeleted(client, ws, coll, viewId),
    }),
};
