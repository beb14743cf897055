/*
 * Every resource of the workspace service, declared once: its path under the service base and the methods it
 * answers. The client builds its request paths from these templates and the development service registers its
 * routes with them. A segment written `{name}` stands for one path segment, a parameter of the route.
 */

export type HttpMethod = "GET" | "POST" | "PUT" | "PATCH" | "DELETE";

export interface RouteDeclaration {
  /** Starts with "/"; a `{name}` fills a whole segment. */
  readonly path: string;
  readonly methods: readonly HttpMethod[];
}

/** Where the service's resources live on its host; the client's service base address ends with it. */
export const SERVICE_BASE_PATH = "/api";

export const serviceRoutes = {
  workspaces: { path: "/workspaces", methods: ["GET", "POST"] },
  workspace: { path: "/workspaces/{ws}", methods: ["GET", "PATCH", "DELETE"] },
  members: { path: "/workspaces/{ws}/members", methods: ["GET", "POST"] },
  member: { path: "/workspaces/{ws}/members/{user}", methods: ["PUT", "DELETE"] },
  memberGrants: { path: "/workspaces/{ws}/members/{user}/grants", methods: ["GET"] },
  invites: { path: "/workspaces/{ws}/invites", methods: ["GET", "POST"] },
  invite: { path: "/workspaces/{ws}/invites/{id}", methods: ["DELETE"] },
  inviteResend: { path: "/workspaces/{ws}/invites/{id}/resend", methods: ["POST"] },
  acceptWorkspaceInvite: { path: "/invites/accept", methods: ["POST"] },
  acceptDocumentInvite: { path: "/invites/document/accept", methods: ["POST"] },

  documents: { path: "/workspaces/{ws}/documents", methods: ["GET", "POST"] },
  trash: { path: "/workspaces/{ws}/documents/trash", methods: ["DELETE"] },
  expiredTrash: { path: "/workspaces/{ws}/documents/trash/expired", methods: ["DELETE"] },
  document: { path: "/workspaces/{ws}/documents/{doc}", methods: ["PATCH", "DELETE"] },
  documentRestore: { path: "/workspaces/{ws}/documents/{doc}/restore", methods: ["POST"] },
  documentDuplicate: { path: "/workspaces/{ws}/documents/{doc}/duplicate", methods: ["POST"] },
  documentAccess: { path: "/workspaces/{ws}/documents/{doc}/access", methods: ["GET", "PUT"] },
  documentBacklinks: { path: "/workspaces/{ws}/documents/{doc}/backlinks", methods: ["GET"] },
  documentAclEvents: { path: "/workspaces/{ws}/documents/{doc}/acl-events", methods: ["GET"] },
  documentInvites: { path: "/workspaces/{ws}/documents/{doc}/invites", methods: ["GET", "POST"] },
  documentInvite: { path: "/workspaces/{ws}/documents/{doc}/invites/{id}", methods: ["DELETE"] },
  documentPublication: { path: "/workspaces/{ws}/documents/{doc}/publication", methods: ["GET", "POST", "DELETE"] },
  documentComments: { path: "/workspaces/{ws}/documents/{doc}/comments", methods: ["GET", "POST"] },
  documentComment: { path: "/workspaces/{ws}/documents/{doc}/comments/{comment}", methods: ["PATCH", "DELETE"] },
  collaborationTicket: { path: "/workspaces/{ws}/documents/{doc}/collaboration-ticket", methods: ["POST"] },

  publicDocument: { path: "/public/documents/{token}", methods: ["GET"] },
  publicPage: { path: "/public/documents/{token}/page", methods: ["GET"] },
  publicBoard: { path: "/public/documents/{token}/board", methods: ["GET"] },
  publicAsset: { path: "/public/documents/{token}/assets/{asset}", methods: ["GET"] },

  notifications: { path: "/workspaces/{ws}/notifications", methods: ["GET"] },
  notificationsRead: { path: "/workspaces/{ws}/notifications/read", methods: ["POST"] },
  search: { path: "/workspaces/{ws}/search", methods: ["GET"] },

  pageContent: { path: "/workspaces/{ws}/documents/{doc}/page-content", methods: ["GET", "PUT"] },
  pageProjection: { path: "/workspaces/{ws}/documents/{doc}/page-content/projection", methods: ["PUT"] },
  pageVersions: { path: "/workspaces/{ws}/documents/{doc}/page-content/versions", methods: ["GET"] },
  pageVersion: { path: "/workspaces/{ws}/documents/{doc}/page-content/versions/{version}", methods: ["GET"] },
  pageVersionRestore: {
    path: "/workspaces/{ws}/documents/{doc}/page-content/versions/{version}/restore",
    methods: ["POST"],
  },

  boardContent: { path: "/workspaces/{ws}/documents/{doc}/content", methods: ["GET"] },
  boardOps: { path: "/workspaces/{ws}/documents/{doc}/content/ops", methods: ["POST"] },
  boardSnapshot: { path: "/workspaces/{ws}/documents/{doc}/content/snapshot", methods: ["PUT"] },
  checkpoints: { path: "/workspaces/{ws}/documents/{doc}/checkpoints", methods: ["GET", "POST"] },
  checkpointContent: { path: "/workspaces/{ws}/documents/{doc}/checkpoints/{generation}/content", methods: ["GET"] },
  checkpointRestore: { path: "/workspaces/{ws}/documents/{doc}/checkpoints/restore", methods: ["POST"] },

  assetIntent: { path: "/workspaces/{ws}/assets/intent", methods: ["POST"] },
  assetContent: { path: "/workspaces/{ws}/assets/{asset}/content", methods: ["GET", "PUT"] },
  assetThumbnail: { path: "/workspaces/{ws}/assets/{asset}/thumbnail", methods: ["GET"] },

  collections: { path: "/workspaces/{ws}/collections", methods: ["GET", "POST"] },
  collection: { path: "/workspaces/{ws}/collections/{c}", methods: ["GET"] },
  records: { path: "/workspaces/{ws}/collections/{c}/records", methods: ["GET", "POST"] },
  record: { path: "/workspaces/{ws}/collections/{c}/records/{r}", methods: ["GET", "PATCH", "DELETE"] },
  recordRestore: { path: "/workspaces/{ws}/collections/{c}/records/{r}/restore", methods: ["POST"] },
  recordIncoming: { path: "/workspaces/{ws}/collections/{c}/records/{r}/incoming", methods: ["GET"] },
  recordBody: { path: "/workspaces/{ws}/collections/{c}/records/{r}/body", methods: ["GET", "PUT"] },
  relationTargets: { path: "/workspaces/{ws}/collections/{c}/relations/targets", methods: ["GET"] },
  fields: { path: "/workspaces/{ws}/collections/{c}/fields", methods: ["POST"] },
  field: { path: "/workspaces/{ws}/collections/{c}/fields/{f}", methods: ["PATCH"] },
  views: { path: "/workspaces/{ws}/collections/{c}/views", methods: ["POST"] },
  view: { path: "/workspaces/{ws}/collections/{c}/views/{v}", methods: ["PATCH", "DELETE"] },
  viewPages: { path: "/workspaces/{ws}/collections/{c}/views/{v}/pages", methods: ["GET"] },
  collectionEvents: { path: "/workspaces/{ws}/collections/{c}/events", methods: ["GET"] },
  collectionPresence: { path: "/workspaces/{ws}/collections/{c}/presence", methods: ["GET", "POST"] },
  collectionImport: { path: "/workspaces/{ws}/collections/{c}/import", methods: ["POST"] },
  collectionExport: { path: "/workspaces/{ws}/collections/{c}/export.csv", methods: ["GET"] },

  boardLibraries: { path: "/workspaces/{ws}/board-libraries", methods: ["GET", "POST"] },
  privateBoardLibraries: { path: "/workspaces/{ws}/board-libraries/private", methods: ["POST"] },
  /** Library ids are reverse-domain names, not UUIDs. */
  boardLibrary: { path: "/workspaces/{ws}/board-libraries/{id}", methods: ["GET", "PATCH", "DELETE"] },

  mcpConnections: { path: "/mcp/connections", methods: ["GET"] },
  mcpSetup: { path: "/mcp/connections/setup", methods: ["GET"] },
  mcpApiKeys: { path: "/mcp/connections/api-keys", methods: ["POST"] },
  mcpConnection: { path: "/mcp/connections/{id}", methods: ["DELETE"] },
  mcpConnectionApprove: { path: "/mcp/connections/{id}/approve", methods: ["POST"] },
  mcpProposals: { path: "/mcp/proposals", methods: ["GET"] },
  mcpProposal: { path: "/mcp/proposals/{id}", methods: ["GET"] },
  mcpProposalDecision: { path: "/mcp/proposals/{id}/decision", methods: ["POST"] },

  account: { path: "/account", methods: ["DELETE"] },
  accountPreferences: { path: "/account/preferences", methods: ["GET", "PATCH"] },
  accountExport: { path: "/account/export", methods: ["GET"] },
  accountExportArchive: { path: "/account/export/archive", methods: ["GET"] },
  feedback: { path: "/feedback", methods: ["POST"] },

  /** What the desktop program's updater reads: the release for a target, then its package. */
  desktopUpdateManifest: { path: "/public/desktop/{target}/updater.json", methods: ["GET"] },
  desktopUpdatePackage: { path: "/public/desktop/packages/{name}", methods: ["GET"] },
} as const satisfies Readonly<Record<string, RouteDeclaration>>;

export type ServiceRoutes = typeof serviceRoutes;
export type ServiceRouteName = keyof ServiceRoutes;

/** The names of a path template's `{name}` segments. */
export type PathParamName<Template extends string> = Template extends `${string}{${infer Name}}${infer Rest}`
  ? Name | PathParamName<Rest>
  : never;

/** A value for each parameter of a path template. */
export type PathParams<Template extends string, Value> = { readonly [Name in PathParamName<Template>]: Value };

/** The parameters of a declared route. */
export type ServiceRouteParams<Name extends ServiceRouteName, Value> = PathParams<ServiceRoutes[Name]["path"], Value>;

const PARAM_SEGMENT = /\{([^{}/]+)\}/g;

/**
 * Fills every `{name}` of a template with what `segment` makes of that parameter's value; `segment` encodes
 * (or refuses) a value so that it stays one path segment.
 */
export function fillPathTemplate<Template extends string, Value>(
  template: Template,
  params: PathParams<Template, Value>,
  segment: (value: Value | undefined, name: string) => string,
): string {
  const values: Readonly<Partial<Record<string, Value>>> = params;
  return template.replace(PARAM_SEGMENT, (_whole, name: string) => segment(values[name], name));
}
