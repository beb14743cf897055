import { createBoardHistory, type BoardHistory } from "../engine/board-history.ts";
import { createSceneStore, type SceneStore } from "../engine/store.ts";
import { createElementTypeRegistry, type ElementTypeRegistry } from "../scene/registry.ts";
import { defaultEdgeStyle, defaultElementStyle } from "../scene/style.ts";
import type { BoardEdge, BoardElement, Point } from "../scene/types.ts";
import { DEFAULT_INK, isDarkCanvas } from "./ink.ts";
import { BOARD_MESSAGES, type BoardMessages } from "./messages.ts";
import { initialTool, BOARD_TOOLS, type BoardTool } from "./tools.ts";
import type {
  BoardContextState,
  BoardControllerOptions,
  BoardState,
  NoticeTone,
  StylePanelState,
  Viewport,
  ViewportAdapter,
} from "./types.ts";

/*
 * The state of one mounted board and what every part of its controller shares: the scene store with its
 * history, the selection, the notices, the view and the snapshot the canvas reads.
 */

export const NOTICE_MS = 3_600;
const FIT_PADDING = 0.22;
const GRID_STEP = 22;

const sameIds = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, i) => id === b[i]);

function gridStep(value: number | undefined): number {
  if (value === undefined || !Number.isFinite(value)) return GRID_STEP;
  return Math.max(1, value);
}

export const messageOf = (error: unknown): string => (error instanceof Error ? error.message : "");

/** A selection change consumes a pending suppression, else opens a panel that is neither open nor dismissed. */
export function panelOnSelection(panel: StylePanelState, selected: boolean): StylePanelState {
  if (panel.suppressNextSelection) return { ...panel, suppressNextSelection: false };
  if (selected && !panel.open && !panel.dismissed) return { ...panel, open: true };
  return panel;
}

export interface ControllerCore {
  readonly state: BoardState;
  readonly options: BoardControllerOptions;
  readonly store: SceneStore;
  readonly registry: ElementTypeRegistry;
  readonly history: BoardHistory;
  viewport: ViewportAdapter | null;
  messages(): BoardMessages;
  readOnly(): boolean;
  /** Presenting makes the board read-only in effect, yet its sections may still be reordered. */
  contentReadOnly(): boolean;
  /** Runs an export; the outcome is one notice: success, the failure's own message, or the fallback. */
  exported(run: () => Promise<void> | void, success: string, failure: string): Promise<void>;
  exportName(): string;
  offered(): readonly BoardTool[];
  setOptions(next: BoardControllerOptions): void;
  setState(patch: Partial<BoardState>): void;
  subscribe(listener: () => void): () => void;
  changeSelection(next: string[]): void;
  setSelection(ids: readonly string[]): void;
  /** Runs a recorded action and brings the undo flags up to date. */
  recorded<T>(run: () => T): T;
  selectedElementIds(): string[];
  selectedEdgeIds(): string[];
  notify(message: string, tone?: NoticeTone): void;
  getViewportCenter(): Point;
  fitView(): void;
  reportViewport(next: Viewport): void;
  getSnapshot(): BoardContextState;
  dispose(): void;
}

export function createControllerCore(initialOptions: BoardControllerOptions): ControllerCore {
  let options = initialOptions;
  const registry = createElementTypeRegistry(initialOptions.elementTypes ?? []);
  const store = createSceneStore({ scene: initialOptions.initialScene, registry });
  const messages = () => options.messages ?? BOARD_MESSAGES;
  const readOnly = () => options.readOnly === true;
  const contentReadOnly = () => options.contentReadOnly ?? readOnly();
  const exportName = () => options.exportName || messages().defaultExportName;
  const offered = () => options.tools ?? BOARD_TOOLS;

  const listeners = new Set<() => void>();
  const noticeTimers = new Map<number, ReturnType<typeof setTimeout>>();
  let noticeId = 0;
  let lastReported: Viewport | null = null;
  let snapshot: BoardContextState | null = null;

  const initialScene = store.getScene();
  let state: BoardState = {
    scene: initialScene,
    selection: [],
    editingId: null,
    tool: initialTool(offered(), options.defaultTool, readOnly()),
    style: defaultElementStyle(),
    edgeStyle: initialScene.edgeStyle ?? defaultEdgeStyle({ stroke: DEFAULT_INK }),
    showGrid: options.initialShowGrid ?? true,
    snapToGrid: options.initialSnapToGrid ?? false,
    snapGrid: gridStep(options.snapGrid),
    spacePan: false,
    ctrlHeld: false,
    canUndo: false,
    canRedo: false,
    readOnly: readOnly(),
    notices: [],
    stylePanel: { open: false, dismissed: false, suppressNextSelection: false },
    outlineOpen: false,
  };

  function emit(): void {
    snapshot = null;
    for (const listener of [...listeners]) listener();
  }

  function setState(patch: Partial<BoardState>): void {
    state = { ...state, ...patch };
    emit();
  }

  /** The selection kept to ids still in the scene, in order and without repeats. */
  function presentIds(ids: readonly string[]): string[] {
    const seen = new Set<string>();
    return ids.filter((id) => {
      if (seen.has(id) || (!store.getElement(id) && !store.getEdge(id))) return false;
      seen.add(id);
      return true;
    });
  }

  function changeSelection(next: string[]): void {
    if (sameIds(next, state.selection)) return;
    state = { ...state, selection: next, stylePanel: panelOnSelection(state.stylePanel, next.length > 0) };
    emit();
    options.onSelectionChange?.(next);
  }

  const history = createBoardHistory({
    store,
    registry,
    readOnly: contentReadOnly(),
    onNotice: (text) => notify(text, "error"),
    onCommit: () => syncHistory(),
    onTransaction: (event) => {
      const scene = event.scene;
      const patch: Partial<BoardState> = {
        scene,
        canUndo: history.canUndo,
        canRedo: history.canRedo,
        editingId: history.editingId,
      };
      if (scene.edgeStyle && scene.edgeStyle !== state.scene.edgeStyle) patch.edgeStyle = scene.edgeStyle;
      state = { ...state, ...patch };
      const kept = presentIds(state.selection);
      emit();
      if (!sameIds(kept, state.selection)) changeSelection(kept);
      options.onChange?.(scene, event.reason);
      options.onTransaction?.(event);
    },
  });

  function syncHistory(): void {
    if (state.canUndo === history.canUndo && state.canRedo === history.canRedo && state.editingId === history.editingId) {
      return;
    }
    setState({ canUndo: history.canUndo, canRedo: history.canRedo, editingId: history.editingId });
  }

  function notify(message: string, tone: NoticeTone = "info"): void {
    noticeId += 1;
    const id = noticeId;
    const kept = state.notices.slice(-2);
    for (const notice of state.notices) {
      if (!kept.includes(notice)) {
        clearTimeout(noticeTimers.get(notice.id));
        noticeTimers.delete(notice.id);
      }
    }
    noticeTimers.set(
      id,
      setTimeout(() => {
        noticeTimers.delete(id);
        setState({ notices: state.notices.filter((notice) => notice.id !== id) });
      }, NOTICE_MS),
    );
    setState({ notices: [...kept, { id, message, tone }] });
  }

  const core: ControllerCore = {
    get state() {
      return state;
    },
    get options() {
      return options;
    },
    store,
    registry,
    history,
    viewport: null,
    messages,
    readOnly,
    contentReadOnly,
    exportName,
    async exported(run, success, failure) {
      if (!options.exporter) return;
      try {
        await run();
        notify(success, "info");
      } catch (error) {
        notify(messageOf(error).trim() || failure, "error");
      }
    },
    offered,
    setOptions(next) {
      options = next;
    },
    setState,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    changeSelection,
    setSelection: (ids) => changeSelection(presentIds(ids)),
    recorded(run) {
      const result = run();
      syncHistory();
      return result;
    },
    selectedElementIds: () => state.selection.filter((id) => store.getElement(id) !== undefined),
    selectedEdgeIds: () => state.selection.filter((id) => store.getEdge(id) !== undefined),
    notify,
    getViewportCenter() {
      const viewport = core.viewport;
      const box = viewport?.size();
      if (!viewport || !box) return { x: 0, y: 0 };
      const { x, y, zoom } = viewport.getViewport();
      return { x: (box.width / 2 - x) / zoom, y: (box.height / 2 - y) / zoom };
    },
    fitView() {
      const viewport = core.viewport;
      if (!viewport) return;
      if (store.getElementCount() === 0) viewport.setViewport({ x: 0, y: 0, zoom: 1 }, 150);
      else viewport.fitView({ padding: FIT_PADDING, maxZoom: 1, duration: 180 });
    },
    reportViewport(next) {
      const last = lastReported;
      if (
        last &&
        Math.abs(last.x - next.x) < 0.01 &&
        Math.abs(last.y - next.y) < 0.01 &&
        Math.abs(last.zoom - next.zoom) < 0.001
      ) {
        return;
      }
      lastReported = { ...next };
      options.onViewportChange?.(lastReported);
    },
    getSnapshot() {
      if (snapshot) return snapshot;
      const scene = state.scene;
      const selectedElements: BoardElement[] = [];
      const selectedEdges: BoardEdge[] = [];
      for (const id of state.selection) {
        const element = store.getElement(id);
        if (element) selectedElements.push(element);
        else {
          const edge = store.getEdge(id);
          if (edge) selectedEdges.push(edge);
        }
      }
      const chosen = new Set(selectedElements.map((element) => element.id));
      const selectedGroups = (scene.groups ?? []).filter((group) => group.memberIds.some((id) => chosen.has(id)));
      const editable = !state.readOnly;
      snapshot = {
        ...state,
        snapActive: state.snapToGrid !== state.ctrlHeld,
        selectedElements,
        selectedEdges,
        selectedGroups,
        darkCanvas: isDarkCanvas(scene.background, options.theme ?? "light"),
        canGroup: editable && selectedElements.length >= 2,
        canUngroup: editable && selectedGroups.length > 0,
      };
      return snapshot;
    },
    dispose() {
      for (const timer of noticeTimers.values()) clearTimeout(timer);
      noticeTimers.clear();
    },
  };
  return core;
}
