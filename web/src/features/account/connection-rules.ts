import type { McpConnection, McpConnectionPermission, McpConnectionTarget } from "@vindra/contract/content";

/*
 * The rules of the assistant connections screen: how connections group, how saved targets become a selection
 * per workspace and back, and how targets read in a summary.
 */

/** The outside assistant's connector: always read-only, its scopes never shown. */
export const CONNECTOR_CLIENT_ID = "kelbor-vindra-chatgpt";
export const isConnector = (connection: Pick<McpConnection, "clientId">): boolean => connection.clientId === CONNECTOR_CLIENT_ID;

export const MAX_TARGETS = 50;
/** A workspace with more documents than this offers a filter over its list. */
export const DOCUMENT_FILTER_THRESHOLD = 6;

export type ConnectionGroup = "pending" | "expired" | "active" | "revoked";
export const CONNECTION_GROUPS: readonly ConnectionGroup[] = ["pending", "expired", "active", "revoked"];

export function credentialExpired(connection: Pick<McpConnection, "credentialExpiresAt">, now: number): boolean {
  const at = connection.credentialExpiresAt;
  if (at === null || at === undefined) return false;
  const time = Date.parse(at);
  return !Number.isNaN(time) && time <= now;
}

/** An expired key wins over pending and active; any status the client does not know counts as revoked. */
export function connectionGroup(connection: Pick<McpConnection, "status" | "credentialExpiresAt">, now: number): ConnectionGroup {
  const status: string = connection.status;
  if (status !== "pending" && status !== "active") return "revoked";
  if (credentialExpired(connection, now)) return "expired";
  return status;
}

export function groupConnections(connections: readonly McpConnection[], now: number): Map<ConnectionGroup, McpConnection[]> {
  const groups = new Map<ConnectionGroup, McpConnection[]>(CONNECTION_GROUPS.map((group) => [group, []]));
  for (const connection of connections) groups.get(connectionGroup(connection, now))?.push(connection);
  return groups;
}

/** The permission a connection is approved with: the connector is read-only whatever was chosen. */
export function approvalPermission(
  connection: Pick<McpConnection, "clientId">,
  chosen: McpConnectionPermission,
): McpConnectionPermission {
  return isConnector(connection) ? "read" : chosen;
}

export interface TargetSelection {
  workspaceId: string;
  mode: "workspace" | "documents";
  documentIds: string[];
}

/** Saved targets as one selection per workspace, in order of first appearance; a whole-workspace target wins. */
export function selectionsFromTargets(targets: readonly McpConnectionTarget[]): TargetSelection[] {
  const byWorkspace = new Map<string, TargetSelection>();
  for (const target of targets) {
    const current = byWorkspace.get(target.workspaceId) ?? {
      workspaceId: target.workspaceId,
      mode: "documents",
      documentIds: [],
    };
    byWorkspace.set(target.workspaceId, current);
    const documentId = target.documentId ?? null;
    if (documentId === null) current.mode = "workspace";
    else if (!current.documentIds.includes(documentId)) current.documentIds.push(documentId);
  }
  for (const selection of byWorkspace.values()) if (selection.mode === "workspace") selection.documentIds = [];
  return [...byWorkspace.values()];
}

export function targetsFromSelections(selections: readonly TargetSelection[]): McpConnectionTarget[] {
  return selections.flatMap((selection): McpConnectionTarget[] =>
    selection.mode === "workspace"
      ? [{ workspaceId: selection.workspaceId, documentId: null }]
      : selection.documentIds.map((documentId) => ({ workspaceId: selection.workspaceId, documentId })),
  );
}

export type TargetProblem = "none" | "no-documents" | "too-many" | null;

/** What keeps a selection from being approved, or null when it can be. */
export function targetProblem(selections: readonly TargetSelection[]): TargetProblem {
  if (selections.length === 0) return "none";
  if (selections.some((selection) => selection.mode === "documents" && selection.documentIds.length === 0)) return "no-documents";
  if (targetsFromSelections(selections).length > MAX_TARGETS) return "too-many";
  return null;
}

export interface SummaryLine {
  workspaceId: string;
  /** null when the workspace is unknown to the reader. */
  workspaceName: string | null;
  whole: boolean;
  /** Titles, or for an unknown document the first 8 characters of its id and "…". */
  titles: string[];
}

/** Targets grouped by workspace in order of first appearance, for the summary line of an active connection. */
export function summarizeTargets(
  targets: readonly McpConnectionTarget[],
  workspaceName: (workspaceId: string) => string | null,
  documentTitle: (workspaceId: string, documentId: string) => string | null,
): SummaryLine[] {
  return selectionsFromTargets(targets).map((selection) => ({
    workspaceId: selection.workspaceId,
    workspaceName: workspaceName(selection.workspaceId),
    whole: selection.mode === "workspace",
    titles: selection.documentIds.map((id) => documentTitle(selection.workspaceId, id) ?? `${id.slice(0, 8)}…`),
  }));
}
