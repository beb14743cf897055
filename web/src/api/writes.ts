import { mutationOptions, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { apiRequest } from "./client/request";
import type { PageContent } from "@vindra/contract/content";
import type { DocumentKind, DocumentMetadata, WorkspaceSummary } from "@vindra/contract";
import { resources } from "./resources";
import { applyOptimisticMove, type MoveInput } from "./documents/optimistic-move";
import { queryKeys } from "./query-keys";

/*
 * The writes of the workspace service with what each does to the cache, so that every view of a resource
 * follows a change. Screens wrap these in their hooks.
 */

interface Identified {
  readonly id: string;
}

/** Puts an element at the end of a cached list; nothing while the list is not cached. */
export function addToList<T extends Identified>(client: QueryClient, key: QueryKey, element: T): void {
  client.setQueryData<readonly T[]>(key, (list) => (list === undefined ? list : [...list, element]));
}

export function replaceInList<T extends Identified>(client: QueryClient, key: QueryKey, element: T): void {
  client.setQueryData<readonly T[]>(key, (list) => list?.map((item) => (item.id === element.id ? element : item)));
}

export function removeFromList<T extends Identified>(client: QueryClient, key: QueryKey, id: string): void {
  client.setQueryData<readonly T[]>(key, (list) => list?.filter((item) => item.id !== id));
}

function invalidate(client: QueryClient, ...keys: QueryKey[]): Promise<void> {
  return Promise.all(keys.map((queryKey) => client.invalidateQueries({ queryKey }))).then(() => undefined);
}

/* Workspaces and members */

export const createWorkspaceMutation = (client: QueryClient) =>
  mutationOptions({
    mutationFn: (input: { name: string; kind?: "personal" | "team" }) =>
      apiRequest<WorkspaceSummary>(resources.workspaces(), { method: "POST", body: input }),
    onSuccess: (workspace) => {
      addToList(client, queryKeys.workspaces(), workspace);
      client.setQueryData(queryKeys.workspace(workspace.id), workspace);
      return invalidate(client, queryKeys.workspaces());
    },
  });

export const updateWorkspaceMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (input: { name: string }) =>
      apiRequest<WorkspaceSummary>(resources.workspace(ws), { method: "PATCH", body: input }),
    onSuccess: (workspace) => {
      client.setQueryData(queryKeys.workspace(ws), workspace);
      replaceInList(client, queryKeys.workspaces(), workspace);
      return invalidate(client, queryKeys.workspaces());
    },
  });

export const deleteWorkspaceMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: () => apiRequest<void>(resources.workspace(ws), { method: "DELETE" }),
    onSuccess: () => {
      removeFromList(client, queryKeys.workspaces(), ws);
      // The workspace's key is the prefix of its documents, members and everything else kept for it.
      client.removeQueries({ queryKey: queryKeys.workspace(ws) });
      return invalidate(client, queryKeys.workspaces());
    },
  });

/** Adding, updating and removing members, and the workspace invitations, refresh the members. */
export const memberWriteMutation = <TInput, TAnswer>(
  client: QueryClient,
  ws: string,
  request: (input: TInput) => Promise<TAnswer>,
) =>
  mutationOptions({
    mutationFn: request,
    onSuccess: () => invalidate(client, queryKeys.members(ws)),
  });

/* Documents */

/** The documents list, and the collection picker too when a collection may have changed. */
function refreshDocuments(client: QueryClient, ws: string, kind?: DocumentKind | "any"): Promise<void> {
  return kind === "collection" || kind === "any"
    ? invalidate(client, queryKeys.documents(ws), queryKeys.collectionPicker(ws))
    : invalidate(client, queryKeys.documents(ws));
}

export interface CreateDocumentInput {
  title?: string;
  kind: DocumentKind;
  parentId?: string | null;
  visibility?: "workspace" | "restricted";
}

export const createDocumentMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (input: CreateDocumentInput) =>
      apiRequest<DocumentMetadata>(resources.documents(ws), { method: "POST", body: input }),
    onSuccess: (document) => {
      addToList(client, queryKeys.documents(ws), document);
      return refreshDocuments(client, ws);
    },
  });

export interface DuplicateDocumentInput {
  documentId: string;
  title?: string;
  parentId?: string | null;
}

export const duplicateDocumentMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: ({ documentId, ...body }: DuplicateDocumentInput) =>
      apiRequest<DocumentMetadata>(resources.documentDuplicate(ws, documentId), { method: "POST", body }),
    onSuccess: (document) => {
      addToList(client, queryKeys.documents(ws), document);
      return refreshDocuments(client, ws);
    },
  });

export interface UpdateDocumentInput extends MoveInput {
  documentId: string;
  version: number;
  title?: string;
  icon?: string | null;
  pageWidth?: "standard" | "full";
  visibility?: "workspace" | "restricted";
  clearShares?: boolean;
}

/**
 * A move shows at once: pending reads of the list are cancelled so they cannot overwrite it, and the list
 * before the move is kept to be put back if the service refuses. Answers the way back.
 */
export async function beginOptimisticMove(
  client: QueryClient,
  ws: string,
  documentId: string,
  input: MoveInput,
): Promise<() => void> {
  const key = queryKeys.documents(ws);
  if (input.parentId === undefined && input.beforeId === undefined && input.afterId === undefined) return () => {};
  await client.cancelQueries({ queryKey: key, exact: true });
  const before = client.getQueryData<readonly DocumentMetadata[]>(key);
  if (before !== undefined) client.setQueryData(key, applyOptimisticMove(before, documentId, input));
  return () => client.setQueryData(key, before);
}

export const updateDocumentMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: ({ documentId, ...body }: UpdateDocumentInput) =>
      apiRequest<DocumentMetadata>(resources.document(ws, documentId), { method: "PATCH", body }),
    onMutate: (input: UpdateDocumentInput) => beginOptimisticMove(client, ws, input.documentId, input),
    onError: (_error, _input, rollback) => {
      rollback?.();
      return refreshDocuments(client, ws);
    },
    onSuccess: (document) => {
      replaceInList(client, queryKeys.documents(ws), document);
      return refreshDocuments(client, ws, document.kind);
    },
  });

export const deleteDocumentMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: ({ documentId, version }: { documentId: string; version: number }) =>
      apiRequest<void>(resources.deleteDocument(ws, documentId, version), { method: "DELETE" }),
    onSuccess: (_answer, { documentId }) => {
      removeFromList(client, queryKeys.documents(ws), documentId);
      return refreshDocuments(client, ws, "any");
    },
  });

export const restoreDocumentMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: ({ documentId, version }: { documentId: string; version: number }) =>
      apiRequest<DocumentMetadata>(resources.documentRestore(ws, documentId), { method: "POST", body: { version } }),
    onSuccess: (document) => {
      addToList(client, queryKeys.documents(ws), document);
      return refreshDocuments(client, ws, document.kind);
    },
  });

/** Emptying the trash or purging its expired documents; answers how many documents went. */
export const purgeTrashMutation = (client: QueryClient, ws: string, which: "all" | "expired") =>
  mutationOptions({
    mutationFn: () =>
      apiRequest<{ deleted: number }>(which === "all" ? resources.trash(ws) : resources.expiredTrash(ws), {
        method: "DELETE",
      }),
    onSuccess: () => refreshDocuments(client, ws, "any"),
  });

/* Notifications and page history */

export const markNotificationsReadMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (input: { ids: string[] } | { all: true }) =>
      apiRequest<{ unreadCount: number }>(resources.notificationsRead(ws), { method: "POST", body: input }),
    onSuccess: () => invalidate(client, queryKeys.notifications(ws)),
  });

export const restorePageVersionMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: ({ versionId, baseRevision }: { versionId: string; baseRevision: number }) =>
      apiRequest<PageContent>(resources.pageVersionRestore(ws, doc, versionId), {
        method: "POST",
        body: { baseRevision },
      }),
    onSuccess: () => invalidate(client, queryKeys.pageVersions(ws, doc)),
  });
