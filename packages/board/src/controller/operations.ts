import { alignElements, bringToFront, distributeElements, sendToBack } from "../scene/arrange.ts";
import { expandToGroups } from "../scene/groups.ts";
import { moveFrameInPresentation, resetPresentationOrder as resetOrderPatches } from "../scene/sections.ts";
import { mergeEdgeStyle, mergeElementStyle } from "../scene/style.ts";
import type { ClipboardEdits } from "./clipboard.ts";
import type { ControllerCore } from "./core.ts";
import type { BoardEdits } from "./edits.ts";
import type { BoardOperations, BoardState } from "./types.ts";

/* What the canvas and its chrome ask of the board: the edits, the styles, the view and the panels. */

export function createOperations(core: ControllerCore, edits: BoardEdits, clipboard: ClipboardEdits): BoardOperations {
  const { store, history, recorded, setState, setSelection, changeSelection, selectedElementIds, selectedEdgeIds } = core;
  const { readOnly, notify, fitView, getViewportCenter } = core;
  const { setTool, endEdit, cancelEdit, addElement, addCard, addCustomElement, addMindMap, addImage } = edits;
  const { addConnectedElement, addEdge, insertContent, removeElementsLive, deleteSelection, replaceSelected } = edits;
  const { setSelectionLocked, groupSelection, ungroupSelection, applyPatches, undo, redo, keepLocked } = edits;
  const { duplicateSelection, copySelection, pasteSelection, pasteText } = clipboard;

  const operations: BoardOperations = {
    setTool,
    setStyle(style) {
      setState({ style: mergeElementStyle(core.state.style, style) });
    },
    setShowGrid(on) {
      if (on !== core.state.showGrid) setState({ showGrid: on });
    },
    setSnapToGrid(on) {
      if (on !== core.state.snapToGrid) setState({ snapToGrid: on });
    },
    setSelection,
    applySelectionChange(id, selected) {
      if (selected) {
        if (!core.state.selection.includes(id)) setSelection([...core.state.selection, id]);
      } else if (core.state.selection.includes(id)) {
        changeSelection(core.state.selection.filter((entry) => entry !== id));
      }
    },
    selectAll() {
      const scene = store.getScene();
      setSelection([...scene.elements.map((e) => e.id), ...scene.edges.map((e) => e.id)]);
    },
    selectGroupMembers() {
      const widened = expandToGroups(store.getScene(), selectedElementIds());
      setSelection([...widened, ...selectedEdgeIds()]);
    },
    beginEdit(id) {
      if (readOnly() || !store.getElement(id) || history.editingId === id) return;
      recorded(() => history.startTextEdit(id));
      changeSelection([id]);
    },
    endEdit,
    cancelEdit,
    takeTypedAhead: edits.takeTypedAhead,
    beginInteraction() {
      if (!readOnly()) history.beginInteraction();
    },
    endInteraction() {
      recorded(() => history.endInteraction());
    },
    updateElementLive(id, patch) {
      if (!readOnly()) history.updateElementLive(id, patch);
    },
    updateElementsLive(patches) {
      if (!readOnly() && patches.length > 0) history.updateElementsLive(patches);
    },
    updateElement(id, patch) {
      if (!readOnly()) recorded(() => history.transact("element", (editor) => editor.updateElement(id, patch)));
    },
    updateCardData(id, patch) {
      if (!readOnly()) recorded(() => history.updateCardData(id, patch));
    },
    requestElementEdit(id) {
      const element = store.getElement(id);
      if (element?.type === "custom" && core.options.onElementEditRequest) core.options.onElementEditRequest(element);
    },
    canRequestElementEdit: () => core.options.onElementEditRequest !== undefined,
    updateSelectedStyle(style) {
      if (readOnly()) return;
      setState({ style: mergeElementStyle(core.state.style, style) });
      const ids = selectedElementIds();
      if (ids.length > 0) recorded(() => history.coalesce("style", (editor) => editor.updateElementsStyle(ids, style)));
    },
    updateSelectedEdgeStyle(style) {
      if (readOnly()) return;
      const edges = selectedEdgeIds();
      const base = (edges[0] && store.getEdge(edges[0])?.style) || core.state.edgeStyle;
      const next = mergeEdgeStyle(base, style);
      const patch: Partial<BoardState> = { edgeStyle: next };
      if (style.stroke !== undefined || style.strokeWidth !== undefined || style.strokeStyle !== undefined) {
        patch.style = mergeElementStyle(core.state.style, {
          ...(style.stroke !== undefined ? { stroke: style.stroke } : {}),
          ...(style.strokeWidth !== undefined ? { strokeWidth: style.strokeWidth } : {}),
          ...(style.strokeStyle !== undefined ? { strokeStyle: style.strokeStyle } : {}),
        });
      }
      setState(patch);
      recorded(() =>
        history.coalesce("style", (editor) => {
          if (edges.length > 0) editor.updateEdgesStyle(edges, style);
          editor.setEdgeStyle(next);
        }),
      );
    },
    updateSelectedEdgeLabel(label) {
      if (readOnly()) return;
      const edges = selectedEdgeIds();
      if (edges.length > 0) recorded(() => history.coalesce("style", (editor) => editor.updateEdgesLabel(edges, label)));
    },
    setBackground(colour) {
      if (!readOnly()) recorded(() => history.transact("background", (editor) => editor.setBackground(colour)));
    },
    addElement,
    addCard,
    addCustomElement,
    addMindMap,
    addImage,
    addConnectedElement,
    addEdge,
    insertContent,
    removeElementsLive,
    removeElement(id) {
      if (readOnly()) return;
      recorded(() => history.transact("delete", (editor) => editor.removeElements([id])));
      changeSelection(core.state.selection.filter((entry) => entry !== id));
    },
    deleteSelection,
    duplicateSelection,
    copySelection,
    pasteSelection,
    pasteText,
    bringSelectionToFront: () => replaceSelected("style", bringToFront),
    sendSelectionToBack: () => replaceSelected("style", sendToBack),
    setSelectionLocked,
    toggleSelectionLocked() {
      const elements = selectedElementIds().map((id) => store.getElement(id));
      setSelectionLocked(!elements.every((element) => element?.locked));
    },
    alignSelection(mode) {
      if (selectedElementIds().length < 2) return;
      replaceSelected("element", (scene, ids) => keepLocked(scene, alignElements(scene, ids, mode)));
    },
    distributeSelection(axis) {
      if (selectedElementIds().length < 3) return;
      replaceSelected("element", (scene, ids) => keepLocked(scene, distributeElements(scene, ids, axis)));
    },
    groupSelection,
    ungroupSelection,
    async exportSelection(format, exportOptions = {}) {
      const m = core.messages();
      const label = format.toUpperCase();
      if (core.state.selection.length === 0) {
        notify(m.exportSelectionEmpty, "error");
        return;
      }
      await core.exported(
        () =>
          core.options.exporter?.exportSelection(
            store.getScene(),
            core.state.selection,
            format,
            exportOptions,
            core.exportName(),
          ),
        m.exportSelectionSuccess(label),
        m.exportSelectionError(label),
      );
    },
    setFramePresentationOrder(frameId, index) {
      applyPatches(moveFrameInPresentation(store.getScene().elements, frameId, index));
    },
    resetPresentationOrder() {
      applyPatches(resetOrderPatches(store.getScene().elements));
    },
    fitView,
    notify,
    undo,
    redo,
    getViewportCenter,
    toggleStylePanel() {
      const open = !core.state.stylePanel.open;
      setState({ stylePanel: { ...core.state.stylePanel, open, dismissed: !open } });
    },
    setOutlineOpen(open) {
      if (core.state.outlineOpen !== open) setState({ outlineOpen: open });
    },
  };
  return operations;
}
