import type { DocumentKind } from "@vindra/contract";

export const SEARCH_PERIODS = ["any", 7, 30, 90] as const;
export type SearchPeriod = (typeof SEARCH_PERIODS)[number];

const DAY_MS = 86_400_000;

/**
 * What narrows a search. The start of a period is fixed when the period is chosen (`withPeriod`), so the
 * request, and with it the cache key, stays the same from one render to the next.
 */
export interface SearchFilters {
  readonly kind: "all" | DocumentKind;
  readonly authorId: string | null;
  readonly period: SearchPeriod;
  /** ISO time the period starts at; null for "any". */
  readonly updatedAfter: string | null;
}

export const DEFAULT_SEARCH_FILTERS: SearchFilters = { kind: "all", authorId: null, period: "any", updatedAfter: null };

export function withPeriod(filters: SearchFilters, period: SearchPeriod, now: number = Date.now()): SearchFilters {
  return {
    ...filters,
    period,
    updatedAfter: period === "any" ? null : new Date(now - period * DAY_MS).toISOString(),
  };
}

export function activeFilterCount(filters: SearchFilters): number {
  return (filters.kind !== "all" ? 1 : 0) + (filters.authorId !== null ? 1 : 0) + (filters.period !== "any" ? 1 : 0);
}

/** The search's query string without the page offset: q, then the active filters. */
export function searchQueryString(query: string, filters: SearchFilters): string {
  const params = new URLSearchParams({ q: query.trim() });
  if (filters.kind !== "all") params.set("kind", filters.kind);
  if (filters.authorId !== null) params.set("authorId", filters.authorId);
  if (filters.period !== "any" && filters.updatedAfter !== null) params.set("updatedAfter", filters.updatedAfter);
  return params.toString();
}

/** The query string of one page: further pages add the number of results already received. */
export function searchPageQueryString(query: string, filters: SearchFilters, offset: number): string {
  const base = searchQueryString(query, filters);
  return offset > 0 ? `${base}&offset=${offset}` : base;
}

/** Searching starts at two characters of the trimmed query. */
export function isSearchable(query: string): boolean {
  return query.trim().length >= 2;
}
