import type { ComponentType } from "react";
import type { SearchPaletteProps } from "../workspace";

/*
 * The search palette ("Busca e comandos"): its rules (filters, keys, rows, quick actions), its body, the state
 * a palette host keeps, and the workspace's dialog.
 */
export { SEARCH_INPUT_ID, SEARCH_RESULTS_ID } from "./rows";
export { SearchPaletteBody } from "./search-palette-body";
export { usePalette } from "./use-palette";

/**
 * The workspace's dialog, loaded apart: it brings the router and the dialog kit, which the search window, a
 * page of its own that hosts the body alone, would otherwise load for nothing.
 */
export function loadWorkspaceSearchPalette(): Promise<ComponentType<SearchPaletteProps>> {
  return import("./workspace-search-palette").then((module) => module.WorkspaceSearchPalette);
}
