import { HttpError } from "../http.js";
import type { DevUser } from "../users.js";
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

/** Restricted documents are their creator's and the owners'; the rest is the whole workspace's. */
export function canSee(access: Access, document: StoredDocument): boolean {
  return document.visibility === "workspace" || document.createdBy === access.user.sub || isOwner(access);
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
