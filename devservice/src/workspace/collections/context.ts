import { randomUUID } from "node:crypto";
import { HttpError } from "../../http.js";
import type { RequestContext } from "../../router.js";
import { canManageAccess, canSee, findDocument, requireDocumentEdit, workspaceAccess, type Access } from "../access.js";
import { COLLECTION_LIMITS, type CollectionEventKind } from "../contract.js";
import { isoNow, type Deps } from "../deps.js";
import { IdempotentWrites, type WriteAnswer } from "../idempotency.js";
import {
  byteSizeOf,
  notFound,
  forbidden,
  type StoredCollectionField,
  type StoredCollectionRecord,
  type StoredCollectionView,
  type StoredDocument,
  type StoredRecordBody,
} from "../store.js";
import { ComputedValues, type CollectionReadable } from "./computed.js";
import { recordEvent } from "./events.js";
import { namedFieldIds } from "./rules.js";
import { changeState, collectionState, fieldsOf, recordsOf, stateOf, takePosition } from "./state.js";

/*
 * What every collection route shares: opening the collection of a request with the caller's rights, the answers'
 * forms, the change events a write leaves, and idempotent record writes.
 */

export const JSON_LIMIT = 1024 * 1024;

/** The collection of a request, as the caller may see it. */
export interface Opened {
  readonly access: Access;
  readonly document: StoredDocument;
  readonly readable: CollectionReadable;
}

export const conflict = (message: string) => new HttpError(409, "VERSION_CONFLICT", message);

export function fieldView(field: StoredCollectionField) {
  return {
    id: field.id,
    collectionId: field.collectionId,
    label: field.label,
    kind: field.kind,
    settings: field.settings,
    version: field.version,
    archivedAt: field.archivedAt,
    createdAt: field.createdAt,
    updatedAt: field.updatedAt,
  };
}

export function recordView(record: StoredCollectionRecord, values: ComputedValues) {
  return {
    id: record.id,
    collectionId: record.collectionId,
    title: record.title,
    titleRevision: record.titleRevision,
    properties: values.properties(record),
    generation: record.generation,
    sortKey: record.sortKey,
    createdAt: record.createdAt,
    updatedAt: record.updatedAt,
    deletedAt: record.deletedAt,
  };
}

export function collectionContext(deps: Deps) {
  const { store } = deps;
  const writes = new IdempotentWrites(deps);

  function readableFor(access: Access): CollectionReadable {
    return (collectionId) => {
      const document = store.documents.get(collectionId.toLowerCase());
      return (
        document !== undefined &&
        document.kind === "collection" &&
        document.workspaceId === access.workspace.id &&
        document.deletedAt === null &&
        canSee(access, document)
      );
    };
  }

  function open(ctx: RequestContext): Opened {
    const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
    const document = findDocument(store, access, ctx.params.c ?? "");
    if (document.kind !== "collection") throw notFound("Este documento não é uma coleção.");
    collectionState(store, document, isoNow(deps));
    return { access, document, readable: readableFor(access) };
  }

  /** Records are written by people who may edit the document. */
  function openForEdit(ctx: RequestContext): Opened {
    const opened = open(ctx);
    requireDocumentEdit(opened.access, opened.document);
    return opened;
  }

  /** Fields and views are changed by people who may edit the collection and manage its access. */
  function openForManage(ctx: RequestContext): Opened {
    const opened = openForEdit(ctx);
    if (!canManageAccess(opened.access, opened.document)) throw forbidden("Apenas quem gerencia a coleção pode fazer isso.");
    return opened;
  }

  const fieldMap = (collectionId: string) => new Map(fieldsOf(store, collectionId).map((field) => [field.id, field]));
  const activeFieldMap = (collectionId: string) =>
    new Map(fieldsOf(store, collectionId).flatMap((field) => (field.archivedAt === null ? [[field.id, field] as const] : [])));

  function viewState(view: StoredCollectionView) {
    const fields = fieldMap(view.collectionId);
    const invalidFieldIds = namedFieldIds(view.config).filter((id) => fields.get(id)?.archivedAt !== null);
    return {
      id: view.id,
      collectionId: view.collectionId,
      name: view.name,
      layout: view.layout,
      config: view.config,
      revision: view.revision,
      createdAt: view.createdAt,
      updatedAt: view.updatedAt,
      invalidFieldIds,
    };
  }

  function head(opened: Opened) {
    return {
      collectionId: opened.document.id,
      schemaVersion: stateOf(store, opened.document.id).schemaVersion,
      fields: fieldsOf(store, opened.document.id).map(fieldView),
    };
  }

  function changed(opened: Opened, kind: CollectionEventKind, record: StoredCollectionRecord | null): void {
    const at = isoNow(deps);
    recordEvent(
      store,
      opened.document.id,
      { kind, recordId: record?.id ?? null, generation: record?.generation ?? null, actorId: opened.access.user.sub, at },
      deps.now(),
    );
    store.documents.update(opened.document.id, (document) => ({ ...document, updatedAt: at }));
  }

  function schemaChanged(opened: Opened): void {
    changeState(store, opened.document.id, (state) => ({ ...state, schemaVersion: state.schemaVersion + 1 }));
    changed(opened, "schema.changed", null);
  }

  function findRecord(opened: Opened, recordId: string): StoredCollectionRecord {
    const record = store.collectionRecords.get(recordId.toLowerCase());
    if (record === undefined || record.collectionId !== opened.document.id) throw notFound("Registro não encontrado.");
    return record;
  }

  function findView(opened: Opened, viewId: string): StoredCollectionView {
    const view = store.collectionViews.get(viewId.toLowerCase());
    if (view === undefined || view.collectionId !== opened.document.id) throw notFound("Visão não encontrada.");
    return view;
  }

  function checkRecordSize(record: StoredCollectionRecord): void {
    if (Buffer.byteLength(JSON.stringify(record)) > COLLECTION_LIMITS.recordBytes) {
      throw new HttpError(413, "CONTENT_TOO_LARGE", "O registro excede o tamanho máximo.");
    }
  }

  function newRecord(
    opened: Opened,
    title: string,
    properties: StoredCollectionRecord["properties"] = {},
  ): StoredCollectionRecord {
    const live = recordsOf(store, opened.document.id).length;
    if (live >= COLLECTION_LIMITS.recordsPerCollection) {
      throw new HttpError(400, "INVALID_INPUT", `A coleção aceita até ${COLLECTION_LIMITS.recordsPerCollection} registros.`);
    }
    const at = isoNow(deps);
    return {
      id: randomUUID(),
      collectionId: opened.document.id,
      title,
      titleRevision: 1,
      properties,
      generation: 1,
      sortKey: takePosition(store, opened.document.id),
      createdBy: opened.access.user.sub,
      createdAt: at,
      updatedAt: at,
      deletedAt: null,
    };
  }

  /** A write that names the record's generation: the record of that lineage, or a conflict. */
  function recordAt(opened: Opened, ctx: RequestContext, generation: number): StoredCollectionRecord {
    const record = findRecord(opened, ctx.params.r ?? "");
    if (record.generation !== generation) throw conflict("O registro mudou desde a geração informada.");
    return record;
  }

  function bodyOf(record: StoredCollectionRecord): StoredRecordBody {
    return (
      store.recordBodies.get(record.id) ?? {
        recordId: record.id,
        schemaVersion: 1,
        revision: 0,
        html: "",
        json: null,
        updatedAt: null,
        updatedBy: null,
      }
    );
  }

  const bodyView = (record: StoredCollectionRecord, body: StoredRecordBody) => ({
    recordId: record.id,
    generation: record.generation,
    schemaVersion: body.schemaVersion,
    revision: body.revision,
    html: body.html,
    json: body.json ?? null,
    byteSize: byteSizeOf(body.html, body.json),
    updatedAt: body.updatedAt,
    updatedBy: body.updatedBy,
  });

  /** Runs a record write under the request's idempotency key. */
  const idempotent = (ctx: RequestContext, opened: Opened, limit: number, write: (body: Buffer) => WriteAnswer) =>
    writes.run(ctx, opened.access.user, limit, write);

  return {
    deps,
    store,
    readableFor,
    open,
    openForEdit,
    openForManage,
    fieldMap,
    activeFieldMap,
    viewState,
    head,
    changed,
    schemaChanged,
    findRecord,
    findView,
    checkRecordSize,
    newRecord,
    recordAt,
    bodyOf,
    bodyView,
    idempotent,
  };
}

export type CollectionContext = ReturnType<typeof collectionContext>;
