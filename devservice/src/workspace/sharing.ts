import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import { canManageAccess, canSee, effectivePermission, findDocument, workspaceAccess, type Access } from "./access.js";
import { updateDocumentAccessInputSchema } from "./contract.js";
import { recordAclEvent } from "./acl.js";
import { isoNow, type Deps } from "./deps.js";
import { ok, readInput } from "./request.js";
import { displayName, forbidden, type StoredDocument, type WorkspaceStore } from "./store.js";
import { documentMetadata } from "./views.js";

/** What the caller holds on the page above, which this one passes on; none at the root. */
function parentPermission(store: WorkspaceStore, access: Access, document: StoredDocument) {
  if (access.guestDocuments !== undefined) return access.guestDocuments.get(document.id)?.inherited ?? null;
  const parent = document.parentId === null ? undefined : store.documents.get(document.parentId);
  return parent === undefined || parent.deletedAt !== null || !canSee(access, parent)
    ? null
    : effectivePermission(access, parent);
}

function accessRecord(store: WorkspaceStore, access: Access, document: StoredDocument) {
  return {
    documentId: document.id,
    visibility: document.visibility,
    aclVersion: document.aclVersion,
    effectivePermission: effectivePermission(access, document),
    inheritedPermission: parentPermission(store, access, document),
    canManage: canManageAccess(access, document),
    grants: (document.grants ?? []).map((grant) => ({ ...grant, displayName: displayName(grant.userId) })),
  };
}

/**
 * Grants go to active members of the workspace, or stay with people outside it who already hold one on the
 * document (they came in through a document invitation).
 */
function checkGrantees(store: WorkspaceStore, document: StoredDocument, userIds: readonly string[]): void {
  const unknown = userIds.find(
    (userId) =>
      !store.memberships.some((m) => m.workspaceId === document.workspaceId && m.userId === userId && m.status === "active") &&
      !(document.grants ?? []).some((grant) => grant.userId === userId),
  );
  if (unknown !== undefined)
    throw new HttpError(404, "USER_NOT_FOUND", "Pessoa não encontrada neste espaço.", { userId: unknown });
}

/** The page bodies that mention a document's address or id, as the links into it. */
function linksTo(store: WorkspaceStore, access: Access, target: StoredDocument) {
  const needle = target.id.toLowerCase();
  return [...store.documents.values()]
    .filter((d) => d.workspaceId === target.workspaceId && d.id !== target.id && d.deletedAt === null && canSee(access, d))
    .flatMap((d) => {
      const page = store.pages.get(d.id);
      if (page === undefined || page.revision === 0) return [];
      const text = `${page.html}\n${page.json === null ? "" : JSON.stringify(page.json)}`.toLowerCase();
      return text.includes(needle)
        ? [{ document: documentMetadata(access, d), createdAt: page.updatedAt ?? d.updatedAt, anchor: null }]
        : [];
    });
}

/** A document's access rules and grants, and the pages that link to it. */
export function sharingRoutes(deps: Deps): Route[] {
  const { store } = deps;
  const access = (ctx: Parameters<Route["handler"]>[0]) => workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");

  return [
    {
      method: "GET",
      path: routePath("documentAccess"),
      handler: (ctx) => {
        const a = access(ctx);
        ok(ctx, accessRecord(store, a, findDocument(store, a, ctx.params.doc ?? "")));
      },
    },
    {
      method: "PUT",
      path: routePath("documentAccess"),
      handler: async (ctx) => {
        const a = access(ctx);
        const input = await readInput(ctx, updateDocumentAccessInputSchema);
        const document = findDocument(store, a, ctx.params.doc ?? "");
        if (!canManageAccess(a, document)) throw forbidden();
        if (input.aclVersion !== document.aclVersion) {
          throw new HttpError(409, "ACL_VERSION_CONFLICT", "As permissões mudaram desde a versão informada.");
        }
        const grants = input.grants.map((grant) => ({ userId: grant.userId.toLowerCase(), permission: grant.permission }));
        checkGrantees(
          store,
          document,
          grants.map((grant) => grant.userId),
        );
        const updated = store.documents.put({
          ...document,
          visibility: input.visibility,
          grants,
          aclVersion: document.aclVersion + 1,
          updatedAt: isoNow(deps),
        });
        recordAclEvent(deps, a, updated, "access.updated", { visibility: input.visibility, grants: grants.length });
        ok(ctx, accessRecord(store, a, updated));
      },
    },
    {
      method: "GET",
      path: routePath("documentBacklinks"),
      handler: (ctx) => {
        const a = access(ctx);
        const document = findDocument(store, a, ctx.params.doc ?? "");
        ok(ctx, { documentId: document.id, backlinks: linksTo(store, a, document) });
      },
    },
  ];
}
