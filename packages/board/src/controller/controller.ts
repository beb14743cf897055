import { createClipboardEdits } from "./clipboard.ts";
import { createControllerCore } from "./core.ts";
import { createEdits } from "./edits.ts";
import { createHandle } from "./handle.ts";
import { createKeyHandler } from "./keys.ts";
import { createOperations } from "./operations.ts";
import type { BoardController, BoardControllerOptions, BoardState } from "./types.ts";

export * from "./types.ts";
export { NOTICE_MS, panelOnSelection } from "./core.ts";

/** The editing logic of one mounted board: tool, selection, edits, clipboard, keys, notices and the view. */
export function createBoardController(initialOptions: BoardControllerOptions = {}): BoardController {
  const core = createControllerCore(initialOptions);
  const edits = createEdits(core);
  const operations = createOperations(core, edits, createClipboardEdits(core));
  const handle = createHandle(core, edits, operations);
  const handleKeyDown = createKeyHandler(core, edits, operations, handle);
  const { store, registry, history, readOnly } = core;

  return {
    store,
    registry,
    history,
    operations,
    handle,
    getSnapshot: core.getSnapshot,
    subscribe: core.subscribe,
    setOptions(next) {
      const wasReadOnly = readOnly();
      const themeChanged = (next.theme ?? "light") !== (core.options.theme ?? "light");
      core.setOptions(next);
      history.setReadOnly(core.contentReadOnly());
      const patch: Partial<BoardState> = {};
      if (readOnly() !== wasReadOnly) {
        patch.readOnly = readOnly();
        if (readOnly()) {
          edits.endEdit();
          if (core.state.tool !== "select" && core.state.tool !== "hand") patch.tool = "select";
        }
      }
      if (Object.keys(patch).length > 0 || themeChanged) core.setState(patch);
    },
    setViewportAdapter(adapter) {
      core.viewport = adapter;
    },
    reportViewport: core.reportViewport,
    trackModifiers(event, down) {
      if (core.options.shortcutsEnabled === false) return;
      if ((event.key === "Control" || event.key === "Meta") && core.state.ctrlHeld !== down) core.setState({ ctrlHeld: down });
    },
    handleKeyDown,
    handleKeyUp(event) {
      if ((event.key === " " || event.code === "Space") && core.state.spacePan) core.setState({ spacePan: false });
    },
    handleBlur() {
      if (core.state.spacePan || core.state.ctrlHeld) core.setState({ spacePan: false, ctrlHeld: false });
    },
    dispose() {
      core.dispose();
      // The coalescing timer goes with the pending edit committed; the store stays usable, since a
      // component remounted in place (as React's strict mode does) keeps its controller.
      history.endInteraction();
    },
  };
}
