/*
 * The search palette ("Busca e comandos"): its rules (filters, keys, rows, quick actions), its body, the state
 * a palette host keeps, and the workspace's dialog.
 */
export { SEARCH_INPUT_ID, SEARCH_RESULTS_ID } from "./rows";
export { SearchPaletteBody } from "./search-palette-body";
export { usePalette } from "./use-palette";
export { WorkspaceSearchPalette } from "./workspace-search-palette";
