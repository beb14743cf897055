import { randomUUID } from "node:crypto";
import { HttpError } from "../../http.js";
import { routePath, type Route } from "../../router.js";
import { canSee } from "../access.js";
import {
  COLLECTION_LIMITS,
  collectionFieldSettingsIssues,
  createCollectionFieldInputSchema,
  createCollectionViewInputSchema,
  deleteCollectionViewQuerySchema,
  updateCollectionFieldInputSchema,
  updateCollectionViewInputSchema,
} from "../contract.js";
import { isoNow } from "../deps.js";
import { noContent, ok, readInput, readQuery } from "../request.js";
import { notFound, type StoredCollectionField, type StoredCollectionView } from "../store.js";
import { checkViewConfig, settledSettings, type SettingsInput } from "./rules.js";
import { embedsView } from "./view-pages.js";
import { EMPTY_VIEW_CONFIG, fieldsOf, mergedConfig, takePosition, viewsOf } from "./state.js";
import { conflict, fieldView, type CollectionContext, type Opened } from "./context.js";

/** Fields and views: what the collection's records are and how they are shown. */
export function schemaRoutes(c: CollectionContext): Route[] {
  const { deps, store, open, openForManage, fieldMap, viewState, changed, schemaChanged, findView } = c;
  return [
    {
      method: "POST",
      path: routePath("fields"),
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
      path: routePath("field"),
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

    {
      method: "POST",
      path: routePath("views"),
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
      path: routePath("view"),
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
      path: routePath("view"),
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
      path: routePath("viewPages"),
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
}
