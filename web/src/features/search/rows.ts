import { ancestors, type HierarchyDocument } from "@vindra/contract/hierarchy";
import type { DocumentSearchHit } from "@vindra/contract";
import type { QuickAction } from "./quick-actions";

export const SEARCH_INPUT_ID = "vindra-global-search";
export const SEARCH_RESULTS_ID = "vindra-search-results";
export const SEARCH_FILTERS_ID = "vindra-search-filters";
export const LOAD_MORE_ROW_ID = "search-load-more";

export const actionRowId = (actionId: string) => `search-command-${actionId}`;
export const hitRowId = (documentId: string) => `search-hit-${documentId}`;

/** One row of the palette's list: the ranked actions, then the hits, then "load more" while more exist. */
export type PaletteRow =
  | { readonly type: "action"; readonly id: string; readonly action: QuickAction }
  | { readonly type: "hit"; readonly id: string; readonly hit: DocumentSearchHit }
  | { readonly type: "more"; readonly id: string };

export function paletteRows(actions: readonly QuickAction[], hits: readonly DocumentSearchHit[], hasMore: boolean): PaletteRow[] {
  return [
    ...actions.map((action): PaletteRow => ({ type: "action", id: actionRowId(action.id), action })),
    ...hits.map((hit): PaletteRow => ({ type: "hit", id: hitRowId(hit.document.id), hit })),
    ...(hasMore ? [{ type: "more", id: LOAD_MORE_ROW_ID } as const] : []),
  ];
}

/** The host's index as shown: within the rows, 0 when there are none. */
export function clampIndex(index: number, count: number): number {
  if (count <= 0) return 0;
  return Math.min(Math.max(index, 0), count - 1);
}

/** Arrow keys wrap around the rows; with no rows the index stays. */
export function stepIndex(index: number, step: 1 | -1, count: number): number {
  if (count <= 0) return index;
  return (clampIndex(index, count) + step + count) % count;
}

/** The summary's word after the number of hits: loaded so far while more exist, singular for one. */
export function summaryWord(count: number, hasMore: boolean): string {
  if (hasMore) return count === 1 ? "resultado carregado" : "resultados carregados";
  return count === 1 ? "resultado" : "resultados";
}

/** The titles of a document's ancestors from the root down, untitled ones named `untitled`; empty at the root. */
export function documentPath(documents: readonly HierarchyDocument[], documentId: string, untitled: string): string {
  return ancestors(documents, documentId)
    .map((ancestor) => (ancestor.title.trim() === "" ? untitled : ancestor.title))
    .join(" / ");
}
