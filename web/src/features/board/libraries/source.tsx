import { lazy, Suspense } from "react";
import type { BoardLibrariesSource, LibrariesPanelProps } from "../screen/plugins";
import { translate } from "../outside";
import { WORKSPACE_BOARD_TYPES } from "../screen/registry";
import { findListedItem, placementItem } from "./listed";

/*
 * The libraries as the board screen takes them: the panel, loaded the first time it opens, and the lookup and
 * insertion of the items it lists. The library rules load with the panel, not with the board.
 */

const Panel = lazy(() => import("./panel"));

function LibrariesPanel(props: LibrariesPanelProps) {
  return (
    <Suspense fallback={null}>
      <Panel {...props} />
    </Suspense>
  );
}

export const BOARD_LIBRARIES: BoardLibrariesSource = {
  Panel: LibrariesPanel,
  find(libraryId, itemId) {
    const found = findListedItem(libraryId, itemId);
    return found ? { item: placementItem(libraryId, found.item), libraryName: found.libraryName } : null;
  },
  async insert(handle, placed, _libraryName, values, point) {
    const found = findListedItem(placed.libraryId, placed.id);
    if (!found) throw new Error(translate("Este item não está mais disponível na biblioteca."));
    const { insertLibraryItem } = await import("@vindra/board/libraries");
    return insertLibraryItem(handle, found.item, {
      at: point,
      anchor: "center",
      select: true,
      history: true,
      registry: WORKSPACE_BOARD_TYPES,
      ...(values ? { values } : {}),
    });
  },
};
