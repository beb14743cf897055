import { createHash } from "node:crypto";
import { z } from "zod";
import { HttpError } from "../http.js";
import { findUser } from "../users.js";
import {
  CONTENT_ENGINES,
  assetStatusSchema,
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

/**
 * One generation of a board's lineage: who began it and when. A generation the board has left keeps its
 * content, frozen; the current one's content lives in `boards`.
 */
const boardGenerationSchema = z.strictObject({
  generation: z.number(),
  createdAt: timeSchema,
  createdBy: z.string(),
  content: boardContentSchema.nullable(),
});
export type BoardGeneration = z.infer<typeof boardGenerationSchema>;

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
  /** Absent in stores saved before boards kept checkpoints. */
  boardGenerations: z.array(z.tuple([z.string(), z.array(boardGenerationSchema)])).default([]),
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
  /** By document id, in generation order. */
  boardGenerations = new Map<string, BoardGeneration[]>();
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

  clear(): void {
    this.workspaces.clear();
    this.memberships = [];
    this.documents.clear();
    this.pages.clear();
    this.pageVersions = [];
    this.sharedPages.clear();
    this.boards.clear();
    this.boardGenerations.clear();
    this.notifications = [];
    this.comments = [];
    this.preferences.clear();
    this.feedback = [];
    this.workspaceInvites = [];
    this.documentInvites = [];
    this.aclEvents = [];
    this.publications.clear();
    this.assets.clear();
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
      boardGenerations: [...this.boardGenerations.entries()],
      notifications: this.notifications,
      comments: this.comments,
      preferences: [...this.preferences.entries()],
      feedback: this.feedback,
      workspaceInvites: this.workspaceInvites,
      documentInvites: this.documentInvites,
      aclEvents: this.aclEvents,
      publications: [...this.publications.values()],
      assets: [...this.assets.values()],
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
    this.boardGenerations = new Map(saved.boardGenerations);
    this.notifications = saved.notifications;
    this.comments = saved.comments;
    this.preferences = new Map(saved.preferences);
    this.feedback = saved.feedback;
    this.workspaceInvites = saved.workspaceInvites;
    this.documentInvites = saved.documentInvites;
    this.aclEvents = saved.aclEvents;
    this.publications = new Map(saved.publications.map((publication) => [publication.documentId, publication]));
    this.assets = new Map(saved.assets.map((asset) => [asset.id, asset]));
  }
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
