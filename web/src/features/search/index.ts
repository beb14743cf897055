/*
 * The search palette ("Busca e comandos"): its rules (filters, keys, rows, quick actions), its body, the state
 * a palette host keeps, and the workspace's dialog.
 */
import { lazy } from "react";

export { SEARCH_INPUT_ID, SEARCH_RESULTS_ID } from "./rows";
export { SearchPaletteBody } from "./search-palette-body";
export { usePalette } from "./use-palette";
// The workspace's dialog loads when it first shows (inside a Suspense boundary), so the desktop search window,
// which takes only the body, loads none of the dialog and the routing it needs.
export const WorkspaceSearchPalette = lazy(() =>
  import("./workspace-search-palette").then((palette) => ({ default: palette.WorkspaceSearchPalette })),
);
