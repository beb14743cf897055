import { createHash } from "node:crypto";
import { HttpError } from "../http.js";
import { findUser } from "../users.js";
import {
  CONTENT_ENGINES,
  type DocumentKind,
  type DocumentPageWidth,
  type DocumentPermission,
  type DocumentVisibility,
  type NotificationSource,
  type NotificationType,
  type SupportedLocale,
  type WorkspaceKind,
  type WorkspaceRole,
} from "./contract.js";

export interface Workspace {
  id: string;
  name: string;
  kind: WorkspaceKind;
  createdAt: string;
  updatedAt: string;
}

export interface Membership {
  workspaceId: string;
  userId: string;
  role: WorkspaceRole;
  status: "active" | "invited" | "removed";
  createdAt: string;
}

export interface StoredDocument {
  id: string;
  workspaceId: string;
  kind: DocumentKind;
  title: string;
  icon: string | null;
  pageWidth: DocumentPageWidth;
  parentId: string | null;
  sortKey: number;
  visibility: DocumentVisibility;
  aclVersion: number;
  contentSchemaVersion: number;
  generation: number;
  version: number;
  createdBy: string;
  createdAt: string;
  updatedAt: string;
  deletedAt: string | null;
  /** Direct grants to particular people; none when absent. */
  grants?: DocumentGrant[];
}

export interface DocumentGrant {
  userId: string;
  permission: DocumentPermission;
}

export interface PageBody {
  schemaVersion: number;
  html: string;
  json: unknown;
}

export interface PageState extends PageBody {
  revision: number;
  updatedAt: string | null;
  updatedBy: string | null;
}

export interface PageVersion extends PageBody {
  id: string;
  documentId: string;
  revision: number;
  generation: number;
  createdAt: string;
  createdBy: string;
}

/** The envelope a board document travels in, as the service keeps it. */
export interface BoardEnvelope {
  codec: string;
  mediaType: string;
  formatVersion: number;
  data: string;
}

export interface StoredBoardSnapshot extends BoardEnvelope {
  throughSeq: number;
  schemaVersion: number;
  checksum: string;
  byteSize: number;
  createdAt: string;
  createdBy: string;
}

export interface StoredBoardBatch extends BoardEnvelope {
  batchId: string;
  baseSeq: number;
  opCount: number;
  checksum: string;
  byteSize: number;
  createdAt: string;
  createdBy: string;
}

/** A board's content in one generation: the latest snapshot and the whole log of batches. */
export interface BoardContent {
  generation: number;
  lastSeq: number;
  snapshot: StoredBoardSnapshot | null;
  /** In sequence order. */
  ops: StoredBoardBatch[];
}

export interface StoredNotification {
  id: string;
  recipientId: string;
  workspaceId: string;
  documentId: string;
  type: NotificationType;
  source: NotificationSource;
  commentId: string | null;
  blockId: string | null;
  recordId: string | null;
  actorId: string;
  snippet: string | null;
  createdAt: string;
  readAt: string | null;
}

/** An invitation to join a workspace; only a digest of its token is kept. */
export interface StoredWorkspaceInvite {
  id: string;
  workspaceId: string;
  email: string | null;
  role: WorkspaceRole;
  tokenDigest: string;
  expiresAt: string;
  acceptedAt: string | null;
  revokedAt: string | null;
  createdBy: string;
  createdAt: string;
}

/** An invitation to one document and its subpages, for people in or outside the workspace. */
export interface StoredDocumentInvite {
  id: string;
  workspaceId: string;
  documentId: string;
  email: string | null;
  permission: DocumentPermission;
  tokenDigest: string;
  expiresAt: string;
  acceptedAt: string | null;
  acceptedBy: string | null;
  revokedAt: string | null;
  createdBy: string;
  createdAt: string;
}

export interface StoredAclEvent {
  id: string;
  workspaceId: string;
  documentId: string;
  actorId: string;
  action: "access.updated" | "grants.revoked";
  detail: unknown;
  createdAt: string;
}

export interface StoredPublication {
  documentId: string;
  token: string;
  publishedAt: string;
}

export interface Feedback {
  userId: string;
  kind: "suggestion" | "bug";
  message: string;
  path: string | null;
  createdAt: string;
}

/** Everything the workspace service keeps, in memory until the next reset. */
export class WorkspaceStore {
  workspaces = new Map<string, Workspace>();
  memberships: Membership[] = [];
  documents = new Map<string, StoredDocument>();
  pages = new Map<string, PageState>();
  pageVersions: PageVersion[] = [];
  /** By document id. */
  boards = new Map<string, BoardContent>();
  notifications: StoredNotification[] = [];
  preferences = new Map<string, SupportedLocale | null>();
  feedback: Feedback[] = [];
  workspaceInvites: StoredWorkspaceInvite[] = [];
  documentInvites: StoredDocumentInvite[] = [];
  aclEvents: StoredAclEvent[] = [];
  /** By document id. */
  publications = new Map<string, StoredPublication>();

  clear(): void {
    this.workspaces.clear();
    this.memberships = [];
    this.documents.clear();
    this.pages.clear();
    this.pageVersions = [];
    this.boards.clear();
    this.notifications = [];
    this.preferences.clear();
    this.feedback = [];
    this.workspaceInvites = [];
    this.documentInvites = [];
    this.aclEvents = [];
    this.publications.clear();
  }
}

export function displayName(userId: string): string {
  return findUser(userId)?.name ?? "Pessoa";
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
