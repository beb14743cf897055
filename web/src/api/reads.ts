import { infiniteQueryOptions, keepPreviousData, queryOptions } from "@tanstack/react-query";
import { apiRequest } from "./client/request";
import { isCheckpointGeneration, readCheckpointContent } from "./checkpoints/reader";
import type { DocumentContent, PageContentVersion, PageContentVersionDetail } from "@vindra/contract/content";
import type {
  DocumentAccess,
  DocumentMetadata,
  DocumentSearchResult,
  MemberDocumentGrant,
  WorkspaceInvite,
  WorkspaceMember,
  WorkspaceSummary,
} from "@vindra/contract";
import { resources } from "./resources";
import { queryKeys } from "./query-keys";
import { readPolicies } from "./read-policies";
import { isSearchable, searchPageQueryString, searchQueryString, type SearchFilters } from "./search/filters";

/*
 * The reads of the workspace service with their cache keys and policies. Answers are used as they come; list
 * answers are cached as their element list.
 */

export const workspacesQuery = () =>
  queryOptions({
    queryKey: queryKeys.workspaces(),
    queryFn: async ({ signal }) =>
      (await apiRequest<{ workspaces: WorkspaceSummary[] }>(resources.workspaces(), { signal })).workspaces,
  });

export const workspaceQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.workspace(ws),
    queryFn: ({ signal }) => apiRequest<WorkspaceSummary>(resources.workspace(ws), { signal }),
  });

export const membersQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.members(ws),
    queryFn: async ({ signal }) => (await apiRequest<{ members: WorkspaceMember[] }>(resources.members(ws), { signal })).members,
  });

export const workspaceInvitesQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.workspaceInvites(ws),
    queryFn: async ({ signal }) => (await apiRequest<{ invites: WorkspaceInvite[] }>(resources.invites(ws), { signal })).invites,
  });

export const memberGrantsQuery = (ws: string, userId: string) =>
  queryOptions({
    queryKey: queryKeys.memberGrants(ws, userId),
    queryFn: async ({ signal }) =>
      (await apiRequest<{ grants: MemberDocumentGrant[] }>(resources.memberGrants(ws, userId), { signal })).grants,
  });

export const documentsQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.documents(ws),
    queryFn: async ({ signal }) =>
      (await apiRequest<{ documents: DocumentMetadata[] }>(resources.documents(ws), { signal })).documents,
  });

export const trashQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.trash(ws),
    queryFn: async ({ signal }) => {
      const answer = await apiRequest<{ documents: DocumentMetadata[] }>(resources.documents(ws, { includeDeleted: true }), {
        signal,
      });
      return answer.documents.filter((document) => document.deletedAt !== null);
    },
  });

export const pageVersionsQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.pageVersions(ws, doc),
    queryFn: ({ signal }) =>
      apiRequest<{ currentRevision: number; versions: PageContentVersion[] }>(resources.pageVersions(ws, doc), {
        signal,
      }),
  });

export const pageVersionQuery = (ws: string, doc: string, versionId: string) =>
  queryOptions({
    queryKey: queryKeys.pageVersion(ws, doc, versionId),
    queryFn: ({ signal }) => apiRequest<PageContentVersionDetail>(resources.pageVersion(ws, doc, versionId), { signal }),
  });

export const checkpointContentQuery = (ws: string, doc: string, generation: number) =>
  queryOptions({
    queryKey: queryKeys.checkpointContent(ws, doc, generation),
    queryFn: ({ signal }) =>
      readCheckpointContent(
        (path, pageSignal) => apiRequest<DocumentContent>(path, { signal: pageSignal }),
        ws,
        doc,
        generation,
        signal,
      ),
    enabled: isCheckpointGeneration(generation),
    ...readPolicies.checkpointContent,
  });

/** The search read: pages by offset while the last answer has more, kept on screen while the next loads. */
export const searchQuery = (ws: string, query: string, filters: SearchFilters) =>
  infiniteQueryOptions({
    queryKey: queryKeys.search(ws, query, searchQueryString(query, filters)),
    queryFn: ({ pageParam, signal }) =>
      apiRequest<DocumentSearchResult>(`${resources.search(ws)}?${searchPageQueryString(query, filters, pageParam)}`, {
        signal,
      }),
    initialPageParam: 0,
    getNextPageParam: (last, pages) => (last.hasMore ? pages.reduce((count, page) => count + page.results.length, 0) : undefined),
    enabled: isSearchable(query),
    placeholderData: keepPreviousData,
    ...readPolicies.search,
  });

export const documentAccessQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.documentAccess(ws, doc),
    queryFn: ({ signal }) => apiRequest<DocumentAccess>(resources.documentAccess(ws, doc), { signal }),
  });
