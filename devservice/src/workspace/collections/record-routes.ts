import { HttpError } from "../../http.js";
import { routePath, type Route } from "../../router.js";
import { canSee } from "../access.js";
import {
  COLLECTION_LIMITS,
  collectionRecordsQuerySchema,
  collectionRelationTargetsQuerySchema,
  createCollectionRecordInputSchema,
  deleteCollectionRecordQuerySchema,
  restoreCollectionRecordInputSchema,
  saveCollectionRecordBodyInputSchema,
  updateCollectionRecordInputSchema,
  uuidSchema,
} from "../contract.js";
import { isoNow } from "../deps.js";
import { notifyBodyMentions } from "../mentions.js";
import { inputFrom, ok, readQuery, validate } from "../request.js";
import { byteSizeOf, notFound, type StoredCollectionRecord, type StoredRecordBody } from "../store.js";
import { ComputedValues, linksOf, type StoredCell } from "./computed.js";
import { listName, matchesSearch, pageOf, viewRecords } from "./listing.js";
import { checkedCellValue } from "./rules.js";
import { fieldsOf, recordsOf, stateOf, viewsOf } from "./state.js";
import { JSON_LIMIT, conflict, recordView, type CollectionContext } from "./context.js";

const BODY_REQUEST_LIMIT = 2 * COLLECTION_LIMITS.bodyBytes + 65_536;
const schemaConflict = () =>
  new HttpError(409, "COLLECTION_SCHEMA_CONFLICT", "Os campos da coleção mudaram desde a versão informada.");

/** Records: pages, one record, writes under the revision rule, trash, incoming links, relation targets, bodies. */
export function recordRoutes(c: CollectionContext): Route[] {
  const {
    deps,
    store,
    open,
    openForEdit,
    fieldMap,
    activeFieldMap,
    viewState,
    head,
    changed,
    findRecord,
    findView,
    checkRecordSize,
    newRecord,
    recordAt,
    bodyOf,
    bodyView,
    idempotent,
  } = c;
  return [
    {
      method: "GET",
      path: routePath("records"),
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
        const unfiltered = query.unfiltered === "true";
        // The trash lists what was thrown away whatever the view's conditions.
        const ordered = unfiltered ? candidates : viewRecords(candidates, view, active, values, { applyFilter: !trashed });
        const list = listName([opened.document.id, view.id, trashed, search, unfiltered]);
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
      path: routePath("records"),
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
      path: routePath("record"),
      handler: (ctx) => {
        const opened = open(ctx);
        const record = findRecord(opened, ctx.params.r ?? "");
        const values = new ComputedValues(store, opened.document.id, opened.readable);
        ok(ctx, { ...head(opened), record: recordView(record, values) });
      },
    },
    {
      method: "PATCH",
      path: routePath("record"),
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
      path: routePath("record"),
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
      path: routePath("recordRestore"),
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
      path: routePath("recordIncoming"),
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
      path: routePath("relationTargets"),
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
      path: routePath("recordBody"),
      handler: (ctx) => {
        const opened = open(ctx);
        const record = findRecord(opened, ctx.params.r ?? "");
        ok(ctx, bodyView(record, bodyOf(record)));
      },
    },
    {
      method: "PUT",
      path: routePath("recordBody"),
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
  ];
}
