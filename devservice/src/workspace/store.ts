import { createHash } from "node:crypto";
import { z } from "zod";
import { HttpError } from "../http.js";
import { BlobTable, RecordTable, type Frozen, type StoredTable } from "../persistence/records.js";
import { findUser } from "../users.js";
import {
  CONTENT_ENGINES,
  assetStatusSchema,
  collectionCellSchema,
  collectionEventKindSchema,
  collectionFieldKindSchema,
  collectionFieldSettingsSchema,
  collectionViewConfigSchema,
  collectionViewLayoutSchema,
  documentKindSchema,
  documentPageWidthSchema,
  documentPermissionSchema,
  documentVisibilitySchema,
  mcpConnectionSchema,
  mcpProposalSchema,
  mcpProposalStatusSchema,
  notificationSourceSchema,
  notificationTypeSchema,
  supportedLocaleSchema,
  workspaceKindSchema,
  workspaceRoleSchema,
  type DocumentKind,
} from "./contract.js";

/*
 * What the workspace service keeps. Each record is declared once, as the schema that also checks it when
 * a saved store is read back.
 */

export const timeSchema = z.string();

export const workspaceSchema = z.strictObject({
  id: z.string(),
  name: z.string(),
  kind: workspaceKindSchema,
  createdAt: timeSchema,
  updatedAt: timeSchema,
});
export type Workspace = Frozen<z.infer<typeof workspaceSchema>>;

export const membershipSchema = z.strictObject({
  workspaceId: z.string(),
  userId: z.string(),
  role: workspaceRoleSchema,
  status: z.enum(["active", "invited", "removed"]),
  createdAt: timeSchema,
  /** The name of a member who holds no account of the provider (fixtures only). */
  name: z.string().optional(),
});
export type Membership = Frozen<z.infer<typeof membershipSchema>>;

export const documentGrantSchema = z.strictObject({ userId: z.string(), permission: documentPermissionSchema });
export type DocumentGrant = Frozen<z.infer<typeof documentGrantSchema>>;

export const storedDocumentSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  kind: documentKindSchema,
  title: z.string(),
  icon: z.string().nullable(),
  pageWidth: documentPageWidthSchema,
  parentId: z.string().nullable(),
  sortKey: z.number(),
  visibility: documentVisibilitySchema,
  aclVersion: z.number(),
  contentSchemaVersion: z.number(),
  generation: z.number(),
  version: z.number(),
  createdBy: z.string(),
  createdAt: timeSchema,
  updatedAt: timeSchema,
  deletedAt: timeSchema.nullable(),
  /** Direct grants to particular people; none when absent. */
  grants: z.array(documentGrantSchema).optional(),
});
export type StoredDocument = Frozen<z.infer<typeof storedDocumentSchema>>;

export const pageBodySchema = z.strictObject({ schemaVersion: z.number(), html: z.string(), json: z.unknown() });
export type PageBody = Frozen<z.infer<typeof pageBodySchema>>;

export const pageStateSchema = pageBodySchema.extend({
  revision: z.number(),
  updatedAt: timeSchema.nullable(),
  updatedBy: z.string().nullable(),
});
export type PageState = Frozen<z.infer<typeof pageStateSchema>>;

export const pageVersionSchema = pageBodySchema.extend({
  id: z.string(),
  documentId: z.string(),
  revision: z.number(),
  generation: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
});
export type PageVersion = Frozen<z.infer<typeof pageVersionSchema>>;

/** A page's shared editing document in one generation: whether it was seeded, and its Yjs state in base64. */
export const sharedPageSchema = z.strictObject({ generation: z.number(), seeded: z.boolean(), state: z.string() });
export type SharedPage = Frozen<z.infer<typeof sharedPageSchema>>;

/** The envelope a board document travels in, as the service keeps it. */
export const boardEnvelopeSchema = z.strictObject({
  codec: z.string(),
  mediaType: z.string(),
  formatVersion: z.number(),
  data: z.string(),
});
export type BoardEnvelope = Frozen<z.infer<typeof boardEnvelopeSchema>>;

export const storedBoardSnapshotSchema = boardEnvelopeSchema.extend({
  throughSeq: z.number(),
  schemaVersion: z.number(),
  checksum: z.string(),
  byteSize: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
});
export type StoredBoardSnapshot = Frozen<z.infer<typeof storedBoardSnapshotSchema>>;

export const storedBoardBatchSchema = boardEnvelopeSchema.extend({
  batchId: z.string(),
  baseSeq: z.number(),
  opCount: z.number(),
  checksum: z.string(),
  byteSize: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
});
export type StoredBoardBatch = Frozen<z.infer<typeof storedBoardBatchSchema>>;

/** A board's content in one generation: the latest snapshot and the whole log of batches. */
export const boardContentSchema = z.strictObject({
  generation: z.number(),
  lastSeq: z.number(),
  snapshot: storedBoardSnapshotSchema.nullable(),
  /** In sequence order. */
  ops: z.array(storedBoardBatchSchema),
});
export type BoardContent = Frozen<z.infer<typeof boardContentSchema>>;

/**
 * One generation of a board's lineage: who began it and when. A generation the board has left keeps its
 * content, frozen, in `boardGenerationContents` (read from the store when asked for, never held in memory);
 * `contentBytes` is its size there, null when it held nothing. Rows of earlier versions hold the content in
 * `content` itself. The current generation's content lives in the board's own tables.
 */
export const boardGenerationSchema = z.strictObject({
  documentId: z.string(),
  generation: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
  content: boardContentSchema.nullable(),
  contentBytes: z.number().nullable().optional(),
});
export type BoardGeneration = Frozen<z.infer<typeof boardGenerationSchema>>;

export const storedNotificationSchema = z.strictObject({
  id: z.string(),
  recipientId: z.string(),
  workspaceId: z.string(),
  documentId: z.string(),
  type: notificationTypeSchema,
  source: notificationSourceSchema,
  commentId: z.string().nullable(),
  blockId: z.string().nullable(),
  recordId: z.string().nullable(),
  actorId: z.string(),
  snippet: z.string().nullable(),
  createdAt: timeSchema,
  readAt: timeSchema.nullable(),
});
export type StoredNotification = Frozen<z.infer<typeof storedNotificationSchema>>;

/** A comment on one block of a page; replies name their parent and sit one level deeper. */
export const storedCommentSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  documentId: z.string(),
  blockId: z.string(),
  parentCommentId: z.string().nullable(),
  depth: z.number(),
  body: z.string(),
  authorId: z.string(),
  /** The people the body mentions, as far as the service takes them into account. */
  mentionIds: z.array(z.string()),
  resolvedAt: timeSchema.nullable(),
  createdAt: timeSchema,
  updatedAt: timeSchema,
});
export type StoredComment = Frozen<z.infer<typeof storedCommentSchema>>;

/** An invitation to join a workspace; only a digest of its token is kept. */
export const storedWorkspaceInviteSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  email: z.string().nullable(),
  role: workspaceRoleSchema,
  tokenDigest: z.string(),
  expiresAt: timeSchema,
  acceptedAt: timeSchema.nullable(),
  revokedAt: timeSchema.nullable(),
  createdBy: z.string(),
  createdAt: timeSchema,
});
export type StoredWorkspaceInvite = Frozen<z.infer<typeof storedWorkspaceInviteSchema>>;

/** An invitation to one document and its subpages, for people in or outside the workspace. */
export const storedDocumentInviteSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  documentId: z.string(),
  email: z.string().nullable(),
  permission: documentPermissionSchema,
  tokenDigest: z.string(),
  expiresAt: timeSchema,
  acceptedAt: timeSchema.nullable(),
  acceptedBy: z.string().nullable(),
  revokedAt: timeSchema.nullable(),
  createdBy: z.string(),
  createdAt: timeSchema,
});
export type StoredDocumentInvite = Frozen<z.infer<typeof storedDocumentInviteSchema>>;

export const storedAclEventSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  documentId: z.string(),
  actorId: z.string(),
  action: z.enum(["access.updated", "grants.revoked"]),
  detail: z.unknown(),
  createdAt: timeSchema,
});
export type StoredAclEvent = Frozen<z.infer<typeof storedAclEventSchema>>;

export const storedPublicationSchema = z.strictObject({ documentId: z.string(), token: z.string(), publishedAt: timeSchema });
export type StoredPublication = Frozen<z.infer<typeof storedPublicationSchema>>;

export const feedbackSchema = z.strictObject({
  userId: z.string(),
  kind: z.enum(["suggestion", "bug"]),
  message: z.string(),
  path: z.string().nullable(),
  createdAt: timeSchema,
});
export type Feedback = Frozen<z.infer<typeof feedbackSchema>>;

export const storedAssetSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  documentId: z.string().nullable(),
  mime: z.string(),
  size: z.number(),
  checksum: z.string().nullable(),
  status: assetStatusSchema,
  createdBy: z.string(),
  createdAt: timeSchema,
});
export type StoredAsset = Frozen<z.infer<typeof storedAssetSchema>>;

/** A board library a workspace installed from the catalogue or uploaded as its own, with the manifest it holds. */
export const storedBoardLibrarySchema = z.strictObject({
  workspaceId: z.string(),
  id: z.string(),
  version: z.string(),
  source: z.enum(["catalog", "private"]),
  enabled: z.boolean(),
  installedAt: timeSchema,
  installedBy: z.string(),
  manifest: z.unknown(),
});
export type StoredBoardLibrary = Frozen<z.infer<typeof storedBoardLibrarySchema>>;

/** A board's head in one generation: its sequence. The snapshot and the batches are kinds of their own. */
export const boardHeadSchema = z.strictObject({ generation: z.number(), lastSeq: z.number() });
export type BoardHead = Frozen<z.infer<typeof boardHeadSchema>>;

export const boardSnapshotRowSchema = storedBoardSnapshotSchema.extend({ generation: z.number() });
export type BoardSnapshotRow = Frozen<z.infer<typeof boardSnapshotRowSchema>>;

export const boardBatchRowSchema = storedBoardBatchSchema.extend({ documentId: z.string(), generation: z.number() });
export type BoardBatchRow = Frozen<z.infer<typeof boardBatchRowSchema>>;

/** One update of a shared page's room since its state was last written whole. */
export const sharedPageUpdateSchema = z.strictObject({ documentId: z.string(), generation: z.number(), update: z.string() });
export type SharedPageUpdate = Frozen<z.infer<typeof sharedPageUpdateSchema>>;

/** The collection-wide counters of a collection document. */
export const collectionStateSchema = z.strictObject({
  id: z.string(),
  /** Raised by every change to the fields. */
  schemaVersion: z.number(),
  /** The last change event's sequence number. */
  lastSeq: z.number(),
  /** Events up to this sequence number are no longer kept. */
  droppedThroughSeq: z.number(),
  /** The last position given to a field or view, or sort key to a record. */
  lastSortKey: z.number(),
  /** How many of its records the store set aside at a start as not fitting their kind; absent when none. */
  recordsSetAside: z.number().optional(),
});
export type CollectionState = Frozen<z.infer<typeof collectionStateSchema>>;

export const storedCollectionFieldSchema = z.strictObject({
  id: z.string(),
  collectionId: z.string(),
  label: z.string(),
  kind: collectionFieldKindSchema,
  settings: collectionFieldSettingsSchema,
  version: z.number(),
  /** Fields are listed by it, in the order they were created. */
  position: z.number(),
  archivedAt: timeSchema.nullable(),
  createdAt: timeSchema,
  updatedAt: timeSchema,
});
export type StoredCollectionField = Frozen<z.infer<typeof storedCollectionFieldSchema>>;

export const storedCollectionViewSchema = z.strictObject({
  id: z.string(),
  collectionId: z.string(),
  name: z.string(),
  layout: collectionViewLayoutSchema,
  config: collectionViewConfigSchema,
  revision: z.number(),
  position: z.number(),
  createdAt: timeSchema,
  updatedAt: timeSchema,
});
export type StoredCollectionView = Frozen<z.infer<typeof storedCollectionViewSchema>>;

/** A record with the cells people write; formula and rollup cells are computed for each reader. */
export const storedCollectionRecordSchema = z.strictObject({
  id: z.string(),
  collectionId: z.string(),
  title: z.string(),
  titleRevision: z.number(),
  properties: z.record(z.string(), collectionCellSchema),
  generation: z.number(),
  sortKey: z.number(),
  createdBy: z.string(),
  createdAt: timeSchema,
  updatedAt: timeSchema,
  deletedAt: timeSchema.nullable(),
});
export type StoredCollectionRecord = Frozen<z.infer<typeof storedCollectionRecordSchema>>;

export const storedRecordBodySchema = z.strictObject({
  recordId: z.string(),
  schemaVersion: z.number(),
  revision: z.number(),
  html: z.string(),
  json: z.unknown(),
  updatedAt: timeSchema.nullable(),
  updatedBy: z.string().nullable(),
});
export type StoredRecordBody = Frozen<z.infer<typeof storedRecordBodySchema>>;

export const storedCollectionEventSchema = z.strictObject({
  collectionId: z.string(),
  seq: z.number(),
  kind: collectionEventKindSchema,
  recordId: z.string().nullable(),
  generation: z.number().nullable(),
  actorId: z.string(),
  createdAt: timeSchema,
});
export type StoredCollectionEvent = Frozen<z.infer<typeof storedCollectionEventSchema>>;

export const storedPresenceSchema = z.strictObject({ collectionId: z.string(), userId: z.string(), lastSeenAt: timeSchema });
export type StoredPresence = Frozen<z.infer<typeof storedPresenceSchema>>;

/** The first answer to a write sent with an idempotency key, replayed to a repetition of the same write. */
export const storedIdempotentAnswerSchema = z.strictObject({
  /** The user's id and the key. */
  id: z.string(),
  /** Digest of the method, the address and the body. */
  fingerprint: z.string(),
  status: z.number(),
  /** The answer's JSON value; null for a refusal, whose code, message and details are in `error`. */
  body: z.unknown(),
  error: z.strictObject({ code: z.string(), message: z.string(), details: z.unknown() }).nullable(),
  createdAt: timeSchema,
});
export type StoredIdempotentAnswer = Frozen<z.infer<typeof storedIdempotentAnswerSchema>>;

/** An assistant connection of one user. */
export const storedMcpConnectionSchema = mcpConnectionSchema.extend({
  userId: z.string(),
  /** The digest of the API key; the key itself is shown once and never kept. */
  keyDigest: z.string().nullable(),
});
export type StoredMcpConnection = Frozen<z.infer<typeof storedMcpConnectionSchema>>;

export const storedMcpProposalSchema = mcpProposalSchema
  .omit({ accessLost: true, canApply: true, canReject: true, applyBlockedReason: true })
  .extend({ userId: z.string(), status: mcpProposalStatusSchema });
export type StoredMcpProposal = Frozen<z.infer<typeof storedMcpProposalSchema>>;

/**
 * Everything the workspace service keeps: one table per kind of record, in memory for reading and written to
 * the service's store change by change (see `RecordTable`). A new kind is one more table here.
 */
export class WorkspaceStore {
  readonly workspaces = new RecordTable("workspaces", workspaceSchema, { key: (w) => w.id });
  readonly memberships = new RecordTable("memberships", membershipSchema, { key: membershipKey });
  readonly documents = new RecordTable("documents", storedDocumentSchema, { key: (d) => d.id });
  /** By document id. */
  readonly pages = new RecordTable("pages", pageStateSchema);
  readonly pageVersions = new RecordTable("page_versions", pageVersionSchema, { key: (v) => v.id, group: (v) => v.documentId });
  /** By document id: the room's state as last written whole; `sharedPageUpdates` holds what came after. */
  readonly sharedPages = new RecordTable("shared_pages", sharedPageSchema);
  readonly sharedPageUpdates = new RecordTable("shared_page_updates", sharedPageUpdateSchema, { group: (u) => u.documentId });
  /** By document id. */
  readonly boards = new RecordTable("boards", boardHeadSchema);
  /** By document id. */
  readonly boardSnapshots = new RecordTable("board_snapshots", boardSnapshotRowSchema);
  readonly boardBatches = new RecordTable("board_batches", boardBatchRowSchema, {
    key: (b) => `${b.documentId}/${b.batchId}`,
    group: (b) => b.documentId,
  });
  /** The generations a board began through checkpoints and restores, and the content of those it left. */
  readonly boardGenerations = new RecordTable("board_generations", boardGenerationSchema, {
    key: (g) => boardGenerationKey(g.documentId, g.generation),
    group: (g) => g.documentId,
  });
  readonly notifications = new RecordTable("notifications", storedNotificationSchema, { key: (n) => n.id });
  /** In the order they were written. */
  readonly comments = new RecordTable("comments", storedCommentSchema, { key: (c) => c.id });
  /** By user id. */
  readonly preferences = new RecordTable("preferences", supportedLocaleSchema.nullable());
  /** By a key of its own. */
  readonly feedback = new RecordTable("feedback", feedbackSchema);
  readonly workspaceInvites = new RecordTable("workspace_invites", storedWorkspaceInviteSchema, { key: (i) => i.id });
  readonly documentInvites = new RecordTable("document_invites", storedDocumentInviteSchema, { key: (i) => i.id });
  readonly aclEvents = new RecordTable("acl_events", storedAclEventSchema, { key: (e) => e.id });
  /** By document id. */
  readonly publications = new RecordTable("publications", storedPublicationSchema, { key: (p) => p.documentId });
  readonly assets = new RecordTable("assets", storedAssetSchema, { key: (a) => a.id });
  /** By workspace id and library id; listed by workspace. */
  readonly boardLibraries = new RecordTable("board_libraries", storedBoardLibrarySchema, {
    key: (l) => boardLibraryKey(l.workspaceId, l.id),
    group: (l) => l.workspaceId,
  });
  /** The uploaded bytes, by asset id. */
  readonly assetContents = new BlobTable("asset_contents");
  /** The content of each generation a board has left, as JSON, by `boardGenerationKey`. */
  readonly boardGenerationContents = new BlobTable("board_generation_contents");
  /** By collection document id. */
  readonly collections = new RecordTable("collections", collectionStateSchema, { key: (c) => c.id });
  readonly collectionFields = new RecordTable("collection_fields", storedCollectionFieldSchema, {
    key: (f) => f.id,
    group: (f) => f.collectionId,
  });
  readonly collectionViews = new RecordTable("collection_views", storedCollectionViewSchema, {
    key: (v) => v.id,
    group: (v) => v.collectionId,
  });
  readonly collectionRecords = new RecordTable("collection_records", storedCollectionRecordSchema, {
    key: (r) => r.id,
    group: (r) => r.collectionId,
    // Its collection keeps count, so that its readers learn that the records they see are not all of them.
    setAside: (stored) => this.countRecordSetAside(stored),
  });
  /** By record id. */
  readonly recordBodies = new RecordTable("record_bodies", storedRecordBodySchema, { key: (b) => b.recordId });
  /** In sequence order within each collection. */
  readonly collectionEvents = new RecordTable("collection_events", storedCollectionEventSchema, {
    key: (e) => `${e.collectionId}/${e.seq}`,
    group: (e) => e.collectionId,
  });
  readonly collectionPresence = new RecordTable("collection_presence", storedPresenceSchema, {
    key: (p) => `${p.collectionId}/${p.userId}`,
    group: (p) => p.collectionId,
  });
  readonly mcpConnections = new RecordTable("mcp_connections", storedMcpConnectionSchema, { key: (c) => c.id });
  readonly mcpProposals = new RecordTable("mcp_proposals", storedMcpProposalSchema, { key: (p) => p.id });
  /** By user id and key. */
  readonly idempotentAnswers = new RecordTable("idempotent_answers", storedIdempotentAnswerSchema, { key: (a) => a.id });

  /** Every kind this store keeps, for the service's store to read and write. */
  tables(): StoredTable[] {
    return Object.values(this).filter(
      (value): value is StoredTable => value instanceof RecordTable || value instanceof BlobTable,
    );
  }

  clear(): void {
    for (const table of this.tables()) (table as RecordTable<unknown> | BlobTable).clear();
  }

  private countRecordSetAside(stored: unknown): void {
    const collectionId = z.object({ collectionId: z.string() }).safeParse(stored).data?.collectionId;
    if (collectionId === undefined) return;
    this.collections.update(collectionId, (state) => ({ ...state, recordsSetAside: (state.recordsSetAside ?? 0) + 1 }));
  }
}

/**
 * Removes documents for good with their content: page bodies, versions, shared states, board logs, and the
 * fields, views, records, events and presence of collections.
 */
export function forgetDocuments(store: WorkspaceStore, ids: ReadonlySet<string>): void {
  for (const id of ids) {
    for (const record of store.collectionRecords.group(id)) store.recordBodies.delete(record.id);
    store.collections.delete(id);
    store.collectionFields.deleteGroup(id);
    store.collectionViews.deleteGroup(id);
    store.collectionRecords.deleteGroup(id);
    store.collectionEvents.deleteGroup(id);
    store.collectionPresence.deleteGroup(id);
    store.documents.delete(id);
    store.pages.delete(id);
    store.sharedPages.delete(id);
    store.boards.delete(id);
    store.boardSnapshots.delete(id);
    store.pageVersions.deleteGroup(id);
    store.sharedPageUpdates.deleteGroup(id);
    store.boardBatches.deleteGroup(id);
    for (const generation of store.boardGenerations.group(id)) {
      store.boardGenerationContents.delete(boardGenerationKey(id, generation.generation));
    }
    store.boardGenerations.deleteGroup(id);
  }
}

export const boardGenerationKey = (documentId: string, generation: number): string => `${documentId}/${generation}`;

export const boardLibraryKey = (workspaceId: string, libraryId: string): string => `${workspaceId}/${libraryId}`;

export function membershipKey(membership: { workspaceId: string; userId: string }): string {
  return `${membership.workspaceId}/${membership.userId}`;
}

export function displayName(userId: string): string {
  return findUser(userId)?.name ?? "Pessoa";
}

/** A person's name as a workspace knows them now: their account's, else the one their membership carries. */
export function memberName(store: WorkspaceStore, workspaceId: string, userId: string): string | null {
  const account = findUser(userId)?.name;
  if (account !== undefined) return account;
  return store.memberships.find((m) => m.workspaceId === workspaceId && m.userId === userId)?.name ?? null;
}

export function engineOf(kind: DocumentKind): string {
  return CONTENT_ENGINES[kind];
}

export function checksumOf(html: string, json: unknown): string {
  return createHash("sha256").update(JSON.stringify({ html, json })).digest("hex");
}

export function byteSizeOf(html: string, json: unknown): number {
  return Buffer.byteLength(html) + (json === null || json === undefined ? 0 : Buffer.byteLength(JSON.stringify(json)));
}

export const notFound = (message = "Recurso não encontrado."): HttpError => new HttpError(404, "NOT_FOUND", message);
export const forbidden = (message = "Você não tem permissão para esta ação."): HttpError =>
  new HttpError(403, "FORBIDDEN", message);
