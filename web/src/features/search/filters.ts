import type { DocumentKind } from "@vindra/contract";
import { withPeriod, type SearchFilters, type SearchPeriod } from "../../api/search/filters";

export { activeFilterCount, DEFAULT_SEARCH_FILTERS } from "../../api/search/filters";
export type { SearchFilters, SearchPeriod } from "../../api/search/filters";

/** A change the filter bar reports; a period also fixes its start when it is chosen. */
export interface FiltersChange {
  readonly kind?: SearchFilters["kind"];
  readonly authorId?: string | null;
  readonly period?: SearchPeriod;
}

export function mergeFilters(filters: SearchFilters, change: FiltersChange, now: number = Date.now()): SearchFilters {
  const merged: SearchFilters = {
    ...filters,
    ...(change.kind !== undefined ? { kind: change.kind } : {}),
    ...(change.authorId !== undefined ? { authorId: change.authorId } : {}),
  };
  return change.period !== undefined ? withPeriod(merged, change.period, now) : merged;
}

export const KIND_CHOICES: readonly { readonly value: "all" | DocumentKind; readonly label: string }[] = [
  { value: "all", label: "Todos" },
  { value: "page", label: "Páginas" },
  { value: "board", label: "Quadros" },
  { value: "collection", label: "Coleções" },
];

export const PERIOD_CHOICES: readonly { readonly value: SearchPeriod; readonly label: string }[] = [
  { value: "any", label: "Qualquer período" },
  { value: 7, label: "Últimos 7 dias" },
  { value: 30, label: "Últimos 30 dias" },
  { value: 90, label: "Últimos 90 dias" },
];
