import { mutationOptions, queryOptions, type QueryClient } from "@tanstack/react-query";
import { parseLibraryManifest, type LibraryManifest } from "@vindra/board/libraries";
import { boardLibrariesResultSchema, boardLibraryDetailResultSchema, type BoardLibrarySummary } from "@vindra/contract/content";
import { apiRequest } from "../../../api/client/request";
import { queryKeys } from "../../../api/query-keys";
import { readPolicies } from "../../../api/read-policies";
import { resources } from "../../../api/resources";
import type { LibraryDetail } from "./merged";

/* The workspace's library store on the service: its reads, and writes that refresh the list whatever their outcome. */

export const boardLibrariesQuery = (workspaceId: string) =>
  queryOptions({
    queryKey: queryKeys.boardLibraries(workspaceId),
    queryFn: async ({ signal }) =>
      boardLibrariesResultSchema.parse(await apiRequest(resources.boardLibraries(workspaceId), { signal })),
  });

/** A library's detail; a manifest this board cannot read is that library's error, not a failed read. */
export const boardLibraryQuery = (workspaceId: string, libraryId: string) =>
  queryOptions({
    queryKey: queryKeys.boardLibrary(workspaceId, libraryId),
    queryFn: async ({ signal }): Promise<LibraryDetail> => {
      const answer = boardLibraryDetailResultSchema.parse(
        await apiRequest(resources.boardLibrary(workspaceId, libraryId), { signal }),
      );
      try {
        return { manifest: parseLibraryManifest(answer.manifest), error: null };
      } catch (error) {
        return { manifest: null, error: error instanceof Error ? error.message : String(error) };
      }
    },
    ...readPolicies.boardLibrary,
  });

interface LibraryAnswer {
  library: BoardLibrarySummary;
}

const refreshList = (client: QueryClient, workspaceId: string) =>
  client.invalidateQueries({ queryKey: queryKeys.boardLibraries(workspaceId) });

export const libraryWrites = (client: QueryClient, workspaceId: string) => ({
  install: mutationOptions({
    mutationFn: (input: { id: string; version: string }) =>
      apiRequest<LibraryAnswer>(resources.boardLibraries(workspaceId), { method: "POST", body: input }),
    onSettled: () => refreshList(client, workspaceId),
  }),
  savePrivate: mutationOptions({
    mutationFn: (manifest: LibraryManifest) =>
      apiRequest<LibraryAnswer>(resources.privateBoardLibraries(workspaceId), { method: "POST", body: { manifest } }),
    onSettled: () => refreshList(client, workspaceId),
  }),
  update: mutationOptions({
    mutationFn: ({ id, ...change }: { id: string; enabled?: boolean; version?: string }) =>
      apiRequest<LibraryAnswer>(resources.boardLibrary(workspaceId, id), { method: "PATCH", body: change }),
    onSettled: () => refreshList(client, workspaceId),
  }),
  remove: mutationOptions({
    mutationFn: (id: string) => apiRequest<void>(resources.boardLibrary(workspaceId, id), { method: "DELETE" }),
    onSettled: (_answer, _error, id) => {
      client.removeQueries({ queryKey: queryKeys.boardLibrary(workspaceId, id), exact: true });
      return refreshList(client, workspaceId);
    },
  }),
});
