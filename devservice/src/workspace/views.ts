import { effectivePermission, ownerName, type Access } from "./access.js";
import { MENTION_PATTERN } from "./contract.js";
import {
  byteSizeOf,
  checksumOf,
  displayName,
  engineOf,
  memberName,
  type Membership,
  type PageState,
  type PageVersion,
  type StoredComment,
  type StoredDocument,
  type StoredNotification,
  type WorkspaceStore,
} from "./store.js";

/** The records exactly as the contract names their members. */

export function workspaceSummary(store: WorkspaceStore, access: Access) {
  const { workspace, membership } = access;
  return {
    id: workspace.id,
    name: workspace.name,
    kind: workspace.kind,
    role: membership.role,
    access: access.guestDocuments === undefined ? ("member" as const) : ("guest" as const),
    ownerDisplayName: ownerName(store, workspace.id),
    createdAt: workspace.createdAt,
    updatedAt: workspace.updatedAt,
  };
}

export function documentMetadata(access: Access, document: StoredDocument) {
  return {
    id: document.id,
    workspaceId: document.workspaceId,
    kind: document.kind,
    title: document.title,
    icon: document.icon,
    pageWidth: document.pageWidth,
    parentId: document.parentId,
    sortKey: document.sortKey,
    visibility: document.visibility,
    aclVersion: document.aclVersion,
    contentEngine: engineOf(document.kind),
    contentSchemaVersion: document.contentSchemaVersion,
    generation: document.generation,
    version: document.version,
    createdBy: document.createdBy,
    createdAt: document.createdAt,
    updatedAt: document.updatedAt,
    deletedAt: document.deletedAt,
    permission: effectivePermission(access, document) ?? ("view" as const),
    // Shared with particular people counts as shared: it leaves the private section.
    shared: document.visibility === "workspace" || (document.grants?.length ?? 0) > 0,
    sharedWithPeople: (document.grants?.length ?? 0) > 0,
  };
}

export function member(membership: Membership) {
  return {
    userId: membership.userId,
    displayName: membership.name ?? displayName(membership.userId),
    role: membership.role,
    status: membership.status,
    createdAt: membership.createdAt,
  };
}

export function pageContent(document: StoredDocument, page: PageState) {
  return {
    documentId: document.id,
    generation: document.generation,
    engine: engineOf("page"),
    schemaVersion: page.schemaVersion,
    revision: page.revision,
    html: page.html,
    json: page.json ?? null,
    checksum: page.revision === 0 ? null : checksumOf(page.html, page.json),
    byteSize: byteSizeOf(page.html, page.json),
    updatedAt: page.updatedAt,
    updatedBy: page.updatedBy,
  };
}

export function pageVersionEntry(version: PageVersion) {
  return {
    id: version.id,
    documentId: version.documentId,
    revision: version.revision,
    byteSize: byteSizeOf(version.html, version.json),
    createdAt: version.createdAt,
    createdBy: version.createdBy,
    createdByName: displayName(version.createdBy),
  };
}

export function pageVersionDetail(version: PageVersion) {
  return {
    ...pageVersionEntry(version),
    generation: version.generation,
    schemaVersion: version.schemaVersion,
    html: version.html,
    json: version.json ?? null,
    checksum: checksumOf(version.html, version.json),
  };
}

export function notification(store: WorkspaceStore, entry: StoredNotification) {
  const document = store.documents.get(entry.documentId);
  return {
    id: entry.id,
    type: entry.type,
    source: entry.source,
    workspaceId: entry.workspaceId,
    documentId: entry.documentId,
    documentTitle: document?.title ?? "",
    documentKind: document?.kind ?? "page",
    commentId: entry.commentId,
    blockId: entry.blockId,
    recordId: entry.recordId,
    actorId: entry.actorId,
    actorName: displayName(entry.actorId),
    snippet: entry.snippet,
    createdAt: entry.createdAt,
    readAt: entry.readAt,
  };
}

/** The people a comment mentions, under the names they carry now; someone the service does not know is left out. */
function commentMentions(store: WorkspaceStore, entry: StoredComment) {
  return entry.mentionIds.flatMap((userId) => {
    const name = memberName(store, entry.workspaceId, userId);
    return name === null ? [] : [{ userId, displayName: name }];
  });
}

export function comment(store: WorkspaceStore, entry: StoredComment) {
  return {
    id: entry.id,
    documentId: entry.documentId,
    blockId: entry.blockId,
    parentCommentId: entry.parentCommentId,
    depth: entry.depth,
    body: entry.body,
    authorId: entry.authorId,
    authorName: memberName(store, entry.workspaceId, entry.authorId) ?? displayName(entry.authorId),
    resolvedAt: entry.resolvedAt,
    createdAt: entry.createdAt,
    updatedAt: entry.updatedAt,
    mentions: commentMentions(store, entry),
  };
}

/** A comment's text as people read it: each mention as "@" and the person's current name. */
export function plainMentions(store: WorkspaceStore, entry: StoredComment): string {
  const names = new Map(commentMentions(store, entry).map((mention) => [mention.userId, mention.displayName]));
  return entry.body.replace(
    new RegExp(MENTION_PATTERN.source, "gi"),
    (_, name: string, id: string) => `@${names.get(id.toLowerCase()) ?? name}`,
  );
}
