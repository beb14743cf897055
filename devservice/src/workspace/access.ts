import { HttpError } from "../http.js";
import type { DevUser } from "../users.js";
import type { DocumentPermission } from "./contract.js";
import { displayName, forbidden, notFound, type Membership, type StoredDocument, type Workspace, type WorkspaceStore } from "./store.js";

export interface Access {
  readonly workspace: Workspace;
  readonly membership: Membership;
  readonly user: DevUser;
}

/** The caller's standing in a workspace; a workspace they do not belong to does not exist for them. */
export function workspaceAccess(store: WorkspaceStore, user: DevUser, rawWorkspaceId: string): Access {
  const workspaceId = rawWorkspaceId.toLowerCase();
  const workspace = store.workspaces.get(workspaceId);
  const membership = store.memberships.find(
    (m) => m.workspaceId === workspaceId && m.userId === user.sub && m.status === "active",
  );
  if (workspace === undefined || membership === undefined) throw notFound("Espaço não encontrado.");
  return { workspace, membership, user };
}

export const canEdit = (access: Access): boolean => access.membership.role !== "viewer";
export const isOwner = (access: Access): boolean => access.membership.role === "owner";

export function requireEditor(access: Access): void {
  if (!canEdit(access)) throw forbidden();
}

export function requireOwner(access: Access): void {
  if (!isOwner(access)) throw forbidden("Apenas proprietários podem fazer isso.");
}

/** Restricted documents are their creator's, the owners' and the people granted them; the rest is everyone's. */
export function canSee(access: Access, document: StoredDocument): boolean {
  return (
    document.visibility === "workspace" ||
    document.createdBy === access.user.sub ||
    isOwner(access) ||
    grantOf(access, document) !== undefined
  );
}

function grantOf(access: Access, document: StoredDocument) {
  return document.grants?.find((grant) => grant.userId === access.user.sub);
}

/** What the role gives on a document open to the whole workspace (or to its creator). */
export function inheritedPermission(access: Access, document: StoredDocument): DocumentPermission | null {
  if (document.visibility !== "workspace" && document.createdBy !== access.user.sub && !isOwner(access)) return null;
  return canEdit(access) ? "edit" : "view";
}

/** The caller's permission on a document: owners edit everything; a grant never lifts a viewer above view. */
export function effectivePermission(access: Access, document: StoredDocument): DocumentPermission | null {
  if (isOwner(access)) return "edit";
  const inherited = inheritedPermission(access, document);
  const granted = grantOf(access, document)?.permission ?? null;
  if (inherited === "edit" || (granted === "edit" && canEdit(access))) return "edit";
  return inherited ?? (granted === null ? null : "view");
}

/** Changes to a document need the edit permission on it, not only an editing role. */
export function requireDocumentEdit(access: Access, document: StoredDocument): void {
  if (effectivePermission(access, document) !== "edit") throw forbidden();
}

/** Who may change a document's access: owners, and its creator while an editor. */
export function canManageAccess(access: Access, document: StoredDocument): boolean {
  return isOwner(access) || (document.createdBy === access.user.sub && canEdit(access));
}

/** A document of the workspace the caller may see; `trashed` says whether one in the trash counts. */
export function findDocument(
  store: WorkspaceStore,
  access: Access,
  documentId: string,
  trashed: "live" | "trashed" | "any" = "live",
): StoredDocument {
  const document = store.documents.get(documentId.toLowerCase());
  if (document === undefined || document.workspaceId !== access.workspace.id || !canSee(access, document)) {
    throw notFound("Documento não encontrado.");
  }
  const inTrash = document.deletedAt !== null;
  if ((trashed === "live" && inTrash) || (trashed === "trashed" && !inTrash)) {
    throw notFound(inTrash ? "O documento está na lixeira." : "O documento não está na lixeira.");
  }
  return document;
}

export function activeOwners(store: WorkspaceStore, workspaceId: string): Membership[] {
  return store.memberships.filter((m) => m.workspaceId === workspaceId && m.role === "owner" && m.status === "active");
}

export function ownerName(store: WorkspaceStore, workspaceId: string): string {
  const owner = activeOwners(store, workspaceId).sort((a, b) => a.createdAt.localeCompare(b.createdAt))[0];
  return owner === undefined ? "" : displayName(owner.userId);
}

export function versionConflict(): HttpError {
  return new HttpError(409, "VERSION_CONFLICT", "O documento foi alterado desde a versão informada.");
}
