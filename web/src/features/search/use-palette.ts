import { useQuery } from "@tanstack/react-query";
import { useDeferredValue, useRef, useState, type KeyboardEvent } from "react";
import type { DocumentMetadata } from "@vindra/contract";
import { membersQuery } from "../../api/reads";
import { DEFAULT_SEARCH_FILTERS, mergeFilters, type SearchFilters } from "./filters";
import { paletteKey } from "./keys";
import { rankQuickActions, type QuickAction } from "./quick-actions";
import { paletteRows } from "./rows";
import type { SearchPaletteBodyProps } from "./search-palette-body";
import { usePaletteSearch } from "./use-palette-search";

export interface PaletteOptions {
  /** The workspace searched; none while it is not known. */
  workspaceId: string | null;
  initialQuery?: string;
  /** Reads run only while the palette is shown. */
  enabled: boolean;
  quickActions?: readonly QuickAction[];
  onOpenResult: (document: DocumentMetadata) => void;
  onRunAction?: (action: QuickAction) => void;
}

/**
 * The state of a palette host (the workspace's dialog, the desktop search window): the query and its deferred
 * search, the filters, the active row and what the keys on the input do. `body` is what the palette's body
 * takes, but for the documents that the host knows.
 */
export function usePalette({
  workspaceId,
  initialQuery = "",
  enabled,
  quickActions = [],
  onOpenResult,
  onRunAction,
}: PaletteOptions) {
  const [query, setQueryText] = useState(initialQuery);
  const [filters, setFilters] = useState<SearchFilters>(DEFAULT_SEARCH_FILTERS);
  const [activeIndex, setActiveIndex] = useState(0);
  const deferredQuery = useDeferredValue(query);
  const inputRef = useRef<HTMLInputElement>(null);
  const reading = enabled && workspaceId !== null;

  // Actions follow every keystroke; the search follows the deferred query.
  const actions = rankQuickActions(quickActions, query);
  const search = usePaletteSearch(workspaceId, deferredQuery, filters, reading);
  const members = useQuery({ ...membersQuery(workspaceId ?? ""), enabled: reading });
  const rows = paletteRows(actions, search.hits, search.hasMore);
  const runAction = onRunAction ?? (() => undefined);

  const setQuery = (next: string) => {
    setQueryText(next);
    setActiveIndex(0);
  };

  const onInputKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const key = paletteKey(event.key, activeIndex, rows.length);
    if (key === null) return;
    event.preventDefault();
    if (key.type === "move") {
      if (rows.length > 0) setActiveIndex(key.index);
      return;
    }
    const row = rows[key.index];
    if (row?.type === "action") runAction(row.action);
    else if (row?.type === "hit") onOpenResult(row.hit.document);
    else if (row?.type === "more") search.loadMore();
  };

  const body: Omit<SearchPaletteBodyProps, "documents"> = {
    query,
    deferredQuery,
    actions,
    hits: search.hits,
    filters,
    members: members.data ?? [],
    membersLoading: members.isPending && members.fetchStatus !== "idle",
    activeIndex,
    loading: search.loading,
    loadingMore: search.loadingMore,
    error: search.error,
    hasMore: search.hasMore,
    inputRef,
    onQueryChange: setQuery,
    onInputKeyDown,
    onActiveChange: setActiveIndex,
    onFiltersChange: (change) => {
      setFilters((current) => mergeFilters(current, change));
      setActiveIndex(0);
    },
    onClearFilters: () => {
      setFilters(DEFAULT_SEARCH_FILTERS);
      setActiveIndex(0);
    },
    onRetry: search.retry,
    onLoadMore: search.loadMore,
    onOpenResult,
    onRunAction: runAction,
  };

  return {
    query,
    setQuery,
    rows,
    activeIndex,
    inputRef,
    searching: search.loading || search.loadingMore,
    /** Back to an empty query, no filters and the first row. */
    reset: () => {
      setQuery("");
      setFilters(DEFAULT_SEARCH_FILTERS);
    },
    body,
  };
}
