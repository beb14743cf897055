import { parseScene, parseSceneJson } from "../scene/parse.ts";
import { serializeScene } from "../scene/serialize.ts";
import { piecesFitBatches } from "../persistence/limits.ts";
import { insertLibraryItem } from "../libraries/content.ts";
import { BoardLibraryError } from "../libraries/errors.ts";
import { createLibraryIndex, libraryItemKey, type LibraryIndex } from "../libraries/library-index.ts";
import type { LibraryManifest } from "../libraries/types.ts";
import { quoted } from "../scene/errors.ts";
import type { ControllerCore } from "./core.ts";
import type { BoardEdits } from "./edits.ts";
import type { BoardHandle, BoardOperations } from "./types.ts";

/* What the host holds of a mounted board: its scene, edits from outside, the view and the files. */

export function createHandle(core: ControllerCore, edits: BoardEdits, operations: BoardOperations): BoardHandle {
  const { store, history, registry, recorded, setState, setSelection, messages, fitView, getViewportCenter, reportViewport } =
    core;
  const { install, insertContent, addElement, addCard, addCustomElement, addMindMap, addEdge, addImage } = edits;
  const { deleteSelection, groupSelection, ungroupSelection, undo, redo } = edits;
  const { duplicateSelection } = operations;

  // Indexed again only when the host gives another list.
  let indexed: { libraries: readonly LibraryManifest[]; index: LibraryIndex } | null = null;
  const libraryIndex = (): LibraryIndex => {
    const libraries = core.options.libraries ?? [];
    if (indexed?.libraries !== libraries) indexed = { libraries, index: createLibraryIndex(libraries) };
    return indexed.index;
  };

  const zoomBy = (direction: "in" | "out") => {
    if (direction === "in") core.viewport?.zoomIn(120);
    else core.viewport?.zoomOut(120);
  };

  const handle: BoardHandle = {
    getScene: () => store.getScene(),
    setScene(value) {
      install(parseScene(value, { registry }));
    },
    applyRemoteOps(ops) {
      if (ops.length === 0) return false;
      return recorded(() => history.applyRemoteOps(ops));
    },
    applyRemoteScene(value) {
      return recorded(() => history.applyRemoteScene(parseScene(value, { registry })));
    },
    insertContent,
    addElement,
    addCard,
    addCustomElement,
    addMindMap,
    addEdge,
    addImage,
    updateElement: operations.updateElement,
    removeElement: operations.removeElement,
    deleteSelection,
    duplicateSelection,
    groupSelection,
    ungroupSelection,
    selectGroupMembers: operations.selectGroupMembers,
    select: setSelection,
    undo,
    redo,
    fitView,
    zoomIn: () => zoomBy("in"),
    zoomOut: () => zoomBy("out"),
    resetZoom() {
      const viewport = core.viewport;
      if (!viewport) return;
      const current = viewport.getViewport();
      const box = viewport.size();
      if (!box) return viewport.setViewport({ ...current, zoom: 1 }, 120);
      // Keep the board point at the centre where it is.
      const cx = (box.width / 2 - current.x) / current.zoom;
      const cy = (box.height / 2 - current.y) / current.zoom;
      viewport.setViewport({ x: box.width / 2 - cx, y: box.height / 2 - cy, zoom: 1 }, 120);
    },
    getViewport: () => core.viewport?.getViewport() ?? { x: 0, y: 0, zoom: 1 },
    setViewport(next) {
      core.viewport?.setViewport(next);
      reportViewport(next);
    },
    setGridVisible: operations.setShowGrid,
    getViewportCenter,
    exportJson: () => serializeScene(store.getScene()),
    importJson(text) {
      const scene = parseSceneJson(text, { registry });
      // A piece too large for any message would show here and never be saved: the file is refused whole.
      if (!piecesFitBatches(scene)) throw new Error(messages().jsonTooLarge);
      return install(scene);
    },
    exportPng: (name) =>
      core.exported(
        () => core.options.exporter?.exportPng(store.getScene(), name ?? core.exportName()),
        messages().exportPngSuccess,
        messages().exportPngError,
      ),
    exportSvg: (name) =>
      core.exported(
        () => core.options.exporter?.exportSvg(store.getScene(), name ?? core.exportName()),
        messages().exportSvgSuccess,
        messages().exportSvgError,
      ),
    openStylePanel() {
      setState({ stylePanel: { ...core.state.stylePanel, open: true, dismissed: false } });
    },
    closeStylePanel() {
      if (core.state.stylePanel.open || !core.state.stylePanel.dismissed) {
        setState({ stylePanel: { ...core.state.stylePanel, open: false, dismissed: true } });
      }
    },
    suppressNextStylePanel() {
      setState({ stylePanel: { ...core.state.stylePanel, open: false, suppressNextSelection: true } });
    },
    openOutline: () => operations.setOutlineOpen(true),
    closeOutline: () => operations.setOutlineOpen(false),
    insertLibraryItem(libraryId, itemId, insertOptions = {}) {
      const found = libraryIndex().getItem(libraryId, itemId);
      if (!found) {
        throw new BoardLibraryError(
          `O item ${quoted(libraryItemKey(libraryId, itemId))} não está disponível nas bibliotecas do quadro.`,
        );
      }
      return insertLibraryItem({ insertContent }, found.item, { registry, ...insertOptions });
    },
  };
  return handle;
}
