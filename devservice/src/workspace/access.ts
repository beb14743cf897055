import { HttpError } from "../http.js";
import type { DevUser } from "../users.js";
import { roleCanEdit, type DocumentPermission } from "./contract.js";
import {
  displayName,
  forbidden,
  notFound,
  type Membership,
  type StoredDocument,
  type Workspace,
  type WorkspaceStore,
} from "./store.js";

export interface Access {
  readonly workspace: Workspace;
  readonly membership: Membership;
  readonly user: DevUser;
  /**
   * Set for a guest, someone outside the workspace who was given single documents: what they may open, by
   * document id. A guest stands as a viewer otherwise.
   */
  readonly guestDocuments?: ReadonlyMap<string, GuestReach>;
}

export interface GuestReach {
  /** The grant nearest to the document, its own first, then its ancestors'. */
  readonly permission: DocumentPermission;
  /** The grant of the nearest ancestor, when any. */
  readonly inherited: DocumentPermission | null;
}

/** A grant reaches the document it is on and every live document below it. */
export function guestReach(store: WorkspaceStore, workspaceId: string, userId: string): Map<string, GuestReach> {
  const reach = new Map<string, GuestReach>();
  const grantOn = (document: StoredDocument | undefined) =>
    document?.grants?.find((grant) => grant.userId === userId)?.permission ?? null;
  for (const document of store.documents.values()) {
    if (document.workspaceId !== workspaceId || document.deletedAt !== null) continue;
    let inherited: DocumentPermission | null = null;
    const seen = new Set<string>([document.id]);
    for (let at = document.parentId; at !== null && !seen.has(at); at = store.documents.get(at)?.parentId ?? null) {
      seen.add(at);
      inherited = grantOn(store.documents.get(at));
      if (inherited !== null) break;
    }
    const permission = grantOn(document) ?? inherited;
    if (permission !== null) reach.set(document.id, { permission, inherited });
  }
  return reach;
}

/** Workspaces where a user is no member but holds a grant on some live document. */
export function guestWorkspaceIds(store: WorkspaceStore, userId: string): string[] {
  const ids = new Set<string>();
  for (const document of store.documents.values()) {
    if (document.deletedAt === null && document.grants?.some((grant) => grant.userId === userId)) ids.add(document.workspaceId);
  }
  return [...ids].filter(
    (workspaceId) =>
      !store.memberships.some((m) => m.workspaceId === workspaceId && m.userId === userId && m.status === "active"),
  );
}

/** The caller's standing in a workspace; a workspace they neither belong to nor hold documents of does not exist for them. */
export function workspaceAccess(store: WorkspaceStore, user: DevUser, rawWorkspaceId: string): Access {
  const workspaceId = rawWorkspaceId.toLowerCase();
  const workspace = store.workspaces.get(workspaceId);
  if (workspace === undefined) throw notFound("Espaço não encontrado.");
  const membership = store.memberships.find(
    (m) => m.workspaceId === workspaceId && m.userId === user.sub && m.status === "active",
  );
  if (membership !== undefined) return { workspace, membership, user };
  const guestDocuments = guestReach(store, workspaceId, user.sub);
  if (guestDocuments.size === 0) throw notFound("Espaço não encontrado.");
  const standing: Membership = {
    workspaceId,
    userId: user.sub,
    role: "viewer",
    status: "active",
    createdAt: workspace.createdAt,
  };
  return { workspace, membership: standing, user, guestDocuments };
}

export const canEdit = (access: Access): boolean => roleCanEdit(access.membership.role);
export const isOwner = (access: Access): boolean => access.membership.role === "owner";

export function requireEditor(access: Access): void {
  if (!canEdit(access)) throw forbidden();
}

export function requireOwner(access: Access): void {
  if (!isOwner(access)) throw forbidden("Apenas proprietários podem fazer isso.");
}

/** Restricted documents are their creator's, the owners' and the people granted them; the rest is everyone's. */
export function canSee(access: Access, document: StoredDocument): boolean {
  if (access.guestDocuments !== undefined) return access.guestDocuments.has(document.id);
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
  if (access.guestDocuments !== undefined) return access.guestDocuments.get(document.id)?.inherited ?? null;
  if (document.visibility !== "workspace" && document.createdBy !== access.user.sub && !isOwner(access)) return null;
  return canEdit(access) ? "edit" : "view";
}

/** The caller's permission on a document: owners edit everything; a grant never lifts a viewer above view. */
export function effectivePermission(access: Access, document: StoredDocument): DocumentPermission | null {
  if (access.guestDocuments !== undefined) return access.guestDocuments.get(document.id)?.permission ?? null;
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
