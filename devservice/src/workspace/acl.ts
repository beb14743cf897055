import { randomUUID } from "node:crypto";
import { routePath, type Route } from "../router.js";
import { canManageAccess, findDocument, workspaceAccess, type Access } from "./access.js";
import { isoNow, type Deps } from "./deps.js";
import { ok } from "./request.js";
import { displayName, forbidden, type StoredAclEvent, type StoredDocument, type WorkspaceStore } from "./store.js";

/** Notes a change of a document's access rules in its history. */
export function recordAclEvent(
  deps: Deps,
  access: Access,
  document: StoredDocument,
  action: StoredAclEvent["action"],
  detail: unknown,
): void {
  deps.store.aclEvents.put({
    id: randomUUID(),
    workspaceId: document.workspaceId,
    documentId: document.id,
    actorId: access.user.sub,
    action,
    detail,
    createdAt: isoNow(deps),
  });
}

/** The documents of a workspace on which a user holds an explicit grant, trashed ones included. */
export function grantedDocuments(store: WorkspaceStore, workspaceId: string, userId: string): StoredDocument[] {
  return [...store.documents.values()]
    .filter((d) => d.workspaceId === workspaceId && d.grants?.some((grant) => grant.userId === userId))
    .sort((a, b) => a.sortKey - b.sortKey || a.createdAt.localeCompare(b.createdAt));
}

/** Takes a person's explicit grants away from every document of the workspace, each change in its history. */
export function revokeGrants(deps: Deps, access: Access, userId: string): void {
  for (const document of grantedDocuments(deps.store, access.workspace.id, userId)) {
    const revoked = deps.store.documents.put({
      ...document,
      grants: (document.grants ?? []).filter((grant) => grant.userId !== userId),
      aclVersion: document.aclVersion + 1,
      updatedAt: isoNow(deps),
    });
    recordAclEvent(deps, access, revoked, "grants.revoked", { userId });
  }
}

/** Everything kept about a workspace's access: invitations, history and publications. */
export function forgetWorkspaceAccess(store: WorkspaceStore, workspaceId: string, documentIds: readonly string[]): void {
  store.workspaceInvites.deleteWhere((invite) => invite.workspaceId === workspaceId);
  store.documentInvites.deleteWhere((invite) => invite.workspaceId === workspaceId);
  store.aclEvents.deleteWhere((event) => event.workspaceId === workspaceId);
  for (const id of documentIds) store.publications.delete(id);
}

/** A document's access history, newest first, for the people who manage its access. */
export function aclRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "GET",
      path: routePath("documentAclEvents"),
      handler: (ctx) => {
        const a = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        const document = findDocument(store, a, ctx.params.doc ?? "");
        if (!canManageAccess(a, document)) throw forbidden();
        const events = store.aclEvents
          .filter((event) => event.documentId === document.id)
          .map(({ workspaceId: _workspace, ...event }) => ({ ...event, actorName: displayName(event.actorId) }))
          .reverse();
        ok(ctx, { documentId: document.id, events });
      },
    },
  ];
}
