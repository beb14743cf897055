import type { ControllerCore } from "./core.ts";
import type { BoardEdits } from "./edits.ts";
import { TOOL_KEYS } from "./tools.ts";
import type { BoardHandle, BoardKeyEvent, BoardOperations } from "./types.ts";

/* The board's keys: space to pan, escape, enter, delete, arrows, the tool letters and the shortcuts with Ctrl. */

const ARROWS: Readonly<Record<string, [number, number]>> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

export function createKeyHandler(
  core: ControllerCore,
  edits: BoardEdits,
  operations: BoardOperations,
  handle: BoardHandle,
): (event: BoardKeyEvent) => void {
  const { store, history, setState, changeSelection, readOnly, offered, fitView } = core;
  const { setTool, cancelEdit, deleteSelection, nudge, addMindMap, undo, redo, groupSelection, ungroupSelection } = edits;
  const { duplicateSelection, copySelection } = operations;

  function ctrlShortcut(event: BoardKeyEvent): boolean {
    const key = event.key.toLowerCase();
    switch (key) {
      case "z":
        if (event.shiftKey) redo();
        else undo();
        return true;
      case "y":
        redo();
        return true;
      case "g":
        if (event.shiftKey) ungroupSelection();
        else groupSelection();
        return true;
      case "d":
        duplicateSelection();
        return true;
      case "l":
        operations.toggleSelectionLocked();
        return true;
      case "]":
        operations.bringSelectionToFront();
        return true;
      case "[":
        operations.sendSelectionToBack();
        return true;
      case "c":
        copySelection();
        return true;
      case "a":
        operations.selectAll();
        return true;
      case "0":
        handle.resetZoom();
        return true;
      case "=":
      case "+":
        handle.zoomIn();
        return true;
      case "-":
        handle.zoomOut();
        return true;
      default:
        return false;
    }
  }

  function handleKeyDown(event: BoardKeyEvent): void {
    if (core.options.shortcutsEnabled === false) return;
    if (edits.typeAhead(event)) return;
    const handled = () => event.preventDefault();
    if (event.key === " " || event.code === "Space") {
      handled();
      if (!event.repeat && !core.state.spacePan) setState({ spacePan: true });
      return;
    }
    if (event.key === "Escape") {
      // Something inside the board (a field, a menu) already took it: only the innermost open thing closes.
      if (event.defaultPrevented) return;
      handled();
      if (history.editingId !== null) cancelEdit();
      else if (core.state.tool === "select") changeSelection([]);
      else setTool("select");
      return;
    }
    if (event.key === "Enter") {
      if (event.fromControl) return;
      const ids = core.state.selection;
      const element = ids.length === 1 && ids[0] ? store.getElement(ids[0]) : undefined;
      if (element?.type === "custom" && core.options.onElementEditRequest) {
        handled();
        core.options.onElementEditRequest(element);
      }
      return;
    }
    if (event.key === "Delete" || event.key === "Backspace") {
      if (core.state.selection.length > 0) {
        handled();
        deleteSelection();
      }
      return;
    }
    const arrow = ARROWS[event.key];
    if (arrow) {
      if (readOnly() || core.state.selection.length === 0) return;
      handled();
      const step = event.shiftKey ? 10 : 1;
      nudge(arrow[0] * step, arrow[1] * step);
      return;
    }
    if (event.shiftKey && event.code === "Digit1" && !event.ctrlKey && !event.metaKey && !event.altKey) {
      handled();
      fitView();
      return;
    }
    if (event.ctrlKey || event.metaKey) {
      // Ctrl+V is left to the browser: its paste event brings the system clipboard's newer content.
      if (event.key.toLowerCase() === "v") return;
      if (ctrlShortcut(event)) handled();
      return;
    }
    if (event.altKey) return;
    const tool = event.key.length === 1 ? TOOL_KEYS[event.key.toLowerCase()] : undefined;
    if (!tool || !offered().includes(tool)) return;
    handled();
    if (tool === "image") core.options.onRequestImage?.();
    else if (tool === "mindmap") addMindMap();
    else setTool(tool);
  }

  return handleKeyDown;
}
