/*
 * The search palette ("Busca e comandos"): its rules (filters, keys, rows, quick actions), its body, the
 * workspace's dialog, and the search read a palette host makes.
 */
export { DEFAULT_SEARCH_FILTERS, mergeFilters, type SearchFilters } from "./filters";
export { paletteKey } from "./keys";
export { paletteRows, SEARCH_INPUT_ID, SEARCH_RESULTS_ID } from "./rows";
export { SearchPaletteBody } from "./search-palette-body";
export { usePaletteSearch } from "./use-palette-search";
export { WorkspaceSearchPalette } from "./workspace-search-palette";
