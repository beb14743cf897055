import { createHash } from "node:crypto";
import { z } from "zod";
import { HttpError } from "../http.js";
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
  notificationSourceSchema,
  notificationTypeSchema,
  supportedLocaleSchema,
  workspaceKindSchema,
  workspaceRoleSchema,
  type DocumentKind,
  type SupportedLocale,
} from "./contract.js";

/*
 * What the workspace service keeps. Each record is declared once, as the schema that also checks it when
 * a saved store is read back.
 */

const timeSchema = z.string();

const workspaceSchema = z.strictObject({
  id: z.string(),
  name: z.string(),
  kind: workspaceKindSchema,
  createdAt: timeSchema,
  updatedAt: timeSchema,
});
export type Workspace = z.infer<typeof workspaceSchema>;

const membershipSchema = z.strictObject({
  workspaceId: z.string(),
  userId: z.string(),
  role: workspaceRoleSchema,
  status: z.enum(["active", "invited", "removed"]),
  createdAt: timeSchema,
  /** The name of a member who holds no account of the provider (fixtures only). */
  name: z.string().optional(),
});
export type Membership = z.infer<typeof membershipSchema>;

const documentGrantSchema = z.strictObject({ userId: z.string(), permission: documentPermissionSchema });
export type DocumentGrant = z.infer<typeof documentGrantSchema>;

const storedDocumentSchema = z.strictObject({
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
export type StoredDocument = z.infer<typeof storedDocumentSchema>;

const pageBodySchema = z.strictObject({ schemaVersion: z.number(), html: z.string(), json: z.unknown() });
export type PageBody = z.infer<typeof pageBodySchema>;

const pageStateSchema = pageBodySchema.extend({
  revision: z.number(),
  updatedAt: timeSchema.nullable(),
  updatedBy: z.string().nullable(),
});
export type PageState = z.infer<typeof pageStateSchema>;

const pageVersionSchema = pageBodySchema.extend({
  id: z.string(),
  documentId: z.string(),
  revision: z.number(),
  generation: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
});
export type PageVersion = z.infer<typeof pageVersionSchema>;

/** A page's shared editing document in one generation: whether it was seeded, and its Yjs state in base64. */
const sharedPageSchema = z.strictObject({ generation: z.number(), seeded: z.boolean(), state: z.string() });
export type SharedPage = z.infer<typeof sharedPageSchema>;

/** The envelope a board document travels in, as the service keeps it. */
const boardEnvelopeSchema = z.strictObject({
  codec: z.string(),
  mediaType: z.string(),
  formatVersion: z.number(),
  data: z.string(),
});
export type BoardEnvelope = z.infer<typeof boardEnvelopeSchema>;

const storedBoardSnapshotSchema = boardEnvelopeSchema.extend({
  throughSeq: z.number(),
  schemaVersion: z.number(),
  checksum: z.string(),
  byteSize: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
});
export type StoredBoardSnapshot = z.infer<typeof storedBoardSnapshotSchema>;

const storedBoardBatchSchema = boardEnvelopeSchema.extend({
  batchId: z.string(),
  baseSeq: z.number(),
  opCount: z.number(),
  checksum: z.string(),
  byteSize: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
});
export type StoredBoardBatch = z.infer<typeof storedBoardBatchSchema>;

/** A board's content in one generation: the latest snapshot and the whole log of batches. */
const boardContentSchema = z.strictObject({
  generation: z.number(),
  lastSeq: z.number(),
  snapshot: storedBoardSnapshotSchema.nullable(),
  /** In sequence order. */
  ops: z.array(storedBoardBatchSchema),
});
export type BoardContent = z.infer<typeof boardContentSchema>;

const storedNotificationSchema = z.strictObject({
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
export type StoredNotification = z.infer<typeof storedNotificationSchema>;

/** A comment on one block of a page; replies name their parent and sit one level deeper. */
const storedCommentSchema = z.strictObject({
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
export type StoredComment = z.infer<typeof storedCommentSchema>;

/** An invitation to join a workspace; only a digest of its token is kept. */
const storedWorkspaceInviteSchema = z.strictObject({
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
export type StoredWorkspaceInvite = z.infer<typeof storedWorkspaceInviteSchema>;

/** An invitation to one document and its subpages, for people in or outside the workspace. */
const storedDocumentInviteSchema = z.strictObject({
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
export type StoredDocumentInvite = z.infer<typeof storedDocumentInviteSchema>;

const storedAclEventSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  documentId: z.string(),
  actorId: z.string(),
  action: z.enum(["access.updated", "grants.revoked"]),
  detail: z.unknown(),
  createdAt: timeSchema,
});
export type StoredAclEvent = z.infer<typeof storedAclEventSchema>;

const storedPublicationSchema = z.strictObject({ documentId: z.string(), token: z.string(), publishedAt: timeSchema });
export type StoredPublication = z.infer<typeof storedPublicationSchema>;

const feedbackSchema = z.strictObject({
  userId: z.string(),
  kind: z.enum(["suggestion", "bug"]),
  message: z.string(),
  path: z.string().nullable(),
  createdAt: timeSchema,
});
export type Feedback = z.infer<typeof feedbackSchema>;

const storedAssetSchema = z.strictObject({
  id: z.string(),
  workspaceId: z.string(),
  documentId: z.string().nullable(),
  mime: z.string(),
  size: z.number(),
  checksum: z.string().nullable(),
  status: assetStatusSchema,
  createdBy: z.string(),
  createdAt: timeSchema,
  /** The bytes in base64 once uploaded; prepared images are a few hundred kilobytes. */
  content: z.string().nullable(),
});
export type StoredAsset = z.infer<typeof storedAssetSchema>;

/** The collection-wide counters of a collection document. */
const collectionStateSchema = z.strictObject({
  id: z.string(),
  /** Raised by every change to the fields. */
  schemaVersion: z.number(),
  /** The last change event's sequence number. */
  lastSeq: z.number(),
  /** Events up to this sequence number are no longer kept. */
  droppedThroughSeq: z.number(),
  /** The last sort key given to a record or taken by a field or view. */
  lastSortKey: z.number(),
});
export type CollectionState = z.infer<typeof collectionStateSchema>;

const storedCollectionFieldSchema = z.strictObject({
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
export type StoredCollectionField = z.infer<typeof storedCollectionFieldSchema>;

const storedCollectionViewSchema = z.strictObject({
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
export type StoredCollectionView = z.infer<typeof storedCollectionViewSchema>;

/** A record with the cells people write; formula and rollup cells are computed for each reader. */
const storedCollectionRecordSchema = z.strictObject({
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
export type StoredCollectionRecord = z.infer<typeof storedCollectionRecordSchema>;

const storedRecordBodySchema = z.strictObject({
  recordId: z.string(),
  schemaVersion: z.number(),
  revision: z.number(),
  html: z.string(),
  json: z.unknown(),
  updatedAt: timeSchema.nullable(),
  updatedBy: z.string().nullable(),
});
export type StoredRecordBody = z.infer<typeof storedRecordBodySchema>;

const storedCollectionEventSchema = z.strictObject({
  collectionId: z.string(),
  seq: z.number(),
  kind: collectionEventKindSchema,
  recordId: z.string().nullable(),
  generation: z.number().nullable(),
  actorId: z.string(),
  createdAt: timeSchema,
});
export type StoredCollectionEvent = z.infer<typeof storedCollectionEventSchema>;

const storedPresenceSchema = z.strictObject({ collectionId: z.string(), userId: z.string(), lastSeenAt: timeSchema });
export type StoredPresence = z.infer<typeof storedPresenceSchema>;

/** The first answer to a write sent with an idempotency key, replayed to a repetition of the same write. */
const storedIdempotentAnswerSchema = z.strictObject({
  /** The user's id and the key. */
  id: z.string(),
  /** Digest of the method, the address and the body. */
  fingerprint: z.string(),
  status: z.number(),
  /** The answer's JSON value, or the error's code, message and details. */
  body: z.unknown(),
  error: z.strictObject({ code: z.string(), message: z.string(), details: z.unknown() }).nullable(),
  createdAt: timeSchema,
});
export type StoredIdempotentAnswer = z.infer<typeof storedIdempotentAnswerSchema>;

/** The store as it is saved: maps become arrays of their values (or of [key, value] pairs). */
export const workspaceSnapshotSchema = z.strictObject({
  workspaces: z.array(workspaceSchema),
  memberships: z.array(membershipSchema),
  documents: z.array(storedDocumentSchema),
  pages: z.array(z.tuple([z.string(), pageStateSchema])),
  pageVersions: z.array(pageVersionSchema),
  // Absent from stores saved before pages were shared.
  sharedPages: z.array(z.tuple([z.string(), sharedPageSchema])).default([]),
  boards: z.array(z.tuple([z.string(), boardContentSchema])),
  notifications: z.array(storedNotificationSchema),
  /** Absent in stores saved before comments were kept. */
  comments: z.array(storedCommentSchema).default([]),
  preferences: z.array(z.tuple([z.string(), supportedLocaleSchema.nullable()])),
  feedback: z.array(feedbackSchema),
  workspaceInvites: z.array(storedWorkspaceInviteSchema),
  documentInvites: z.array(storedDocumentInviteSchema),
  aclEvents: z.array(storedAclEventSchema),
  publications: z.array(storedPublicationSchema),
  assets: z.array(storedAssetSchema).default([]),
  // Absent from stores saved before collections kept records.
  collections: z.array(collectionStateSchema).default([]),
  collectionFields: z.array(storedCollectionFieldSchema).default([]),
  collectionViews: z.array(storedCollectionViewSchema).default([]),
  collectionRecords: z.array(storedCollectionRecordSchema).default([]),
  recordBodies: z.array(storedRecordBodySchema).default([]),
  collectionEvents: z.array(storedCollectionEventSchema).default([]),
  collectionPresence: z.array(storedPresenceSchema).default([]),
  idempotentAnswers: z.array(storedIdempotentAnswerSchema).default([]),
});
export type WorkspaceSnapshot = z.infer<typeof workspaceSnapshotSchema>;

/** Everything the workspace service keeps, in memory until the next reset (and saved, when a store file is given). */
export class WorkspaceStore {
  workspaces = new Map<string, Workspace>();
  memberships: Membership[] = [];
  documents = new Map<string, StoredDocument>();
  pages = new Map<string, PageState>();
  pageVersions: PageVersion[] = [];
  /** By document id. */
  sharedPages = new Map<string, SharedPage>();
  /** By document id. */
  boards = new Map<string, BoardContent>();
  notifications: StoredNotification[] = [];
  /** In the order they were written. */
  comments: StoredComment[] = [];
  preferences = new Map<string, SupportedLocale | null>();
  feedback: Feedback[] = [];
  workspaceInvites: StoredWorkspaceInvite[] = [];
  documentInvites: StoredDocumentInvite[] = [];
  aclEvents: StoredAclEvent[] = [];
  /** By document id. */
  publications = new Map<string, StoredPublication>();
  /** By asset id. */
  assets = new Map<string, StoredAsset>();
  /** By collection document id. */
  collections = new Map<string, CollectionState>();
  /** By field id. */
  collectionFields = new Map<string, StoredCollectionField>();
  /** By view id. */
  collectionViews = new Map<string, StoredCollectionView>();
  /** By record id. */
  collectionRecords = new Map<string, StoredCollectionRecord>();
  /** By record id. */
  recordBodies = new Map<string, StoredRecordBody>();
  /** In sequence order within each collection. */
  collectionEvents: StoredCollectionEvent[] = [];
  collectionPresence: StoredPresence[] = [];
  /** By user id and key. */
  idempotentAnswers = new Map<string, StoredIdempotentAnswer>();

  clear(): void {
    this.workspaces.clear();
    this.memberships = [];
    this.documents.clear();
    this.pages.clear();
    this.pageVersions = [];
    this.sharedPages.clear();
    this.boards.clear();
    this.notifications = [];
    this.comments = [];
    this.preferences.clear();
    this.feedback = [];
    this.workspaceInvites = [];
    this.documentInvites = [];
    this.aclEvents = [];
    this.publications.clear();
    this.assets.clear();
    this.collections.clear();
    this.collectionFields.clear();
    this.collectionViews.clear();
    this.collectionRecords.clear();
    this.recordBodies.clear();
    this.collectionEvents = [];
    this.collectionPresence = [];
    this.idempotentAnswers.clear();
  }

  snapshot(): WorkspaceSnapshot {
    return {
      workspaces: [...this.workspaces.values()],
      memberships: this.memberships,
      documents: [...this.documents.values()],
      pages: [...this.pages.entries()],
      pageVersions: this.pageVersions,
      sharedPages: [...this.sharedPages.entries()],
      boards: [...this.boards.entries()],
      notifications: this.notifications,
      comments: this.comments,
      preferences: [...this.preferences.entries()],
      feedback: this.feedback,
      workspaceInvites: this.workspaceInvites,
      documentInvites: this.documentInvites,
      aclEvents: this.aclEvents,
      publications: [...this.publications.values()],
      assets: [...this.assets.values()],
      collections: [...this.collections.values()],
      collectionFields: [...this.collectionFields.values()],
      collectionViews: [...this.collectionViews.values()],
      collectionRecords: [...this.collectionRecords.values()],
      recordBodies: [...this.recordBodies.values()],
      collectionEvents: this.collectionEvents,
      collectionPresence: this.collectionPresence,
      idempotentAnswers: [...this.idempotentAnswers.values()],
    };
  }

  restore(saved: WorkspaceSnapshot): void {
    this.workspaces = new Map(saved.workspaces.map((workspace) => [workspace.id, workspace]));
    this.memberships = saved.memberships;
    this.documents = new Map(saved.documents.map((document) => [document.id, document]));
    this.pages = new Map(saved.pages);
    this.pageVersions = saved.pageVersions;
    this.sharedPages = new Map(saved.sharedPages);
    this.boards = new Map(saved.boards);
    this.notifications = saved.notifications;
    this.comments = saved.comments;
    this.preferences = new Map(saved.preferences);
    this.feedback = saved.feedback;
    this.workspaceInvites = saved.workspaceInvites;
    this.documentInvites = saved.documentInvites;
    this.aclEvents = saved.aclEvents;
    this.publications = new Map(saved.publications.map((publication) => [publication.documentId, publication]));
    this.assets = new Map(saved.assets.map((asset) => [asset.id, asset]));
    this.collections = byId(saved.collections);
    this.collectionFields = byId(saved.collectionFields);
    this.collectionViews = byId(saved.collectionViews);
    this.collectionRecords = byId(saved.collectionRecords);
    this.recordBodies = new Map(saved.recordBodies.map((body) => [body.recordId, body]));
    this.collectionEvents = saved.collectionEvents;
    this.collectionPresence = saved.collectionPresence;
    this.idempotentAnswers = byId(saved.idempotentAnswers);
  }
}

function byId<T extends { id: string }>(items: readonly T[]): Map<string, T> {
  return new Map(items.map((item) => [item.id, item]));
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
