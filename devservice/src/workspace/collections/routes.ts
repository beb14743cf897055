import { randomUUID } from "node:crypto";
import { HttpError, sendBody } from "../../http.js";
import type { RequestContext, Route } from "../../router.js";
import {
  canManageAccess,
  canSee,
  findDocument,
  requireDocumentEdit,
  requireEditor,
  workspaceAccess,
  type Access,
} from "../access.js";
import {
  COLLECTION_LIMITS,
  collectionEventsQuerySchema,
  collectionFieldSettingsIssues,
  collectionRecordsQuerySchema,
  collectionRelationTargetsQuerySchema,
  createCollectionFieldInputSchema,
  createCollectionInputSchema,
  createCollectionRecordInputSchema,
  createCollectionViewInputSchema,
  deleteCollectionRecordQuerySchema,
  deleteCollectionViewQuerySchema,
  importCollectionCsvInputSchema,
  isUuid,
  restoreCollectionRecordInputSchema,
  saveCollectionRecordBodyInputSchema,
  updateCollectionFieldInputSchema,
  updateCollectionRecordInputSchema,
  updateCollectionViewInputSchema,
  uuidSchema,
  type CollectionEventKind,
} from "../contract.js";
import { isoNow, type Deps } from "../deps.js";
import { createDocument } from "../documents.js";
import { IdempotentWrites, type WriteAnswer } from "../idempotency.js";
import { notifyBodyMentions } from "../mentions.js";
import { inputFrom, noContent, ok, readInput, readQuery, validate } from "../request.js";
import {
  byteSizeOf,
  memberName,
  notFound,
  forbidden,
  type StoredCollectionField,
  type StoredCollectionRecord,
  type StoredCollectionView,
  type StoredDocument,
  type StoredRecordBody,
} from "../store.js";
import { documentMetadata } from "../views.js";
import { ComputedValues, linksOf, type CollectionReadable, type StoredCell } from "./computed.js";
import { csvCell, csvText, matchColumns, parseCsv, TITLE_COLUMN, valueFromCsv } from "./csv.js";
import { readEvents, recordEvent } from "./events.js";
import { listName, matchesSearch, pageOf, viewRecords } from "./listing.js";
import { checkedCellValue, checkViewConfig, namedFieldIds, settledSettings, type SettingsInput } from "./rules.js";
import { embedsView } from "./view-pages.js";
import {
  changeState,
  collectionState,
  EMPTY_VIEW_CONFIG,
  fieldsOf,
  mergedConfig,
  recordsOf,
  stateOf,
  takePosition,
  viewsOf,
} from "./state.js";

const BASE = "/api/workspaces/{ws}/collections";
const ONE = `${BASE}/{c}`;
const RECORD = `${ONE}/records/{r}`;
const JSON_LIMIT = 1024 * 1024;
const BODY_REQUEST_LIMIT = 2 * COLLECTION_LIMITS.bodyBytes + 65_536;
const CSV_REQUEST_LIMIT = 4 * COLLECTION_LIMITS.csvBytes + 1024;
const EVENTS_PAGE_DEFAULT = 100;
const PRESENCE_TTL_MS = COLLECTION_LIMITS.presenceTtlSeconds * 1000;

/** The collection of a request, as the caller may see it. */
interface Opened {
  readonly access: Access;
  readonly document: StoredDocument;
  readonly readable: CollectionReadable;
}

const conflict = (message: string) => new HttpError(409, "VERSION_CONFLICT", message);
const schemaConflict = () =>
  new HttpError(409, "COLLECTION_SCHEMA_CONFLICT", "Os campos da coleção mudaram desde a versão informada.");

function fieldView(field: StoredCollectionField) {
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

function recordView(record: StoredCollectionRecord, values: ComputedValues) {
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

export function collectionRoutes(deps: Deps): Route[] {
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

  return [
    {
      method: "GET",
      path: BASE,
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        const readable = readableFor(access);
        const collator = new Intl.Collator("pt-BR", { sensitivity: "base", numeric: true });
        const collections = [...store.documents.values()]
          .filter((document) => readable(document.id))
          .sort((a, b) => collator.compare(a.title, b.title) || a.createdAt.localeCompare(b.createdAt))
          .map((document) => ({
            id: document.id,
            title: document.title,
            views: viewsOf(store, document.id).map((view) => ({ id: view.id, name: view.name })),
          }));
        ok(ctx, { collections });
      },
    },
    {
      method: "POST",
      path: BASE,
      handler: async (ctx) => {
        const a = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireEditor(a);
        const input = await readInput(ctx, createCollectionInputSchema);
        ok(ctx, documentMetadata(a, createDocument(deps, a, { ...input, kind: "collection" })), 201);
      },
    },
    {
      method: "GET",
      path: ONE,
      handler: (ctx) => {
        const opened = open(ctx);
        ok(ctx, { ...head(opened), views: viewsOf(store, opened.document.id).map(viewState) });
      },
    },

    /* Records */
    {
      method: "GET",
      path: `${ONE}/records`,
      handler: (ctx) => {
        const opened = open(ctx);
        const query = readQuery(ctx, collectionRecordsQuerySchema);
        const views = viewsOf(store, opened.document.id);
        const view = query.viewId === undefined ? views[0] : findView(opened, query.viewId);
        if (view === undefined) throw notFound("A coleção não tem visões.");
        const trashed = query.trashed === "true";
        const search = query.q ?? "";
        const active = activeFieldMap(opened.document.id);
        const values = new ComputedValues(store, opened.document.id, opened.readable);
        const candidates = recordsOf(store, opened.document.id).filter(
          (record) =>
            (record.deletedAt !== null) === trashed && (search === "" || matchesSearch(record, [...active.values()], search)),
        );
        // The trash lists what was thrown away whatever the view's conditions.
        const ordered = viewRecords(candidates, view, active, values, { applyFilter: !trashed });
        const list = listName([opened.document.id, view.id, trashed, search]);
        const page = pageOf(ordered, list, query.limit ?? COLLECTION_LIMITS.pageSizeDefault, query.cursor);
        ok(ctx, {
          ...head(opened),
          view: viewState(view),
          records: page.items.map((record) => recordView(record, values)),
          hasMore: page.hasMore,
          nextCursor: page.nextCursor,
        });
      },
    },
    {
      method: "POST",
      path: `${ONE}/records`,
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, JSON_LIMIT, (body) => {
          const input = inputFrom(ctx, body, createCollectionRecordInputSchema);
          const record = store.collectionRecords.put(newRecord(opened, input.title ?? ""));
          changed(opened, "record.created", record);
          return { status: 201, value: recordView(record, new ComputedValues(store, opened.document.id, opened.readable)) };
        });
      },
    },
    {
      method: "GET",
      path: RECORD,
      handler: (ctx) => {
        const opened = open(ctx);
        const record = findRecord(opened, ctx.params.r ?? "");
        const values = new ComputedValues(store, opened.document.id, opened.readable);
        ok(ctx, { ...head(opened), record: recordView(record, values) });
      },
    },
    {
      method: "PATCH",
      path: RECORD,
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, JSON_LIMIT, (body) => {
          const input = inputFrom(ctx, body, updateCollectionRecordInputSchema);
          const record = recordAt(opened, ctx, input.generation);
          if (record.deletedAt !== null) throw conflict("O registro está na lixeira.");
          if (input.schemaVersion !== stateOf(store, opened.document.id).schemaVersion) throw schemaConflict();
          const fields = fieldMap(opened.document.id);
          const cells = (input.cells ?? []).map((cell) => {
            const field = fields.get(cell.fieldId.toLowerCase());
            if (field === undefined || field.archivedAt !== null) {
              throw new HttpError(400, "INVALID_INPUT", "A célula é de um campo desconhecido ou arquivado.");
            }
            return { field, value: checkedCellValue(store, field, cell.value, opened.readable), expected: cell.expectedRevision };
          });
          if (input.title !== undefined && input.title.expectedRevision !== record.titleRevision) {
            throw conflict("O título foi alterado desde a revisão informada.");
          }
          for (const cell of cells) {
            if ((record.properties[cell.field.id]?.revision ?? 0) !== cell.expected) {
              throw conflict(`A célula "${cell.field.label}" foi alterada desde a revisão informada.`);
            }
          }
          const properties: Record<string, StoredCell> = { ...record.properties };
          for (const cell of cells) {
            const revision = cell.expected + 1;
            properties[cell.field.id] = cell.value === null ? { revision } : { value: cell.value, revision };
          }
          const next: StoredCollectionRecord = {
            ...record,
            properties,
            updatedAt: isoNow(deps),
            ...(input.title === undefined ? {} : { title: input.title.value, titleRevision: record.titleRevision + 1 }),
          };
          checkRecordSize(next);
          store.collectionRecords.put(next);
          changed(opened, "record.updated", next);
          return { status: 200, value: recordView(next, new ComputedValues(store, opened.document.id, opened.readable)) };
        });
      },
    },
    {
      method: "DELETE",
      path: RECORD,
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, JSON_LIMIT, () => {
          const query = readQuery(ctx, deleteCollectionRecordQuerySchema);
          const record = recordAt(opened, ctx, query.generation);
          if (record.deletedAt !== null) throw conflict("O registro já está na lixeira.");
          // A new lineage: writes that began before the record went to the trash cannot land on it.
          const at = isoNow(deps);
          const next = store.collectionRecords.put({
            ...record,
            generation: record.generation + 1,
            deletedAt: at,
            updatedAt: at,
          });
          changed(opened, "record.deleted", next);
          return { status: 204 };
        });
      },
    },
    {
      method: "POST",
      path: `${RECORD}/restore`,
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, JSON_LIMIT, (body) => {
          const input = inputFrom(ctx, body, restoreCollectionRecordInputSchema);
          const record = recordAt(opened, ctx, input.generation);
          if (record.deletedAt === null) throw conflict("O registro não está na lixeira.");
          const next = store.collectionRecords.put({
            ...record,
            generation: record.generation + 1,
            deletedAt: null,
            updatedAt: isoNow(deps),
          });
          changed(opened, "record.restored", next);
          return { status: 200, value: recordView(next, new ComputedValues(store, opened.document.id, opened.readable)) };
        });
      },
    },
    {
      method: "GET",
      path: `${RECORD}/incoming`,
      handler: (ctx) => {
        const opened = open(ctx);
        const record = findRecord(opened, ctx.params.r ?? "");
        const links = [];
        let hiddenSources = 0;
        const sources = [...store.documents.values()]
          .filter((d) => d.kind === "collection" && d.workspaceId === opened.access.workspace.id && d.deletedAt === null)
          .sort((a, b) => a.sortKey - b.sortKey || a.createdAt.localeCompare(b.createdAt));
        for (const source of sources) {
          const relations = fieldsOf(store, source.id).filter(
            (field) =>
              field.kind === "relation" && field.archivedAt === null && field.settings.targetCollectionId === record.collectionId,
          );
          const visible = canSee(opened.access, source);
          for (const field of relations) {
            for (const linking of recordsOf(store, source.id)) {
              if (linking.deletedAt !== null || !linksOf(linking, field.id).includes(record.id)) continue;
              if (!visible) {
                hiddenSources += 1;
                continue;
              }
              links.push({
                sourceCollectionId: source.id,
                sourceCollectionTitle: source.title,
                sourceFieldId: field.id,
                sourceFieldLabel: field.label,
                recordId: linking.id,
                recordTitle: linking.title,
              });
            }
          }
        }
        ok(ctx, { collectionId: opened.document.id, recordId: record.id, links, hiddenSources });
      },
    },
    {
      method: "GET",
      path: `${ONE}/relations/targets`,
      handler: (ctx) => {
        const opened = open(ctx);
        const query = readQuery(ctx, collectionRelationTargetsQuerySchema);
        const field = fieldMap(opened.document.id).get(query.fieldId.toLowerCase());
        if (field?.kind !== "relation") throw notFound("Campo de relação não encontrado.");
        const ids = query.ids.split(",").map((id) => validate(uuidSchema, id.trim()).toLowerCase());
        if (ids.length > COLLECTION_LIMITS.relationTargetsPageMax) {
          throw new HttpError(400, "INVALID_INPUT", `Peça até ${COLLECTION_LIMITS.relationTargetsPageMax} registros por vez.`);
        }
        const target = field.settings.targetCollectionId ?? "";
        const unavailable = !opened.readable(target);
        const targets = unavailable
          ? []
          : [...new Set(ids)].flatMap((id) => {
              const linked = store.collectionRecords.get(id);
              return linked?.collectionId === target ? [{ id: linked.id, title: linked.title }] : [];
            });
        ok(ctx, { collectionId: opened.document.id, fieldId: field.id, targets, unavailable });
      },
    },
    {
      method: "GET",
      path: `${RECORD}/body`,
      handler: (ctx) => {
        const opened = open(ctx);
        const record = findRecord(opened, ctx.params.r ?? "");
        ok(ctx, bodyView(record, bodyOf(record)));
      },
    },
    {
      method: "PUT",
      path: `${RECORD}/body`,
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, BODY_REQUEST_LIMIT, (raw) => {
          const input = inputFrom(ctx, raw, saveCollectionRecordBodyInputSchema);
          const record = recordAt(opened, ctx, input.generation);
          if (record.deletedAt !== null) throw conflict("O registro está na lixeira.");
          const body = bodyOf(record);
          if (input.baseRevision !== body.revision) {
            throw new HttpError(409, "PAGE_CONTENT_CONFLICT", "O corpo do registro mudou desde a revisão informada.");
          }
          const json = input.payload.json ?? null;
          if (byteSizeOf(input.payload.html, json) > COLLECTION_LIMITS.bodyBytes) {
            throw new HttpError(413, "CONTENT_TOO_LARGE", "O corpo do registro excede o tamanho máximo.");
          }
          const at = isoNow(deps);
          const next: StoredRecordBody = {
            recordId: record.id,
            schemaVersion: input.payload.schemaVersion,
            revision: body.revision + 1,
            html: input.payload.html,
            json,
            updatedAt: at,
            updatedBy: opened.access.user.sub,
          };
          store.recordBodies.put(next);
          notifyBodyMentions(
            store,
            opened.access,
            { documentId: opened.document.id, source: "record-body", recordId: record.id },
            body,
            next,
            at,
          );
          changed(opened, "body.saved", record);
          return { status: 200, value: bodyView(record, next) };
        });
      },
    },

    /* Fields */
    {
      method: "POST",
      path: `${ONE}/fields`,
      handler: async (ctx) => {
        const opened = openForManage(ctx);
        const input = await readInput(ctx, createCollectionFieldInputSchema);
        const existing = fieldsOf(store, opened.document.id);
        if (existing.length >= COLLECTION_LIMITS.fieldsPerCollection) {
          throw new HttpError(400, "INVALID_INPUT", `A coleção aceita até ${COLLECTION_LIMITS.fieldsPerCollection} campos.`);
        }
        const id = randomUUID();
        const settings = settledSettings(store, existing, { id, kind: input.kind }, input.settings ?? {}, opened.readable);
        const at = isoNow(deps);
        const field: StoredCollectionField = {
          id,
          collectionId: opened.document.id,
          label: input.label,
          kind: input.kind,
          settings,
          version: 1,
          position: takePosition(store, opened.document.id),
          archivedAt: null,
          createdAt: at,
          updatedAt: at,
        };
        store.collectionFields.put(field);
        schemaChanged(opened);
        ok(ctx, fieldView(field), 201);
      },
    },
    {
      method: "PATCH",
      path: `${ONE}/fields/{f}`,
      handler: async (ctx) => {
        const opened = openForManage(ctx);
        const input = await readInput(ctx, updateCollectionFieldInputSchema);
        const fields = fieldsOf(store, opened.document.id);
        const field = fields.find((entry) => entry.id === ctx.params.f?.toLowerCase());
        if (field === undefined) throw notFound("Campo não encontrado.");
        if (input.version !== field.version) throw conflict("O campo foi alterado desde a versão informada.");
        const at = isoNow(deps);
        const next = store.collectionFields.put({
          ...field,
          label: input.label ?? field.label,
          settings: input.settings === undefined ? field.settings : updatedSettings(field, input.settings, fields, opened),
          archivedAt: input.archived === undefined ? field.archivedAt : input.archived ? (field.archivedAt ?? at) : null,
          version: field.version + 1,
          updatedAt: at,
        });
        schemaChanged(opened);
        ok(ctx, fieldView(next));
      },
    },

    /* Views */
    {
      method: "POST",
      path: `${ONE}/views`,
      handler: async (ctx) => {
        const opened = openForManage(ctx);
        const input = await readInput(ctx, createCollectionViewInputSchema);
        if (viewsOf(store, opened.document.id).length >= COLLECTION_LIMITS.viewsPerCollection) {
          throw new HttpError(400, "INVALID_INPUT", `A coleção aceita até ${COLLECTION_LIMITS.viewsPerCollection} visões.`);
        }
        const config = mergedConfig(EMPTY_VIEW_CONFIG, input.config);
        checkViewConfig(config, fieldMap(opened.document.id));
        const at = isoNow(deps);
        const view: StoredCollectionView = {
          id: randomUUID(),
          collectionId: opened.document.id,
          name: input.name,
          layout: input.layout ?? "table",
          config,
          revision: 1,
          position: takePosition(store, opened.document.id),
          createdAt: at,
          updatedAt: at,
        };
        store.collectionViews.put(view);
        changed(opened, "schema.changed", null);
        ok(ctx, viewState(view), 201);
      },
    },
    {
      method: "PATCH",
      path: `${ONE}/views/{v}`,
      handler: async (ctx) => {
        const opened = openForManage(ctx);
        const input = await readInput(ctx, updateCollectionViewInputSchema);
        const view = findView(opened, ctx.params.v ?? "");
        if (input.revision !== view.revision) throw conflict("A visão foi alterada desde a revisão informada.");
        const config = mergedConfig(view.config, input.config);
        checkViewConfig(config, fieldMap(opened.document.id));
        const next: StoredCollectionView = {
          ...view,
          name: input.name ?? view.name,
          layout: input.layout ?? view.layout,
          config,
          revision: view.revision + 1,
          updatedAt: isoNow(deps),
        };
        store.collectionViews.put(next);
        changed(opened, "schema.changed", null);
        ok(ctx, viewState(next));
      },
    },
    {
      method: "DELETE",
      path: `${ONE}/views/{v}`,
      handler: (ctx) => {
        const opened = openForManage(ctx);
        const query = readQuery(ctx, deleteCollectionViewQuerySchema);
        const view = findView(opened, ctx.params.v ?? "");
        if (query.revision !== view.revision) throw conflict("A visão foi alterada desde a revisão informada.");
        if (viewsOf(store, opened.document.id).length <= 1) {
          throw new HttpError(400, "INVALID_INPUT", "A coleção precisa de ao menos uma visão.");
        }
        store.collectionViews.delete(view.id);
        changed(opened, "schema.changed", null);
        noContent(ctx);
      },
    },
    {
      method: "GET",
      path: `${ONE}/views/{v}/pages`,
      handler: (ctx) => {
        const opened = open(ctx);
        const view = findView(opened, ctx.params.v ?? "");
        const first = viewsOf(store, opened.document.id)[0]?.id === view.id;
        const pages = [...store.documents.values()]
          .filter((d) => d.kind === "page" && d.workspaceId === opened.access.workspace.id && d.deletedAt === null)
          .filter((d) => canSee(opened.access, d))
          .filter((d) => {
            const page = store.pages.get(d.id);
            return page !== undefined && embedsView(page.html, page.json, opened.document.id, view.id, first);
          })
          .sort((a, b) => a.sortKey - b.sortKey || a.createdAt.localeCompare(b.createdAt))
          .map((d) => ({ documentId: d.id, title: d.title }));
        ok(ctx, { collectionId: opened.document.id, viewId: view.id, pages });
      },
    },

    /* Change events and presence */
    {
      method: "GET",
      path: `${ONE}/events`,
      handler: (ctx) => {
        const opened = open(ctx);
        const query = readQuery(ctx, collectionEventsQuerySchema);
        const page = readEvents(store, opened.document.id, query.cursor, query.limit ?? EVENTS_PAGE_DEFAULT, deps.now());
        ok(ctx, {
          collectionId: opened.document.id,
          events: page.events.map(({ seq, kind, recordId, generation, actorId, createdAt }) => ({
            seq,
            kind,
            recordId,
            generation,
            actorId,
            createdAt,
          })),
          hasMore: page.hasMore,
          nextCursor: page.nextCursor,
        });
      },
    },
    {
      method: "GET",
      path: `${ONE}/presence`,
      handler: (ctx) => {
        const opened = open(ctx);
        const since = deps.now() - PRESENCE_TTL_MS;
        const people = store.collectionPresence
          .group(opened.document.id)
          .filter((entry) => entry.userId !== opened.access.user.sub && Date.parse(entry.lastSeenAt) >= since)
          .sort((a, b) => b.lastSeenAt.localeCompare(a.lastSeenAt))
          .slice(0, COLLECTION_LIMITS.presenceListMax)
          .map((entry) => ({
            userId: entry.userId,
            displayName: memberName(store, opened.access.workspace.id, entry.userId) ?? "Pessoa",
            lastSeenAt: entry.lastSeenAt,
          }));
        ok(ctx, { collectionId: opened.document.id, people });
      },
    },
    {
      method: "POST",
      path: `${ONE}/presence`,
      handler: (ctx) => {
        const opened = open(ctx);
        const now = deps.now();
        const userId = opened.access.user.sub;
        store.collectionPresence.deleteWhere((entry) => Date.parse(entry.lastSeenAt) < now - PRESENCE_TTL_MS);
        store.collectionPresence.put({ collectionId: opened.document.id, userId, lastSeenAt: isoNow(deps) });
        noContent(ctx);
      },
    },

    /* CSV */
    {
      method: "POST",
      path: `${ONE}/import`,
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, CSV_REQUEST_LIMIT, (body) => {
          const input = inputFrom(ctx, body, importCollectionCsvInputSchema);
          return { status: 200, value: importCsv(opened, input.csv) };
        });
      },
    },
    {
      method: "GET",
      path: `${ONE}/export.csv`,
      handler: (ctx) => {
        const opened = open(ctx);
        const viewId = ctx.url.searchParams.get("viewId");
        if (viewId !== null && !isUuid(viewId)) throw new HttpError(400, "INVALID_INPUT", "Visão inválida.");
        const view = viewId === null ? null : findView(opened, viewId);
        const active = activeFieldMap(opened.document.id);
        const visible = view?.config.visibleFieldIds;
        const columns = [...active.values()].filter(
          (field) => visible === null || visible === undefined || visible.includes(field.id),
        );
        const values = new ComputedValues(store, opened.document.id, opened.readable);
        const live = recordsOf(store, opened.document.id).filter((record) => record.deletedAt === null);
        const records = view === null ? live : viewRecords(live, view, active, values, { applyFilter: true });
        const text = csvText([
          [TITLE_COLUMN, ...columns.map((field) => field.label)],
          ...records.map((record) => [record.title, ...columns.map((field) => csvCell(field, values.value(record, field)))]),
        ]);
        sendBody(ctx.res, 200, "text/csv; charset=utf-8", text, {
          "cache-control": "no-store",
          "content-disposition": contentDisposition(opened.document.title),
        });
      },
    },
  ];

  function updatedSettings(
    field: StoredCollectionField,
    settings: SettingsInput,
    fields: readonly StoredCollectionField[],
    opened: Opened,
  ) {
    const issues = collectionFieldSettingsIssues(field.kind, settings);
    if (issues.length > 0) {
      throw new HttpError(400, "INVALID_INPUT", issues[0] ?? "", {
        issues: issues.map((message) => ({ path: "settings", message })),
      });
    }
    if (
      field.kind === "relation" &&
      (settings.targetCollectionId?.toLowerCase() !== field.settings.targetCollectionId ||
        (settings.cardinality ?? "many") !== field.settings.cardinality)
    ) {
      throw new HttpError(400, "INVALID_INPUT", "O destino e a cardinalidade de uma relação não mudam depois de criados.");
    }
    return settledSettings(store, fields, field, settings, opened.readable);
  }

  /** Creates a record per usable row; a row that does not fit is reported with its line number and skipped. */
  function importCsv(opened: Opened, csv: string) {
    const [header, ...rows] = parseCsv(csv);
    if (header === undefined) throw new HttpError(400, "INVALID_INPUT", "O arquivo não tem linha de cabeçalho.");
    const active = [...activeFieldMap(opened.document.id).values()];
    const columns = matchColumns(header, active);
    if (columns.unknown.length > 0) {
      throw new HttpError(400, "INVALID_INPUT", `Colunas sem campo correspondente: ${columns.unknown.join(", ")}.`);
    }
    const filled = rows
      .map((cells, index) => ({ cells, line: index + 2 }))
      .filter(({ cells }) => cells.some((cell) => cell.trim() !== ""));
    if (filled.length > COLLECTION_LIMITS.importRows) {
      throw new HttpError(400, "INVALID_INPUT", `Importe até ${COLLECTION_LIMITS.importRows} linhas por vez.`);
    }
    const rejected: { row: number; message: string }[] = [];
    let created = 0;
    for (const { cells, line } of filled) {
      try {
        const title = columns.title === null ? "" : (cells[columns.title] ?? "").trim();
        if (title.length > COLLECTION_LIMITS.titleChars) {
          throw new HttpError(400, "INVALID_INPUT", `O título passa de ${COLLECTION_LIMITS.titleChars} caracteres.`);
        }
        const properties: Record<string, StoredCell> = {};
        for (const [index, field] of columns.fields) {
          const text = cells[index] ?? "";
          if (text.trim() === "" || field.kind === "formula" || field.kind === "rollup") continue;
          const value = valueFromCsv(field, text);
          if (value === null || (typeof value === "string" && value.length > COLLECTION_LIMITS.textChars)) {
            throw new HttpError(400, "INVALID_INPUT", `Valor inválido para o campo "${field.label}".`);
          }
          const checked = checkedCellValue(store, field, value, opened.readable);
          if (checked !== null) properties[field.id] = { value: checked, revision: 1 };
        }
        const record = newRecord(opened, title, properties);
        checkRecordSize(record);
        store.collectionRecords.put(record);
        changed(opened, "record.created", record);
        created += 1;
      } catch (error) {
        if (!(error instanceof HttpError)) throw error;
        rejected.push({ row: line, message: error.message });
      }
    }
    return { created, totalRows: filled.length, rejected };
  }
}

/** The file name of an export: the collection's title with anything unsafe in a header replaced. */
function contentDisposition(title: string): string {
  const name = `${title.trim() || "colecao"}.csv`;
  const ascii = name
    .normalize("NFD")
    .replace(/\p{Diacritic}/gu, "")
    .replace(/[^\x20-\x7e]|["\\]/g, "_");
  return `attachment; filename="${ascii}"; filename*=UTF-8''${encodeURIComponent(name)}`;
}
