import { randomBytes } from "node:crypto";
import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import { canEdit, effectivePermission, findDocument, workspaceAccess, type Access } from "./access.js";
import { isoNow, type Deps } from "./deps.js";
import { ok } from "./request.js";
import { forbidden, type StoredDocument, type WorkspaceStore } from "./store.js";

/** Pages and boards can be published; members who edit a document may publish it. */
function publicationState(store: WorkspaceStore, access: Access, document: StoredDocument) {
  const eligible = document.kind !== "collection";
  const canPublish =
    eligible && access.guestDocuments === undefined && canEdit(access) && effectivePermission(access, document) === "edit";
  const publication = store.publications.get(document.id);
  return {
    eligible,
    canPublish,
    publication: publication === undefined ? null : { token: publication.token, publishedAt: publication.publishedAt },
  };
}

/** Publication of a document to the open web under a secret token. */
export function publicationRoutes(deps: Deps): Route[] {
  const { store } = deps;
  const path = routePath("documentPublication");
  const target = (ctx: Parameters<Route["handler"]>[0]) => {
    const a = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
    return { a, document: findDocument(store, a, ctx.params.doc ?? "") };
  };
  const requirePublisher = (a: Access, document: StoredDocument) => {
    const state = publicationState(store, a, document);
    if (!state.eligible) throw new HttpError(400, "INVALID_INPUT", "Este documento não pode ser publicado.");
    if (!state.canPublish) throw forbidden();
  };

  return [
    {
      method: "GET",
      path,
      handler: (ctx) => {
        const { a, document } = target(ctx);
        ok(ctx, publicationState(store, a, document));
      },
    },
    {
      method: "POST",
      path,
      handler: (ctx) => {
        const { a, document } = target(ctx);
        requirePublisher(a, document);
        if (!store.publications.has(document.id)) {
          store.publications.set(document.id, {
            documentId: document.id,
            token: randomBytes(24).toString("base64url"),
            publishedAt: isoNow(deps),
          });
        }
        ok(ctx, publicationState(store, a, document));
      },
    },
    {
      method: "DELETE",
      path,
      handler: (ctx) => {
        const { a, document } = target(ctx);
        requirePublisher(a, document);
        store.publications.delete(document.id);
        ok(ctx, publicationState(store, a, document));
      },
    },
  ];
}
