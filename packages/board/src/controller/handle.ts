import { parseScene, parseSceneJson } from "../scene/parse.ts";
import { serializeScene } from "../scene/serialize.ts";
import { piecesFitBatches } from "../persistence/limits.ts";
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
    async exportPng(name) {
      await core.options.exporter?.exportPng(store.getScene(), name ?? core.options.exportName ?? "quadro");
    },
    async exportSvg(name) {
      await core.options.exporter?.exportSvg(store.getScene(), name ?? core.options.exportName ?? "quadro");
    },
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
  };
  return handle;
}
