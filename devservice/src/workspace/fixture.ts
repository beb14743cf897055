import { DOCUMENT_COMMENT_MAX_DEPTH, DOCUMENT_COMMENT_MENTION_MAX, parseMentionIds } from "./contract.js";
import { seedBoardScene } from "./boards.js";
import { seedCollection } from "./collections/seed.js";
import { SORT_STEP } from "./ordering.js";
import type { WorkspaceStore } from "./store.js";
import { fixtureSchema, type Fixture } from "./fixture-schema.js";

const DAY_MS = 86_400_000;

/** Replaces everything the store holds with the fixture's data. */
export function loadFixture(store: WorkspaceStore, input: Fixture, now: number): void {
  const fixture = fixtureSchema.parse(input);
  const at = (days: number) => new Date(now - days * DAY_MS).toISOString();
  store.clear();
  for (const w of fixture.workspaces) {
    store.workspaces.set(w.id, {
      id: w.id,
      name: w.name,
      kind: w.kind,
      createdAt: at(w.createdDaysAgo),
      updatedAt: at(w.createdDaysAgo),
    });
  }
  for (const m of fixture.members) {
    store.memberships.put({
      workspaceId: m.workspaceId,
      userId: m.userId,
      role: m.role,
      status: m.status,
      createdAt: at(m.createdDaysAgo),
      ...(m.name === undefined ? {} : { name: m.name }),
    });
  }
  const lastKey = new Map<string, number>();
  for (const d of fixture.documents) {
    const group = `${d.workspaceId}/${d.parentId ?? ""}`;
    const sortKey = d.sortKey ?? (lastKey.get(group) ?? 0) + SORT_STEP;
    lastKey.set(group, Math.max(sortKey, lastKey.get(group) ?? 0));
    store.documents.set(d.id, {
      id: d.id,
      workspaceId: d.workspaceId,
      kind: d.kind,
      title: d.title,
      icon: d.icon,
      pageWidth: d.pageWidth,
      parentId: d.parentId,
      sortKey,
      visibility: d.visibility,
      aclVersion: 1,
      contentSchemaVersion: 1,
      generation: 1,
      version: d.version,
      createdBy: d.createdBy,
      createdAt: at(d.createdDaysAgo),
      updatedAt: at(d.updatedDaysAgo),
      deletedAt: d.deletedDaysAgo === null ? null : at(d.deletedDaysAgo),
      grants: d.grants,
    });
    if (d.kind === "page") {
      store.pages.set(d.id, { schemaVersion: 1, html: "", json: null, revision: 0, updatedAt: null, updatedBy: null });
    }
  }
  for (const p of fixture.pages) {
    p.revisions.forEach((revision, index) => {
      const json = revision.json ?? null;
      store.pageVersions.put({
        id: pseudoVersionId(p.documentId, index + 1),
        documentId: p.documentId,
        revision: index + 1,
        generation: 1,
        schemaVersion: 1,
        html: revision.html,
        json,
        createdAt: at(revision.daysAgo),
        createdBy: revision.by,
      });
      store.pages.set(p.documentId, {
        schemaVersion: 1,
        html: revision.html,
        json,
        revision: index + 1,
        updatedAt: at(revision.daysAgo),
        updatedBy: revision.by,
      });
    });
  }
  for (const b of fixture.boards) {
    const document = store.documents.get(b.documentId);
    if (document?.kind === "board") seedBoardScene(store, document, b.scene, b.by, at(b.daysAgo));
  }
  for (const document of store.documents.values()) {
    if (document.kind !== "collection") continue;
    const definition = fixture.collections.find((c) => c.documentId === document.id);
    seedCollection(store, document.id, definition, at, now);
  }
  for (const n of fixture.notifications) {
    const document = store.documents.get(n.documentId);
    store.notifications.put({
      id: n.id,
      recipientId: n.recipientId,
      workspaceId: document?.workspaceId ?? "",
      documentId: n.documentId,
      type: n.type,
      source: n.source,
      commentId: n.commentId,
      blockId: n.blockId,
      recordId: null,
      actorId: n.actorId,
      snippet: n.snippet,
      createdAt: at(n.createdDaysAgo),
      readAt: n.read ? at(n.createdDaysAgo) : null,
    });
  }
  for (const c of fixture.comments) {
    const parent = c.parentCommentId === null ? undefined : store.comments.get(c.parentCommentId);
    store.comments.put({
      id: c.id,
      workspaceId: store.documents.get(c.documentId)?.workspaceId ?? "",
      documentId: c.documentId,
      blockId: c.blockId,
      parentCommentId: parent?.id ?? null,
      depth: parent === undefined ? 0 : Math.min(parent.depth + 1, DOCUMENT_COMMENT_MAX_DEPTH),
      body: c.body,
      authorId: c.authorId,
      mentionIds: parseMentionIds(c.body).slice(0, DOCUMENT_COMMENT_MENTION_MAX),
      resolvedAt: c.resolved ? at(c.createdDaysAgo) : null,
      createdAt: at(c.createdDaysAgo),
      updatedAt: at(c.createdDaysAgo),
    });
  }
  for (const [sub, locale] of Object.entries(fixture.preferences)) store.preferences.set(sub, locale);
}

/**
 * Version ids of fixture pages are derived from the document and the revision, so every load gives the
 * same ids (a UUID of version 8, the standard variant).
 */
function pseudoVersionId(documentId: string, revision: number): string {
  const hex = documentId.replaceAll("-", "");
  const tail = ((Number.parseInt(hex.slice(-8), 16) ^ revision) >>> 0).toString(16).padStart(8, "0");
  const mixed = `${hex.slice(0, 12)}8${hex.slice(13, 16)}${"89ab"[revision % 4]}${hex.slice(17, 24)}${tail}`;
  return `${mixed.slice(0, 8)}-${mixed.slice(8, 12)}-${mixed.slice(12, 16)}-${mixed.slice(16, 20)}-${mixed.slice(20)}`;
}
