import { servicePath, uuidSegment, withQuery } from "./path";

/*
 * The service's resources as the client uses them, paths under the service base built from the contract's
 * route declarations. Every identifier is checked to be a UUID and every value is encoded as one path segment,
 * so that nothing read from a route, a file, storage or a peer can point a request at another resource.
 */

const wsIds = (workspaceId: string) => ({ ws: uuidSegment(workspaceId, "workspaceId") });
const docIds = (workspaceId: string, documentId: string) => ({
  ...wsIds(workspaceId),
  doc: uuidSegment(documentId, "documentId"),
});
const collIds = (workspaceId: string, collectionId: string) => ({
  ...wsIds(workspaceId),
  c: uuidSegment(collectionId, "collectionId"),
});
const recIds = (workspaceId: string, collectionId: string, recordId: string) => ({
  ...collIds(workspaceId, collectionId),
  r: uuidSegment(recordId, "recordId"),
});
const viewIds = (workspaceId: string, collectionId: string, viewId: string) => ({
  ...collIds(workspaceId, collectionId),
  v: uuidSegment(viewId, "viewId"),
});
const memberIds = (workspaceId: string, userId: string) => ({ ...wsIds(workspaceId), user: uuidSegment(userId, "userId") });
const inviteIds = (workspaceId: string, inviteId: string) => ({ ...wsIds(workspaceId), id: uuidSegment(inviteId, "inviteId") });
const pageVersionIds = (workspaceId: string, documentId: string, versionId: string) => ({
  ...docIds(workspaceId, documentId),
  version: uuidSegment(versionId, "versionId"),
});
const assetIds = (workspaceId: string, assetId: string) => ({ ...wsIds(workspaceId), asset: uuidSegment(assetId, "assetId") });
const connectionIds = (connectionId: string) => ({ id: uuidSegment(connectionId, "connectionId") });
const proposalIds = (proposalId: string) => ({ id: uuidSegment(proposalId, "proposalId") });

const ws = (w: string) => servicePath("workspace", wsIds(w));
const doc = (w: string, d: string) => servicePath("document", docIds(w, d));
const coll = (w: string, c: string) => servicePath("collection", collIds(w, c));
const rec = (w: string, c: string, r: string) => servicePath("record", recIds(w, c, r));
const view = (w: string, c: string, v: string) => servicePath("view", viewIds(w, c, v));

export const resources = {
  workspaces: () => servicePath("workspaces"),
  workspace: ws,
  members: (w: string) => servicePath("members", wsIds(w)),
  member: (w: string, userId: string) => servicePath("member", memberIds(w, userId)),
  memberGrants: (w: string, userId: string) => servicePath("memberGrants", memberIds(w, userId)),
  invites: (w: string) => servicePath("invites", wsIds(w)),
  invite: (w: string, inviteId: string) => servicePath("invite", inviteIds(w, inviteId)),
  inviteResend: (w: string, inviteId: string) => servicePath("inviteResend", inviteIds(w, inviteId)),
  acceptWorkspaceInvite: () => servicePath("acceptWorkspaceInvite"),
  acceptDocumentInvite: () => servicePath("acceptDocumentInvite"),

  documents: (w: string, query: { includeDeleted?: boolean } = {}) =>
    withQuery(servicePath("documents", wsIds(w)), { includeDeleted: query.includeDeleted ? "true" : undefined }),
  document: doc,
  deleteDocument: (w: string, d: string, version: number) => withQuery(doc(w, d), { version }),
  documentRestore: (w: string, d: string) => servicePath("documentRestore", docIds(w, d)),
  documentDuplicate: (w: string, d: string) => servicePath("documentDuplicate", docIds(w, d)),
  trash: (w: string) => servicePath("trash", wsIds(w)),
  expiredTrash: (w: string) => servicePath("expiredTrash", wsIds(w)),
  documentAccess: (w: string, d: string) => servicePath("documentAccess", docIds(w, d)),
  documentAclEvents: (w: string, d: string) => servicePath("documentAclEvents", docIds(w, d)),
  documentInvites: (w: string, d: string) => servicePath("documentInvites", docIds(w, d)),
  documentInvite: (w: string, d: string, inviteId: string) =>
    servicePath("documentInvite", { ...docIds(w, d), id: uuidSegment(inviteId, "inviteId") }),
  documentPublication: (w: string, d: string) => servicePath("documentPublication", docIds(w, d)),
  documentComments: (w: string, d: string) => servicePath("documentComments", docIds(w, d)),
  documentComment: (w: string, d: string, commentId: string) =>
    servicePath("documentComment", { ...docIds(w, d), comment: uuidSegment(commentId, "commentId") }),
  documentBacklinks: (w: string, d: string) => servicePath("documentBacklinks", docIds(w, d)),
  collaborationTicket: (w: string, d: string) => servicePath("collaborationTicket", docIds(w, d)),

  publicDocument: (token: string) => servicePath("publicDocument", { token }),
  publicPage: (token: string) => servicePath("publicPage", { token }),
  publicBoard: (token: string) => servicePath("publicBoard", { token }),
  publicAsset: (token: string, assetId: string) => servicePath("publicAsset", { token, asset: uuidSegment(assetId, "assetId") }),

  notifications: (w: string, limit = 50) => withQuery(servicePath("notifications", wsIds(w)), { limit }),
  notificationsRead: (w: string) => servicePath("notificationsRead", wsIds(w)),
  search: (w: string) => servicePath("search", wsIds(w)),

  pageContent: (w: string, d: string) => servicePath("pageContent", docIds(w, d)),
  pageProjection: (w: string, d: string) => servicePath("pageProjection", docIds(w, d)),
  pageVersions: (w: string, d: string) => servicePath("pageVersions", docIds(w, d)),
  pageVersion: (w: string, d: string, versionId: string) => servicePath("pageVersion", pageVersionIds(w, d, versionId)),
  pageVersionRestore: (w: string, d: string, versionId: string) =>
    servicePath("pageVersionRestore", pageVersionIds(w, d, versionId)),

  checkpoints: (w: string, d: string) => servicePath("checkpoints", docIds(w, d)),
  checkpointContent: (w: string, d: string, generation: number) =>
    servicePath("checkpointContent", { ...docIds(w, d), generation }),
  checkpointRestore: (w: string, d: string) => servicePath("checkpointRestore", docIds(w, d)),

  assetIntent: (w: string) => servicePath("assetIntent", wsIds(w)),
  assetContent: (w: string, assetId: string) => servicePath("assetContent", assetIds(w, assetId)),
  assetThumbnail: (w: string, assetId: string) => servicePath("assetThumbnail", assetIds(w, assetId)),

  collections: (w: string) => servicePath("collections", wsIds(w)),
  collection: coll,
  records: (w: string, c: string) => servicePath("records", collIds(w, c)),
  record: rec,
  recordRestore: (w: string, c: string, r: string) => servicePath("recordRestore", recIds(w, c, r)),
  recordIncoming: (w: string, c: string, r: string) => servicePath("recordIncoming", recIds(w, c, r)),
  recordBody: (w: string, c: string, r: string) => servicePath("recordBody", recIds(w, c, r)),
  relationTargets: (w: string, c: string) => servicePath("relationTargets", collIds(w, c)),
  fields: (w: string, c: string) => servicePath("fields", collIds(w, c)),
  field: (w: string, c: string, fieldId: string) =>
    servicePath("field", { ...collIds(w, c), f: uuidSegment(fieldId, "fieldId") }),
  views: (w: string, c: string) => servicePath("views", collIds(w, c)),
  view,
  viewPages: (w: string, c: string, v: string) => servicePath("viewPages", viewIds(w, c, v)),
  collectionEvents: (w: string, c: string) => servicePath("collectionEvents", collIds(w, c)),
  collectionPresence: (w: string, c: string) => servicePath("collectionPresence", collIds(w, c)),
  collectionImport: (w: string, c: string) => servicePath("collectionImport", collIds(w, c)),
  collectionExport: (w: string, c: string, viewId?: string) =>
    withQuery(servicePath("collectionExport", collIds(w, c)), {
      viewId: viewId === undefined ? undefined : uuidSegment(viewId, "viewId"),
    }),

  boardLibraries: (w: string) => servicePath("boardLibraries", wsIds(w)),
  privateBoardLibraries: (w: string) => servicePath("privateBoardLibraries", wsIds(w)),
  /** Library ids are reverse-domain names, not UUIDs; they travel encoded. */
  boardLibrary: (w: string, libraryId: string) => servicePath("boardLibrary", { ...wsIds(w), id: libraryId }),

  mcpConnections: () => servicePath("mcpConnections"),
  mcpSetup: () => servicePath("mcpSetup"),
  mcpApiKeys: () => servicePath("mcpApiKeys"),
  mcpConnection: (connectionId: string) => servicePath("mcpConnection", connectionIds(connectionId)),
  mcpConnectionApprove: (connectionId: string) => servicePath("mcpConnectionApprove", connectionIds(connectionId)),
  mcpProposals: () => servicePath("mcpProposals"),
  mcpProposal: (proposalId: string) => servicePath("mcpProposal", proposalIds(proposalId)),
  mcpProposalDecision: (proposalId: string) => servicePath("mcpProposalDecision", proposalIds(proposalId)),

  accountPreferences: () => servicePath("accountPreferences"),
  accountExport: () => servicePath("accountExport"),
  accountExportArchive: () => servicePath("accountExportArchive"),
  account: () => servicePath("account"),
  feedback: () => servicePath("feedback"),
} as const;
