import { useInfiniteQuery } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { searchQuery } from "../../api/reads";
import { isSearchable, type SearchFilters } from "../../api/search/filters";
import { flattenHits } from "./results";
import { searchTerm } from "./search-term";

/**
 * The search read of a palette host: the deferred query, cut to what the service takes, over the workspace
 * with the filters. Runs only while `enabled` and for two characters or more.
 */
export function usePaletteSearch(workspaceId: string | null, deferredQuery: string, filters: SearchFilters, enabled: boolean) {
  const term = searchTerm(deferredQuery);
  const search = useInfiniteQuery({
    ...searchQuery(workspaceId ?? "", term, filters),
    enabled: enabled && workspaceId !== null && isSearchable(term),
  });
  const hits = useMemo(() => flattenHits(search.data?.pages), [search.data]);
  const hasMore = search.hasNextPage;
  const loadingMore = search.isFetchingNextPage;
  const { fetchNextPage, refetch } = search;
  const loadMore = useCallback(() => {
    if (hasMore && !loadingMore) void fetchNextPage();
  }, [hasMore, loadingMore, fetchNextPage]);
  const retry = useCallback(() => void refetch(), [refetch]);
  return {
    hits: isSearchable(term) ? hits : [],
    hasMore: isSearchable(term) && hasMore,
    loading: search.isFetching && !loadingMore,
    loadingMore,
    error: search.isError ? search.error : null,
    loadMore,
    retry,
  };
}
