import { routePath, type Route } from "../../router.js";
import { requireEditor, workspaceAccess } from "../access.js";
import { createCollectionInputSchema } from "../contract.js";
import type { Deps } from "../deps.js";
import { createDocument } from "../documents.js";
import { ok, readInput } from "../request.js";
import { documentMetadata } from "../views.js";
import { stateOf, viewsOf } from "./state.js";
import { activityRoutes } from "./activity-routes.js";
import { collectionContext } from "./context.js";
import { csvRoutes } from "./csv-routes.js";
import { recordRoutes } from "./record-routes.js";
import { schemaRoutes } from "./schema-routes.js";

/** The collection routes of the workspace service: the picker, a new collection and its detail, and the rest by part. */
export function collectionRoutes(deps: Deps): Route[] {
  const c = collectionContext(deps);
  const { store, readableFor, open, viewState, head } = c;
  return [
    {
      method: "GET",
      path: routePath("collections"),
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
      path: routePath("collections"),
      handler: async (ctx) => {
        const a = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireEditor(a);
        const input = await readInput(ctx, createCollectionInputSchema);
        ok(ctx, documentMetadata(a, createDocument(deps, a, { ...input, kind: "collection" })), 201);
      },
    },
    {
      method: "GET",
      path: routePath("collection"),
      handler: (ctx) => {
        const opened = open(ctx);
        ok(ctx, {
          ...head(opened),
          views: viewsOf(store, opened.document.id).map(viewState),
          recordsSetAside: stateOf(store, opened.document.id).recordsSetAside ?? 0,
        });
      },
    },

    ...recordRoutes(c),
    ...schemaRoutes(c),
    ...activityRoutes(c),
    ...csvRoutes(c),
  ];
}
