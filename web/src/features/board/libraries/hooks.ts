import { useMutation, useQueries, useQuery, useQueryClient } from "@tanstack/react-query";
import { BUILT_IN_LIBRARIES, type LibraryCatalogEntry, type LibraryManifest } from "@vindra/board/libraries";
import type { BoardLibrarySummary } from "@vindra/contract/content";
import { useCallback, useEffect, useMemo, useState } from "react";
import { apiErrorMessage } from "../../../api/client/messages";
import { queryKeys } from "../../../api/query-keys";
import { readPolicies } from "../../../api/read-policies";
import { useTranslate } from "../../../i18n";
import { createCatalogClient, type BoardCatalogResult, type CatalogClient } from "./catalog-client";
import { isBuiltInLibrary, mergeLibraries, type LibraryDetail, type LibraryListEntry } from "./merged";
import { boardLibrariesQuery, boardLibraryQuery, libraryWrites } from "./service";
import { readBrowserLibraries, readHiddenLibraries, writeBrowserLibraries, writeHiddenLibraries } from "./storage";
import { translateLibrary } from "./translate";

/* The hooks the board screen and the libraries panel read the libraries through. */

export interface WorkspaceLibrariesResult {
  libraries: readonly BoardLibrarySummary[];
  canManage: boolean;
}

export interface WorkspaceBoardLibraries {
  /** The service's answer; until it arrives, only the built-ins and no right to manage. */
  result: WorkspaceLibrariesResult;
  libraries: LibraryListEntry[];
  isLoading: boolean;
  error: string | null;
}

const NO_LIBRARIES: WorkspaceLibrariesResult = { libraries: [], canManage: false };

const errorText = (error: unknown): string => (error instanceof Error ? apiErrorMessage(error) : String(error));

/** The built-in manifests in the interface language. */
export function useBuiltInLibraries(): LibraryManifest[] {
  const tr = useTranslate();
  return useMemo(() => BUILT_IN_LIBRARIES.map((library) => translateLibrary(library, tr)), [tr]);
}

export function useWorkspaceBoardLibraries(workspaceId: string, browser: readonly LibraryManifest[]): WorkspaceBoardLibraries {
  const builtIns = useBuiltInLibraries();
  const list = useQuery(boardLibrariesQuery(workspaceId));
  const result = list.data ?? NO_LIBRARIES;
  const outside = result.libraries.filter((summary) => !isBuiltInLibrary(summary.id));
  const details = useQueries({
    queries: outside.map((summary) => boardLibraryQuery(workspaceId, summary.id)),
  });
  const detailMap = new Map<string, LibraryDetail>();
  let detailError: string | null = null;
  outside.forEach((summary, i) => {
    const detail = details[i];
    if (detail?.data) detailMap.set(summary.id, detail.data);
    else if (detail?.error) detailMap.set(summary.id, { manifest: null, error: errorText(detail.error) });
    detailError ??= detail?.error ? errorText(detail.error) : (detail?.data?.error ?? null);
  });
  const detailKey = details.map((detail) => detail.dataUpdatedAt + ":" + detail.errorUpdatedAt).join(",");
  const libraries = useMemo(
    () => mergeLibraries({ builtIns, service: result.libraries, details: detailMap, browser }),
    // The details' answers are read through their update times, which change whenever one of them does.
    [builtIns, result.libraries, detailKey, browser],
  );
  return {
    result,
    libraries,
    isLoading: list.isLoading || details.some((detail) => detail.isLoading),
    error: list.error ? errorText(list.error) : detailError,
  };
}

/** The built-ins a workspace hides from its palette, read again whenever the workspace changes. */
export function useHiddenBoardLibraries(workspaceId: string): { hidden: ReadonlySet<string>; toggle: (id: string) => void } {
  const [state, setState] = useState(() => ({ workspaceId, hidden: readHiddenLibraries(workspaceId) }));
  const current = state.workspaceId === workspaceId ? state.hidden : readHiddenLibraries(workspaceId);
  useEffect(() => {
    if (state.workspaceId !== workspaceId) setState({ workspaceId, hidden: readHiddenLibraries(workspaceId) });
  }, [state.workspaceId, workspaceId]);
  const toggle = useCallback(
    (id: string) => {
      const next = new Set(readHiddenLibraries(workspaceId));
      if (next.has(id)) next.delete(id);
      else next.add(id);
      writeHiddenLibraries(workspaceId, next);
      setState({ workspaceId, hidden: next });
    },
    [workspaceId],
  );
  return { hidden: current, toggle };
}

export interface BrowserLibraries {
  libraries: readonly LibraryManifest[];
  /** Adds a library or replaces the one of the same id. */
  put: (manifest: LibraryManifest) => void;
  remove: (id: string) => void;
}

/** The libraries kept in this browser for a workspace, read again whenever the workspace changes. */
export function useBrowserLibraries(workspaceId: string): BrowserLibraries {
  const [state, setState] = useState(() => ({ workspaceId, libraries: readBrowserLibraries(workspaceId) }));
  useEffect(() => {
    if (state.workspaceId !== workspaceId) setState({ workspaceId, libraries: readBrowserLibraries(workspaceId) });
  }, [state.workspaceId, workspaceId]);
  const write = useCallback(
    (change: (libraries: LibraryManifest[]) => LibraryManifest[]) => {
      const next = change(readBrowserLibraries(workspaceId));
      writeBrowserLibraries(workspaceId, next);
      setState({ workspaceId, libraries: next });
    },
    [workspaceId],
  );
  return {
    libraries: state.workspaceId === workspaceId ? state.libraries : [],
    put: useCallback(
      (manifest) =>
        write((list) => {
          const at = list.findIndex((library) => library.id === manifest.id);
          return at < 0 ? [...list, manifest] : list.map((library, i) => (i === at ? manifest : library));
        }),
      [write],
    ),
    remove: useCallback((id) => write((list) => list.filter((library) => library.id !== id)), [write]),
  };
}

/** The catalogue's address, a build setting; this build has none. */
export const BOARD_CATALOG_URL: string | null =
  ((import.meta.env?.VITE_VINDRA_BOARD_CATALOG_URL as string | undefined) ?? "").trim() || null;

const clients = new Map<string, CatalogClient>();
function catalogClient(url: string): CatalogClient {
  let client = clients.get(url);
  if (!client) {
    client = createCatalogClient({ url });
    clients.set(url, client);
  }
  return client;
}

export interface BoardCatalog {
  configured: boolean;
  baseUrl: string | null;
  entries: LibraryCatalogEntry[];
  isLoading: boolean;
  error: string | null;
  stale: boolean;
}

const NO_ENTRIES: LibraryCatalogEntry[] = [];

export function useBoardCatalog(address: string | null = BOARD_CATALOG_URL): BoardCatalog {
  const baseUrl = useMemo(() => {
    if (address === null) return null;
    try {
      return new URL(address, window.location.href).href;
    } catch {
      return null;
    }
  }, [address]);
  const query = useQuery<BoardCatalogResult>({
    queryKey: queryKeys.boardCatalog(baseUrl ?? ""),
    queryFn: ({ signal }) => catalogClient(baseUrl!).load(signal),
    enabled: baseUrl !== null,
    ...readPolicies.boardCatalog,
  });
  return {
    configured: baseUrl !== null,
    baseUrl,
    entries: query.data?.entries ?? NO_ENTRIES,
    isLoading: query.isLoading,
    error: query.error ? (query.error instanceof Error ? query.error.message : String(query.error)) : null,
    stale: query.data?.stale ?? false,
  };
}

/** One mutation per write of the workspace's library store. */
export function useLibraryWrites(workspaceId: string) {
  const client = useQueryClient();
  const writes = useMemo(() => libraryWrites(client, workspaceId), [client, workspaceId]);
  return {
    install: useMutation(writes.install),
    savePrivate: useMutation(writes.savePrivate),
    update: useMutation(writes.update),
    remove: useMutation(writes.remove),
  };
}
