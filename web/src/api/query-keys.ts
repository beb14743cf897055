/*
 * Cache keys. The cache matches invalidations by prefix, so every key of a workspace's documents begins with
 * `documents(ws)` (its trash and checkpoints included) and invalidating that reaches all of them.
 */
export const queryKeys = {
  workspaces: () => ["workspaces"] as const,
  workspace: (ws: string) => ["workspaces", ws] as const,
  documents: (ws: string) => ["workspaces", ws, "documents"] as const,
  members: (ws: string) => ["workspaces", ws, "members"] as const,
  documentAccess: (ws: string, doc: string) => ["workspaces", ws, "documents", doc, "access"] as const,
  documentSearch: (ws: string, query: string) => ["workspaces", ws, "search", query] as const,
  documentBacklinks: (ws: string, doc: string) => ["workspaces", ws, "documents", doc, "backlinks"] as const,
  documentPublication: (ws: string, doc: string) => ["workspaces", ws, "documents", doc, "publication"] as const,
  publicDocument: (token: string) => ["public-documents", token] as const,
  publicPage: (token: string) => ["public-documents", token, "page"] as const,
  publicBoard: (token: string) => ["public-documents", token, "board"] as const,
  documentComments: (ws: string, doc: string) => ["workspaces", ws, "documents", doc, "comments"] as const,
  notifications: (ws: string) => ["workspaces", ws, "notifications"] as const,
  boardLibraries: (ws: string) => ["workspaces", ws, "board-libraries"] as const,
  boardLibrary: (ws: string, libraryId: string) => ["workspaces", ws, "board-libraries", libraryId] as const,
  boardCatalog: (catalogAddress: string) => ["board-catalog", catalogAddress] as const,
  collectionDetail: (ws: string, coll: string) => ["workspaces", ws, "collections", coll] as const,
  collectionRecords: (ws: string, coll: string) => ["workspaces", ws, "collections", coll, "records"] as const,
  collectionRecord: (ws: string, coll: string, rec: string) => ["workspaces", ws, "collections", coll, "records", rec] as const,
  collectionRecordBody: (ws: string, coll: string, rec: string) =>
    ["workspaces", ws, "collections", coll, "records", rec, "body"] as const,
  collectionEvents: (ws: string, coll: string) => ["workspaces", ws, "collections", coll, "events"] as const,
  collectionPresence: (ws: string, coll: string) => ["workspaces", ws, "collections", coll, "presence"] as const,
  collectionIncoming: (ws: string, coll: string, rec: string) =>
    ["workspaces", ws, "collections", coll, "records", rec, "incoming"] as const,
  collectionViewPages: (ws: string, coll: string, view: string) =>
    ["workspaces", ws, "collections", coll, "views", view, "pages"] as const,
  collectionPicker: (ws: string) => ["workspaces", ws, "collections", "picker"] as const,
  pageVersions: (ws: string, doc: string) => ["workspaces", ws, "documents", doc, "page-content", "versions"] as const,
  pageVersion: (ws: string, doc: string, versionId: string) =>
    ["workspaces", ws, "documents", doc, "page-content", "versions", versionId] as const,
  mcpConnections: () => ["mcp-connections"] as const,
  mcpProposals: () => ["mcp-proposals"] as const,
  mcpProposal: (proposalId: string | null | undefined) => ["mcp-proposals", proposalId ?? "none"] as const,

  // Longer keys built on the ones above.
  trash: (ws: string) => [...queryKeys.documents(ws), "trash"] as const,
  checkpoints: (ws: string, doc: string) => [...queryKeys.documents(ws), "checkpoints", doc] as const,
  checkpointContent: (ws: string, doc: string, generation: number) =>
    [...queryKeys.checkpoints(ws, doc), "content", generation] as const,
  documentAclEvents: (ws: string, doc: string) => [...queryKeys.documentAccess(ws, doc), "acl-events"] as const,
  documentInvites: (ws: string, doc: string) => [...queryKeys.documentAccess(ws, doc), "invites"] as const,
  workspaceInvites: (ws: string) => [...queryKeys.members(ws), "invites"] as const,
  memberGrants: (ws: string, userId: string) => [...queryKeys.members(ws), "grants", userId] as const,
  recordsList: (
    ws: string,
    coll: string,
    list: { viewId?: string | null; trashed?: boolean; pageSize?: number | null; search?: string; unfiltered?: boolean },
  ) =>
    [
      ...queryKeys.collectionRecords(ws, coll),
      list.unfiltered === true ? "unfiltered" : (list.viewId ?? "default"),
      list.trashed === true ? "trash" : "active",
      list.pageSize ?? "default",
      (list.search ?? "").trim(),
    ] as const,
  relationTargets: (ws: string, coll: string, fieldId: string, targetIds: readonly string[]) =>
    [...queryKeys.collectionRecords(ws, coll), "relation-targets", fieldId, [...targetIds].sort().join(",")] as const,
  search: (ws: string, query: string, queryString: string) =>
    [...queryKeys.documentSearch(ws, query.trim()), queryString] as const,
  mcpSetup: () => ["mcp", "setup"] as const,
};
