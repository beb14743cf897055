import type { Route } from "../router.js";
import { createCollectionInputSchema } from "@vindra/contract/content";
import { requireEditor, workspaceAccess } from "./access.js";
import type { Deps } from "./deps.js";
import { checkParent, childrenOf, newDocument } from "./documents.js";
import { keyAtEnd } from "./ordering.js";
import { ok, readInput } from "./request.js";
import { documentMetadata } from "./views.js";

/** Creating a collection: a document of kind collection placed like any new document. */
export function collectionRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "POST",
      path: "/api/workspaces/{ws}/collections",
      handler: async (ctx) => {
        const a = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireEditor(a);
        const input = await readInput(ctx, createCollectionInputSchema);
        const parentId = input.parentId ?? null;
        checkParent(store, a, parentId);
        const parentVisibility = parentId === null ? undefined : store.documents.get(parentId)?.visibility;
        const document = newDocument(deps, a, {
          kind: "collection",
          title: input.title,
          parentId,
          sortKey: keyAtEnd(childrenOf(store, a.workspace.id, parentId)),
          visibility: input.visibility ?? parentVisibility ?? "workspace",
        });
        ok(ctx, documentMetadata(a, document), 201);
      },
    },
  ];
}
