import { z } from "zod";
import {
  collectionCellValueSchema,
  collectionFieldKindSchema,
  collectionFieldSettingsSchema,
  collectionViewConfigInputSchema,
  collectionViewLayoutSchema,
  DOCUMENT_COMMENT_MAX_DEPTH,
  DOCUMENT_COMMENT_MENTION_MAX,
  documentKindSchema,
  documentPermissionSchema,
  documentPageWidthSchema,
  documentVisibilitySchema,
  notificationSourceSchema,
  notificationTypeSchema,
  parseMentionIds,
  supportedLocaleSchema,
  uuidSchema,
  workspaceKindSchema,
  workspaceRoleSchema,
} from "./contract.js";
import { seedBoardScene } from "./boards.js";
import { seedCollection } from "./collections/seed.js";
import { SORT_STEP } from "./ordering.js";
import type { WorkspaceStore } from "./store.js";

/*
 * The data a reset loads. Times are given as days before the service clock at the reset, so that ages
 * (the trash's 30 days, "recent" documents) hold whenever the fixture is loaded.
 */

const id = uuidSchema.transform((value) => value.toLowerCase());
const daysAgo = z.number().min(0);

export const fixtureSchema = z.strictObject({
  workspaces: z
    .array(
      z.strictObject({
        id,
        name: z.string().min(1),
        kind: workspaceKindSchema.default("team"),
        createdDaysAgo: daysAgo.default(60),
      }),
    )
    .default([]),
  members: z
    .array(
      z.strictObject({
        workspaceId: id,
        userId: id,
        role: workspaceRoleSchema,
        status: z.enum(["active", "invited", "removed"]).default("active"),
        createdDaysAgo: daysAgo.default(60),
        /** For people who hold no account: the name the workspace shows. */
        name: z.string().min(1).optional(),
      }),
    )
    .default([]),
  /** Listed parents first; without a sortKey, siblings are numbered in the order given. */
  documents: z
    .array(
      z.strictObject({
        id,
        workspaceId: id,
        kind: documentKindSchema,
        title: z.string(),
        icon: z.string().nullable().default(null),
        pageWidth: documentPageWidthSchema.default("standard"),
        parentId: id.nullable().default(null),
        sortKey: z.number().optional(),
        visibility: documentVisibilitySchema.default("workspace"),
        version: z.number().int().min(1).default(1),
        createdBy: id,
        createdDaysAgo: daysAgo.default(30),
        updatedDaysAgo: daysAgo.default(1),
        deletedDaysAgo: daysAgo.nullable().default(null),
        grants: z.array(z.strictObject({ userId: id, permission: documentPermissionSchema })).default([]),
      }),
    )
    .default([]),
  /** Page bodies; each entry of `revisions` is one saved revision, the last one current. */
  pages: z
    .array(
      z.strictObject({
        documentId: id,
        revisions: z.array(z.strictObject({ html: z.string(), json: z.unknown().optional(), by: id, daysAgo })).min(1),
      }),
    )
    .default([]),
  /** Board contents: each scene becomes the board's snapshot at sequence 0. */
  boards: z.array(z.strictObject({ documentId: id, scene: z.unknown(), by: id, daysAgo })).default([]),
  notifications: z
    .array(
      z.strictObject({
        id,
        recipientId: id,
        documentId: id,
        type: notificationTypeSchema,
        source: notificationSourceSchema.default("comment"),
        commentId: id.nullable().default(null),
        blockId: id.nullable().default(null),
        actorId: id,
        snippet: z.string().nullable().default(null),
        createdDaysAgo: daysAgo.default(0),
        read: z.boolean().default(false),
      }),
    )
    .default([]),
  /** Comments in the order written; a reply names a parent listed before it. */
  comments: z
    .array(
      z.strictObject({
        id,
        documentId: id,
        blockId: id,
        parentCommentId: id.nullable().default(null),
        authorId: id,
        body: z.string().min(1),
        createdDaysAgo: daysAgo.default(0),
        resolved: z.boolean().default(false),
      }),
    )
    .default([]),
  /** The fields, views and records of collection documents; a collection left out starts with one empty table view. */
  collections: z
    .array(
      z.strictObject({
        documentId: id,
        fields: z
          .array(
            z.strictObject({
              id,
              label: z.string().min(1),
              kind: collectionFieldKindSchema,
              settings: collectionFieldSettingsSchema.default({}),
              archived: z.boolean().default(false),
            }),
          )
          .default([]),
        /** None: one table view. */
        views: z
          .array(
            z.strictObject({
              id,
              name: z.string().min(1),
              layout: collectionViewLayoutSchema.default("table"),
              config: collectionViewConfigInputSchema.default({}),
            }),
          )
          .default([]),
        /** In creation order; each written cell is at revision 1. */
        records: z
          .array(
            z.strictObject({
              id,
              title: z.string(),
              cells: z.record(id, collectionCellValueSchema).default({}),
              by: id,
              createdDaysAgo: daysAgo.default(1),
              deletedDaysAgo: daysAgo.nullable().default(null),
              body: z.string().optional(),
            }),
          )
          .default([]),
      }),
    )
    .default([]),
  preferences: z.record(id, supportedLocaleSchema.nullable()).default({}),
});

export type FixtureCollection = z.output<typeof fixtureSchema>["collections"][number];

export type Fixture = z.input<typeof fixtureSchema>;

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
