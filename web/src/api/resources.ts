import { apiPath, uuidSegment, withQuery } from "./path";

/*
 * The service's resources as the client uses them, paths under the service base. Every identifier is checked
 * to be a UUID and every value is encoded as one path segment, so that nothing read from a route, a file,
 * storage or a peer can point a request at another resource.
 */

const ws = (workspaceId: string) => apiPath`/workspaces/${uuidSegment(workspaceId, "workspaceId")}`;
const doc = (workspaceId: string, documentId: string) =>
  ws(workspaceId) + apiPath`/documents/${uuidSegment(documentId, "documentId")}`;
const coll = (workspaceId: string, collectionId: string) =>
  ws(workspaceId) + apiPath`/collections/${uuidSegment(collectionId, "collectionId")}`;
const rec = (workspaceId: string, collectionId: string, recordId: string) =>
  coll(workspaceId, collectionId) + apiPath`/records/${uuidSegment(recordId, "recordId")}`;
const view = (workspaceId: string, collectionId: string, viewId: string) =>
  coll(workspaceId, collectionId) + apiPath`/views/${uuidSegment(viewId, "viewId")}`;
const publicDoc = (token: string) => apiPath`/public/documents/${token}`;
const mcpConnection = (connectionId: string) => apiPath`/mcp/connections/${uuidSegment(connectionId, "connectionId")}`;
const mcpProposal = (proposalId: string) => apiPath`/mcp/proposals/${uuidSegment(proposalId, "proposalId")}`;

export const resources = {
  workspaces: () => "/workspaces",
  workspace: ws,
  members: (w: string) => `${ws(w)}/members`,
  member: (w: string, userId: string) => ws(w) + apiPath`/members/${uuidSegment(userId, "userId")}`,
  memberGrants: (w: string, userId: string) => `${resources.member(w, userId)}/grants`,
  invites: (w: string) => `${ws(w)}/invites`,
  invite: (w: string, inviteId: string) => ws(w) + apiPath`/invites/${uuidSegment(inviteId, "inviteId")}`,
  inviteResend: (w: string, inviteId: string) => `${resources.invite(w, inviteId)}/resend`,
  acceptWorkspaceInvite: () => "/invites/accept",
  acceptDocumentInvite: () => "/invites/document/accept",

  documents: (w: string, query: { includeDeleted?: boolean } = {}) =>
    withQuery(`${ws(w)}/documents`, { includeDeleted: query.includeDeleted ? "true" : undefined }),
  document: doc,
  deleteDocument: (w: string, d: string, version: number) => withQuery(doc(w, d), { version }),
  documentRestore: (w: string, d: string) => `${doc(w, d)}/restore`,
  documentDuplicate: (w: string, d: string) => `${doc(w, d)}/duplicate`,
  trash: (w: string) => `${ws(w)}/documents/trash`,
  expiredTrash: (w: string) => `${ws(w)}/documents/trash/expired`,
  documentAccess: (w: string, d: string) => `${doc(w, d)}/access`,
  documentAclEvents: (w: string, d: string) => `${doc(w, d)}/acl-events`,
  documentInvites: (w: string, d: string) => `${doc(w, d)}/invites`,
  documentInvite: (w: string, d: string, inviteId: string) => doc(w, d) + apiPath`/invites/${uuidSegment(inviteId, "inviteId")}`,
  documentPublication: (w: string, d: string) => `${doc(w, d)}/publication`,
  documentComments: (w: string, d: string) => `${doc(w, d)}/comments`,
  documentComment: (w: string, d: string, commentId: string) =>
    doc(w, d) + apiPath`/comments/${uuidSegment(commentId, "commentId")}`,
  documentBacklinks: (w: string, d: string) => `${doc(w, d)}/backlinks`,
  collaborationTicket: (w: string, d: string) => `${doc(w, d)}/collaboration-ticket`,

  publicDocument: publicDoc,
  publicPage: (token: string) => `${publicDoc(token)}/page`,
  publicBoard: (token: string) => `${publicDoc(token)}/board`,
  publicAsset: (token: string, assetId: string) => publicDoc(token) + apiPath`/assets/${uuidSegment(assetId, "assetId")}`,

  notifications: (w: string, limit = 50) => withQuery(`${ws(w)}/notifications`, { limit }),
  notificationsRead: (w: string) => `${ws(w)}/notifications/read`,
  search: (w: string) => `${ws(w)}/search`,

  pageContent: (w: string, d: string) => `${doc(w, d)}/page-content`,
  pageProjection: (w: string, d: string) => `${doc(w, d)}/page-content/projection`,
  pageVersions: (w: string, d: string) => `${doc(w, d)}/page-content/versions`,
  pageVersion: (w: string, d: string, versionId: string) =>
    doc(w, d) + apiPath`/page-content/versions/${uuidSegment(versionId, "versionId")}`,
  pageVersionRestore: (w: string, d: string, versionId: string) => `${resources.pageVersion(w, d, versionId)}/restore`,

  boardContent: (w: string, d: string) => `${doc(w, d)}/content`,
  boardOps: (w: string, d: string) => `${doc(w, d)}/content/ops`,
  boardSnapshot: (w: string, d: string) => `${doc(w, d)}/content/snapshot`,
  checkpoints: (w: string, d: string) => `${doc(w, d)}/checkpoints`,
  checkpointContent: (w: string, d: string, generation: number) => doc(w, d) + apiPath`/checkpoints/${generation}/content`,
  checkpointRestore: (w: string, d: string) => `${doc(w, d)}/checkpoints/restore`,

  assetIntent: (w: string) => `${ws(w)}/assets/intent`,
  assetContent: (w: string, assetId: string) => ws(w) + apiPath`/assets/${uuidSegment(assetId, "assetId")}/content`,
  assetThumbnail: (w: string, assetId: string) => ws(w) + apiPath`/assets/${uuidSegment(assetId, "assetId")}/thumbnail`,

  collections: (w: string) => `${ws(w)}/collections`,
  collection: coll,
  records: (w: string, c: string) => `${coll(w, c)}/records`,
  record: rec,
  recordRestore: (w: string, c: string, r: string) => `${rec(w, c, r)}/restore`,
  recordIncoming: (w: string, c: string, r: string) => `${rec(w, c, r)}/incoming`,
  recordBody: (w: string, c: string, r: string) => `${rec(w, c, r)}/body`,
  relationTargets: (w: string, c: string) => `${coll(w, c)}/relations/targets`,
  fields: (w: string, c: string) => `${coll(w, c)}/fields`,
  field: (w: string, c: string, fieldId: string) => coll(w, c) + apiPath`/fields/${uuidSegment(fieldId, "fieldId")}`,
  views: (w: string, c: string) => `${coll(w, c)}/views`,
  view,
  viewPages: (w: string, c: string, v: string) => `${view(w, c, v)}/pages`,
  collectionEvents: (w: string, c: string) => `${coll(w, c)}/events`,
  collectionPresence: (w: string, c: string) => `${coll(w, c)}/presence`,
  collectionImport: (w: string, c: string) => `${coll(w, c)}/import`,
  collectionExport: (w: string, c: string, viewId?: string) =>
    withQuery(`${coll(w, c)}/export.csv`, { viewId: viewId === undefined ? undefined : uuidSegment(viewId, "viewId") }),

  boardLibraries: (w: string) => `${ws(w)}/board-libraries`,
  privateBoardLibraries: (w: string) => `${ws(w)}/board-libraries/private`,
  /** Library ids are reverse-domain names, not UUIDs; they travel encoded. */
  boardLibrary: (w: string, libraryId: string) => ws(w) + apiPath`/board-libraries/${libraryId}`,

  mcpConnections: () => "/mcp/connections",
  mcpSetup: () => "/mcp/connections/setup",
  mcpApiKeys: () => "/mcp/connections/api-keys",
  mcpConnection,
  mcpConnectionApprove: (connectionId: string) => `${mcpConnection(connectionId)}/approve`,
  mcpProposals: () => "/mcp/proposals",
  mcpProposal,
  mcpProposalDecision: (proposalId: string) => `${mcpProposal(proposalId)}/decision`,

  accountPreferences: () => "/account/preferences",
  accountExport: () => "/account/export",
  accountExportArchive: () => "/account/export/archive",
  account: () => "/account",
  feedback: () => "/feedback",
} as const;
