import { createBoardHistory, type BoardHistory } from "../engine/board-history.ts";
import type { BoardOp } from "../engine/ops.ts";
import { createSceneStore, type SceneStore, type TransactionEvent, type TransactionReason } from "../engine/store.ts";
import {
  alignElements,
  bringToFront,
  distributeElements,
  nextZIndex,
  sendToBack,
  type AlignMode,
  type DistributeAxis,
} from "../scene/arrange.ts";
import { clipboardFromSelection, parseClipboardJson } from "../scene/clipboard.ts";
import { serializeScene } from "../scene/serialize.ts";
import {
  createCardElement,
  createEdge,
  createImageElement,
  createMindMapElement,
  createRegisteredElement,
  type CustomOptions,
} from "../scene/factories.ts";
import { duplicateFragment, insertFragment } from "../scene/fragments.ts";
import { expandToGroups } from "../scene/groups.ts";
import { parseScene, parseSceneJson } from "../scene/parse.ts";
import { createElementTypeRegistry, type ElementTypeDefinition, type ElementTypeRegistry } from "../scene/registry.ts";
import { moveFrameInPresentation, resetPresentationOrder as resetOrderPatches } from "../scene/sections.ts";
import { defaultEdgeStyle, defaultElementStyle, mergeEdgeStyle, mergeElementStyle, type EdgeStylePatch } from "../scene/style.ts";
import type {
  BoardClipboard,
  BoardEdge,
  BoardElement,
  BoardFragment,
  BoardGroup,
  BoardScene,
  CardElement,
  CustomElement,
  EdgeStyle,
  ElementPatch,
  ElementPatchEntry,
  ElementStyle,
  JsonObject,
  Point,
} from "../scene/types.ts";
import {
  BOARD_IMAGE_SETTINGS,
  centredAt,
  facingSide,
  imageElementSize,
  stackedZIndex,
  type PersistImage,
  type PrepareImage,
} from "./content.ts";
import { DEFAULT_INK, isDarkCanvas, type BoardTheme } from "./ink.ts";
import { BOARD_MESSAGES, type BoardMessages } from "./messages.ts";
import { BoardLibraryError } from "../libraries/errors.ts";
import { insertLibraryItem, type LibraryInsertOptions } from "../libraries/content.ts";
import { createLibraryIndex, libraryItemKey, type LibraryIndex } from "../libraries/library-index.ts";
import type { LibraryManifest } from "../libraries/types.ts";
import { quoted } from "../scene/errors.ts";
import { initialTool, TOOL_KEYS, BOARD_TOOLS, type BoardModeTool, type BoardTool } from "./tools.ts";

export interface Viewport {
  x: number;
  y: number;
  zoom: number;
}

/** What the controller needs of the canvas to move the view; the canvas installs it once it exists. */
export interface ViewportAdapter {
  getViewport(): Viewport;
  setViewport(viewport: Viewport, duration?: number): void;
  fitView(options: { padding: number; maxZoom: number; duration: number }): void;
  zoomIn(duration: number): void;
  zoomOut(duration: number): void;
  /** The board's box on screen, or null before layout. */
  size(): { width: number; height: number } | null;
}

/** Picture export, given by the host; the controller only hands it the scene and the selection. */
export interface BoardExporter {
  exportPng(scene: BoardScene, name: string): Promise<void> | void;
  exportSvg(scene: BoardScene, name: string): Promise<void> | void;
  exportSelection(scene: BoardScene, ids: readonly string[], format: string, options?: JsonObject): Promise<void> | void;
}

export interface SystemClipboard {
  writeText(text: string): Promise<void>;
  readText(): Promise<string>;
}

export type NoticeTone = "info" | "error";

export interface BoardNotice {
  id: number;
  message: string;
  tone: NoticeTone;
}

export interface AddOptions {
  /** Centre the element on the viewport's centre. */
  center?: boolean | undefined;
  /** Default true. */
  select?: boolean | undefined;
  /** Default true: one undo step; false: none. */
  history?: boolean | undefined;
}

export interface CardOptions extends AddOptions {
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  title?: string;
  body?: string;
  data?: JsonObject;
}

export type CustomAddOptions = AddOptions & Omit<CustomOptions, "schemaVersion">;

export interface InsertContentOptions {
  at?: Point;
  anchor?: "top-left" | "center";
  select?: boolean;
  history?: boolean;
}

export interface Connection {
  source: string;
  sourceHandle?: string | null;
  targetHandle?: string | null;
}

export interface BoardControllerOptions {
  initialScene?: unknown;
  /** Libraries whose items the handle's `insertLibraryItem` finds. */
  libraries?: readonly LibraryManifest[];
  elementTypes?: readonly ElementTypeDefinition[];
  onChange?: (scene: BoardScene, reason: TransactionReason) => void;
  onTransaction?: (event: TransactionEvent) => void;
  onViewportChange?: (viewport: Viewport) => void;
  onElementEditRequest?: (element: CustomElement) => void;
  onSelectionChange?: (ids: readonly string[]) => void;
  /** Read-only in effect: `readOnly`, demo or presenting. */
  readOnly?: boolean;
  /** `readOnly` or demo. */
  contentReadOnly?: boolean;
  shortcutsEnabled?: boolean;
  theme?: BoardTheme;
  onRequestImage?: () => void;
  prepareImage?: PrepareImage;
  persistImage?: PersistImage;
  exporter?: BoardExporter;
  exportName?: string;
  tools?: readonly BoardTool[];
  defaultTool?: BoardTool;
  initialShowGrid?: boolean;
  initialSnapToGrid?: boolean;
  snapGrid?: number;
  messages?: BoardMessages;
  clipboard?: SystemClipboard;
}

export interface BoardState {
  scene: BoardScene;
  selection: readonly string[];
  editingId: string | null;
  tool: BoardModeTool;
  style: ElementStyle;
  edgeStyle: EdgeStyle;
  showGrid: boolean;
  snapToGrid: boolean;
  snapGrid: number;
  spacePan: boolean;
  ctrlHeld: boolean;
  canUndo: boolean;
  canRedo: boolean;
  readOnly: boolean;
  notices: readonly BoardNotice[];
  stylePanel: StylePanelState;
  outlineOpen: boolean;
}

/** Whether the style panel shows, whether the user put it away, and whether the next selection leaves it alone. */
export interface StylePanelState {
  open: boolean;
  dismissed: boolean;
  suppressNextSelection: boolean;
}

export interface BoardContextState extends BoardState {
  snapActive: boolean;
  selectedElements: readonly BoardElement[];
  selectedEdges: readonly BoardEdge[];
  selectedGroups: readonly BoardGroup[];
  darkCanvas: boolean;
  canGroup: boolean;
  canUngroup: boolean;
}

export interface BoardOperations {
  setTool(tool: BoardTool): void;
  setStyle(style: Partial<ElementStyle>): void;
  setShowGrid(on: boolean): void;
  setSnapToGrid(on: boolean): void;
  setSelection(ids: readonly string[]): void;
  applySelectionChange(id: string, selected: boolean): void;
  selectAll(): void;
  selectGroupMembers(): void;
  beginEdit(id: string): void;
  endEdit(): void;
  cancelEdit(): void;
  beginInteraction(): void;
  endInteraction(): void;
  updateElementLive(id: string, patch: ElementPatch): void;
  updateElementsLive(patches: readonly ElementPatchEntry[]): void;
  updateElement(id: string, patch: ElementPatch): void;
  updateCardData(id: string, patch: ElementPatch): void;
  requestElementEdit(id: string): void;
  canRequestElementEdit(): boolean;
  updateSelectedStyle(style: Partial<ElementStyle>): void;
  updateSelectedEdgeStyle(style: EdgeStylePatch): void;
  updateSelectedEdgeLabel(label: string): void;
  setBackground(colour: string): void;
  addElement(element: BoardElement, options?: AddOptions): string;
  addCard(options?: CardOptions): string;
  addCustomElement(type: string, options?: CustomAddOptions): string | null;
  addMindMap(options?: AddOptions): string;
  addImage(file: File, options?: AddOptions): Promise<string | null>;
  addConnectedElement(element: BoardElement, connection: Connection, options?: AddOptions): string;
  addEdge(edge: BoardEdge, options?: AddOptions): string;
  insertContent(fragment: BoardFragment, options?: InsertContentOptions): string[];
  removeElementsLive(ids: readonly string[]): void;
  removeElement(id: string): void;
  deleteSelection(): void;
  duplicateSelection(): void;
  copySelection(): void;
  /** The system clipboard's board content, else the internal clipboard. */
  pasteSelection(): Promise<void>;
  /** Pastes text from a paste event: a board clipboard form, else the internal clipboard. */
  pasteText(text: string | null): void;
  bringSelectionToFront(): void;
  sendSelectionToBack(): void;
  setSelectionLocked(locked: boolean): void;
  toggleSelectionLocked(): void;
  alignSelection(mode: AlignMode): void;
  distributeSelection(axis: DistributeAxis): void;
  groupSelection(): string | null;
  ungroupSelection(): string[];
  exportSelection(format: string, options?: JsonObject): Promise<void>;
  setFramePresentationOrder(frameId: string, index: number): void;
  resetPresentationOrder(): void;
  fitView(): void;
  notify(message: string, tone?: NoticeTone): void;
  undo(): void;
  redo(): void;
  getViewportCenter(): Point;
  /** The top bar's switch: closing marks the panel dismissed, opening clears the mark. */
  toggleStylePanel(): void;
  setOutlineOpen(open: boolean): void;
}

export interface BoardHandle {
  getScene(): BoardScene;
  setScene(value: unknown): void;
  applyRemoteOps(ops: readonly BoardOp[]): boolean;
  applyRemoteScene(value: unknown): boolean;
  insertContent(fragment: BoardFragment, options?: InsertContentOptions): string[];
  addElement(element: BoardElement, options?: AddOptions): string;
  addCard(options?: CardOptions): string;
  addCustomElement(type: string, options?: CustomAddOptions): string | null;
  addMindMap(options?: AddOptions): string;
  addEdge(edge: BoardEdge, options?: AddOptions): string;
  addImage(file: File, options?: AddOptions): Promise<string | null>;
  updateElement(id: string, patch: ElementPatch): void;
  removeElement(id: string): void;
  deleteSelection(): void;
  duplicateSelection(): void;
  groupSelection(): string | null;
  ungroupSelection(): string[];
  selectGroupMembers(): void;
  select(ids: readonly string[]): void;
  undo(): void;
  redo(): void;
  fitView(): void;
  zoomIn(): void;
  zoomOut(): void;
  resetZoom(): void;
  getViewport(): Viewport;
  setViewport(viewport: Viewport): void;
  setGridVisible(on: boolean): void;
  getViewportCenter(): Point;
  exportJson(): string;
  importJson(text: string): boolean;
  exportPng(name?: string): Promise<void>;
  exportSvg(name?: string): Promise<void>;
  openStylePanel(): void;
  closeStylePanel(): void;
  /** Closes the style panel and keeps the next selection from opening it (for inserted content). */
  suppressNextStylePanel(): void;
  openOutline(): void;
  closeOutline(): void;
  /** Inserts an item of the board's libraries (the `libraries` option), found by library and item id. */
  insertLibraryItem(libraryId: string, itemId: string, options?: LibraryInsertOptions): string[];
}

/** A key event as the controller reads it. */
export interface BoardKeyEvent {
  key: string;
  code: string;
  repeat: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  defaultPrevented: boolean;
  /** Whether the event comes from a button, link, menu item or an element with the button role. */
  fromControl?: boolean;
  preventDefault(): void;
}

export interface BoardController {
  readonly store: SceneStore;
  readonly registry: ElementTypeRegistry;
  readonly history: BoardHistory;
  readonly operations: BoardOperations;
  readonly handle: BoardHandle;
  getSnapshot(): BoardContextState;
  subscribe(listener: () => void): () => void;
  /** The newest values of the options that may change while the board is mounted. */
  setOptions(options: BoardControllerOptions): void;
  setViewportAdapter(adapter: ViewportAdapter | null): void;
  /** The canvas reports every finished move; the host hears it unless it barely differs from the last. */
  reportViewport(viewport: Viewport): void;
  /** Ctrl and Meta held, tracked before the key reaches the board's own tests. */
  trackModifiers(event: Pick<BoardKeyEvent, "key">, down: boolean): void;
  handleKeyDown(event: BoardKeyEvent): void;
  handleKeyUp(event: Pick<BoardKeyEvent, "key" | "code">): void;
  /** The window lost focus: space-panning and temporary snapping end. */
  handleBlur(): void;
  dispose(): void;
}

export const NOTICE_MS = 3_600;
const FIT_PADDING = 0.22;
const GRID_STEP = 22;

const sameIds = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, i) => id === b[i]);

function gridStep(value: number | undefined): number {
  if (value === undefined || !Number.isFinite(value)) return GRID_STEP;
  return Math.max(1, value);
}

const messageOf = (error: unknown): string => (error instanceof Error ? error.message : "");

/** The browser's clipboard; the board package also loads where there is none (the service, tests). */
function defaultClipboard(): SystemClipboard | undefined {
  return (globalThis as { navigator?: { clipboard?: SystemClipboard } }).navigator?.clipboard;
}

/** A selection change consumes a pending suppression, else opens a panel that is neither open nor dismissed. */
export function panelOnSelection(panel: StylePanelState, selected: boolean): StylePanelState {
  if (panel.suppressNextSelection) return { ...panel, suppressNextSelection: false };
  if (selected && !panel.open && !panel.dismissed) return { ...panel, open: true };
  return panel;
}

/** The editing logic of one mounted board: tool, selection, edits, clipboard, keys, notices and the view. */
export function createBoardController(initialOptions: BoardControllerOptions = {}): BoardController {
  let options = initialOptions;
  const registry = createElementTypeRegistry(initialOptions.elementTypes ?? []);
  const store = createSceneStore({ scene: initialOptions.initialScene, registry });
  const messages = () => options.messages ?? BOARD_MESSAGES;
  const readOnly = () => options.readOnly === true;
  const offered = () => options.tools ?? BOARD_TOOLS;
  let indexed: { libraries: readonly LibraryManifest[]; index: LibraryIndex } | null = null;
  const libraryIndex = (): LibraryIndex => {
    const libraries = options.libraries ?? [];
    if (indexed?.libraries !== libraries) indexed = { libraries, index: createLibraryIndex(libraries) };
    return indexed.index;
  };

  const listeners = new Set<() => void>();
  const noticeTimers = new Map<number, ReturnType<typeof setTimeout>>();
  let noticeId = 0;
  let viewport: ViewportAdapter | null = null;
  let lastReported: Viewport | null = null;
  let internalClipboard: BoardClipboard | null = null;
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
    readOnly: readOnly(),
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

  /** Runs a recorded action and brings the undo flags up to date. */
  function recorded<T>(run: () => T): T {
    const result = run();
    syncHistory();
    return result;
  }

  function selectedElementIds(): string[] {
    return state.selection.filter((id) => store.getElement(id) !== undefined);
  }

  function selectedEdgeIds(): string[] {
    return state.selection.filter((id) => store.getEdge(id) !== undefined);
  }

  /** Scene operations on the selection leave locked elements where they were. */
  function keepLocked(before: BoardScene, after: BoardScene): BoardScene {
    if (after === before) return after;
    const originals = new Map(before.elements.filter((e) => e.locked).map((e) => [e.id, e]));
    if (originals.size === 0) return after;
    return { ...after, elements: after.elements.map((e) => originals.get(e.id) ?? e) };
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

  function getViewportCenter(): Point {
    const box = viewport?.size();
    if (!viewport || !box) return { x: 0, y: 0 };
    const { x, y, zoom } = viewport.getViewport();
    return { x: (box.width / 2 - x) / zoom, y: (box.height / 2 - y) / zoom };
  }

  function fitView(): void {
    if (!viewport) return;
    if (store.getElementCount() === 0) viewport.setViewport({ x: 0, y: 0, zoom: 1 }, 150);
    else viewport.fitView({ padding: FIT_PADDING, maxZoom: 1, duration: 180 });
  }

  function setSelection(ids: readonly string[]): void {
    changeSelection(presentIds(ids));
  }

  function endEdit(): void {
    if (history.editingId === null) return;
    recorded(() => history.endTextEdit());
  }

  function cancelEdit(): void {
    if (history.editingId === null) return;
    recorded(() => history.cancelTextEdit());
    setSelection(state.selection);
  }

  function setTool(tool: BoardTool): void {
    if (readOnly() && tool !== "select" && tool !== "hand") return;
    if (!offered().includes(tool)) return;
    endEdit();
    if (tool === "mindmap") {
      addMindMap();
      return;
    }
    if (tool === "image") {
      options.onRequestImage?.();
      return;
    }
    if (tool !== "select" && tool !== "hand" && tool !== "arrow") changeSelection([]);
    if (tool !== state.tool) setState({ tool });
  }

  function addElement(element: BoardElement, addOptions: AddOptions = {}): string {
    if (readOnly()) return element.id;
    const scene = store.getScene();
    let placed = addOptions.center ? centredAt(element, getViewportCenter()) : element;
    placed = { ...placed, zIndex: stackedZIndex(placed, scene.elements) };
    const added = placed;
    if (addOptions.history === false) store.addElement(added, "element");
    else recorded(() => history.transact("element", (editor) => editor.addElement(added)));
    if (addOptions.select !== false) setSelection([added.id]);
    return added.id;
  }

  function addCard(cardOptions: CardOptions = {}): string {
    const { center, select, history: record, ...fields } = cardOptions;
    const card: CardElement = createCardElement({ ...fields, width: fields.width ?? 360, height: fields.height ?? 210 });
    return addElement(card, { center, select, history: record });
  }

  function addCustomElement(type: string, customOptions: CustomAddOptions = {}): string | null {
    const { center, select, history: record, ...fields } = customOptions;
    try {
      return addElement(createRegisteredElement(registry, type, fields), { center, select, history: record });
    } catch (error) {
      notify(messageOf(error) || messages().customCreateError(type), "error");
      return null;
    }
  }

  function addMindMap(addOptions: AddOptions = {}): string {
    return addElement(createMindMapElement(), { ...addOptions, center: addOptions.center !== false });
  }

  function addEdge(edge: BoardEdge, addOptions: AddOptions = {}): string {
    if (readOnly()) return edge.id;
    const placed = { ...edge, zIndex: nextZIndex(store.getScene().edges) };
    if (addOptions.history === false) store.addEdge(placed, "edge");
    else recorded(() => history.transact("edge", (editor) => editor.addEdge(placed)));
    if (addOptions.select === true) setSelection([placed.id]);
    return placed.id;
  }

  function addConnectedElement(element: BoardElement, connection: Connection, addOptions: AddOptions = {}): string {
    const source = store.getElement(connection.source);
    if (!source) return addElement(element, addOptions);
    if (readOnly()) return element.id;
    const scene = store.getScene();
    let placed = addOptions.center ? centredAt(element, getViewportCenter()) : element;
    placed = { ...placed, zIndex: stackedZIndex(placed, scene.elements) };
    const added = placed;
    const edge = createEdge(source.id, added.id, {
      sourceHandle: connection.sourceHandle ?? null,
      targetHandle: connection.targetHandle ?? facingSide(source, added),
      style: state.edgeStyle,
      zIndex: nextZIndex(scene.edges),
    });
    const write = (editor: { addElement(e: BoardElement): void; addEdge(e: BoardEdge): void }) => {
      editor.addElement(added);
      editor.addEdge(edge);
    };
    if (addOptions.history === false) store.transact("element", write);
    else recorded(() => history.transact("element", write));
    if (addOptions.select !== false) setSelection([added.id]);
    return added.id;
  }

  async function addImage(file: File, addOptions: AddOptions = {}): Promise<string | null> {
    if (readOnly()) return null;
    if (!file.type.startsWith("image/")) {
      notify(messages().imageNotAnImage, "error");
      return null;
    }
    try {
      if (!options.prepareImage) throw new Error(messages().imageAddError);
      const prepared = await options.prepareImage(file, BOARD_IMAGE_SETTINGS);
      let src = prepared.dataUrl;
      let assetId: string | undefined;
      if (options.persistImage) {
        const persisted = await options.persistImage({ ...prepared, alt: file.name });
        if (!persisted || (!persisted.src && !persisted.assetId)) return null;
        src = persisted.src ?? "";
        assetId = persisted.assetId || undefined;
      }
      const element = createImageElement({
        ...imageElementSize(prepared.width, prepared.height),
        src,
        ...(assetId ? { assetId } : {}),
        alt: file.name,
      });
      return addElement(element, { ...addOptions, center: addOptions.center !== false });
    } catch (error) {
      notify(messageOf(error) || messages().imageAddError, "error");
      return null;
    }
  }

  function insertContent(fragment: BoardFragment, insertOptions: InsertContentOptions = {}): string[] {
    if (readOnly()) return [];
    const result = insertFragment(store.getScene(), fragment, {
      at: insertOptions.at ?? getViewportCenter(),
      ...(insertOptions.anchor ? { anchor: insertOptions.anchor } : {}),
    });
    if (result.elementIds.length === 0) return [];
    recorded(() => history.replaceScene(result.scene, "element", { record: insertOptions.history !== false }));
    if (insertOptions.select !== false) setSelection(result.elementIds);
    return result.elementIds;
  }

  function removeElementsLive(ids: readonly string[]): void {
    if (readOnly()) return;
    recorded(() => history.transact("delete", (editor) => editor.removeElements(ids)));
    setSelection(state.selection);
  }

  function deleteSelection(): void {
    if (readOnly() || state.selection.length === 0) return;
    cancelEdit();
    const edges = selectedEdgeIds();
    const elements = selectedElementIds();
    recorded(() =>
      history.transact("delete", (editor) => {
        editor.removeEdges(edges);
        editor.removeElements(elements);
      }),
    );
    changeSelection([]);
  }

  function duplicateSelection(): void {
    if (readOnly()) return;
    const scene = store.getScene();
    const clip = clipboardFromSelection(scene, selectedElementIds());
    if (clip.elements.length === 0) return;
    const copy = duplicateFragment(clip, scene, 24);
    recorded(() => history.replaceScene(copy.scene, "duplicate"));
    setSelection([...copy.elementIds, ...copy.edgeIds]);
  }

  function copySelection(): void {
    const clip = clipboardFromSelection(store.getScene(), selectedElementIds());
    if (clip.elements.length === 0) return;
    internalClipboard = clip;
    const clipboard = options.clipboard ?? defaultClipboard();
    clipboard?.writeText(JSON.stringify(clip)).catch(() => undefined);
  }

  function pasteForm(form: BoardClipboard): void {
    if (readOnly() || form.elements.length === 0) return;
    // Copies land 32 units from the copied positions, so every paste of one clipboard lands in one place.
    const copy = duplicateFragment(form, store.getScene(), 32);
    recorded(() => history.replaceScene(copy.scene, "paste"));
    setSelection([...copy.elementIds, ...copy.edgeIds]);
  }

  function readForm(text: string | null): BoardClipboard | null {
    if (!text) return null;
    try {
      return parseClipboardJson(text, { registry });
    } catch {
      return null;
    }
  }

  function pasteText(text: string | null): void {
    if (readOnly()) return;
    const form = readForm(text);
    if (form) internalClipboard = form;
    const chosen = form ?? internalClipboard;
    if (chosen) pasteForm(chosen);
  }

  async function pasteSelection(): Promise<void> {
    if (readOnly()) return;
    const clipboard = options.clipboard ?? defaultClipboard();
    let text: string | null = null;
    try {
      text = clipboard ? await clipboard.readText() : null;
    } catch {
      text = null;
    }
    pasteText(text);
  }

  function replaceSelected(reason: TransactionReason, change: (scene: BoardScene, ids: string[]) => BoardScene): void {
    if (readOnly()) return;
    const ids = selectedElementIds();
    if (ids.length === 0) return;
    const scene = store.getScene();
    const next = change(scene, ids);
    if (next !== scene) recorded(() => history.replaceScene(next, reason));
  }

  function setSelectionLocked(locked: boolean): void {
    if (readOnly()) return;
    const ids = selectedElementIds();
    if (ids.length === 0) return;
    recorded(() => history.transact("element", (editor) => editor.updateElements(ids, { locked })));
  }

  function groupSelection(): string | null {
    if (readOnly()) return null;
    const ids = selectedElementIds();
    let groupId: string | null = null;
    if (ids.length >= 2) {
      recorded(() =>
        history.transact("element", (editor) => {
          groupId = editor.groupElements(ids);
        }),
      );
    }
    if (groupId === null) notify(messages().groupNeedTwo, "error");
    else notify(messages().groupDone, "info");
    return groupId;
  }

  function ungroupSelection(): string[] {
    if (readOnly()) return [];
    const ids = selectedElementIds();
    if (ids.length === 0) return [];
    let removed: string[] = [];
    recorded(() =>
      history.transact("element", (editor) => {
        removed = editor.ungroupElements(ids);
      }),
    );
    if (removed.length > 0) notify(messages().ungroupDone, "info");
    return removed;
  }

  function applyPatches(patches: readonly ElementPatchEntry[]): void {
    if (options.contentReadOnly === true || readOnly() || patches.length === 0) return;
    recorded(() =>
      history.transact("element", (editor) => {
        for (const { id, patch } of patches) editor.updateElement(id, patch);
      }),
    );
  }

  function install(scene: BoardScene): boolean {
    const changed = recorded(() => history.replaceScene(scene, "import"));
    changeSelection([]);
    setTimeout(fitView, 0);
    return changed;
  }

  function undo(): void {
    recorded(() => history.undo());
  }

  function redo(): void {
    recorded(() => history.redo());
  }

  function nudge(dx: number, dy: number): void {
    const scene = store.getScene();
    const ids = expandToGroups(scene, selectedElementIds()).filter((id) => store.getElement(id)?.locked === false);
    if (ids.length === 0) return;
    recorded(() => history.coalesce("element", (editor) => editor.moveElements(ids, dx, dy)));
  }

  const operations: BoardOperations = {
    setTool,
    setStyle(style) {
      setState({ style: mergeElementStyle(state.style, style) });
    },
    setShowGrid(on) {
      if (on !== state.showGrid) setState({ showGrid: on });
    },
    setSnapToGrid(on) {
      if (on !== state.snapToGrid) setState({ snapToGrid: on });
    },
    setSelection,
    applySelectionChange(id, selected) {
      if (selected) {
        if (!state.selection.includes(id)) setSelection([...state.selection, id]);
      } else if (state.selection.includes(id)) {
        changeSelection(state.selection.filter((entry) => entry !== id));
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
      if (element?.type === "custom" && options.onElementEditRequest) options.onElementEditRequest(element);
    },
    canRequestElementEdit: () => options.onElementEditRequest !== undefined,
    updateSelectedStyle(style) {
      if (readOnly()) return;
      setState({ style: mergeElementStyle(state.style, style) });
      const ids = selectedElementIds();
      if (ids.length > 0) recorded(() => history.coalesce("style", (editor) => editor.updateElementsStyle(ids, style)));
    },
    updateSelectedEdgeStyle(style) {
      if (readOnly()) return;
      const edges = selectedEdgeIds();
      const base = (edges[0] && store.getEdge(edges[0])?.style) || state.edgeStyle;
      const next = mergeEdgeStyle(base, style);
      const patch: Partial<BoardState> = { edgeStyle: next };
      if (style.stroke !== undefined || style.strokeWidth !== undefined || style.strokeStyle !== undefined) {
        patch.style = mergeElementStyle(state.style, {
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
      changeSelection(state.selection.filter((entry) => entry !== id));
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
    async exportSelection(format, exportOptions) {
      await options.exporter?.exportSelection(store.getScene(), state.selection, format, exportOptions);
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
      const open = !state.stylePanel.open;
      setState({ stylePanel: { ...state.stylePanel, open, dismissed: !open } });
    },
    setOutlineOpen(open) {
      if (state.outlineOpen !== open) setState({ outlineOpen: open });
    },
  };

  const zoomBy = (direction: "in" | "out") => {
    if (direction === "in") viewport?.zoomIn(120);
    else viewport?.zoomOut(120);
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
      if (!viewport) return;
      const current = viewport.getViewport();
      const box = viewport.size();
      if (!box) return viewport.setViewport({ ...current, zoom: 1 }, 120);
      // Keep the board point at the centre where it is.
      const cx = (box.width / 2 - current.x) / current.zoom;
      const cy = (box.height / 2 - current.y) / current.zoom;
      viewport.setViewport({ x: box.width / 2 - cx, y: box.height / 2 - cy, zoom: 1 }, 120);
    },
    getViewport: () => viewport?.getViewport() ?? { x: 0, y: 0, zoom: 1 },
    setViewport(next) {
      viewport?.setViewport(next);
      reportViewport(next);
    },
    setGridVisible: operations.setShowGrid,
    getViewportCenter,
    exportJson: () => serializeScene(store.getScene()),
    importJson(text) {
      return install(parseSceneJson(text, { registry }));
    },
    async exportPng(name) {
      await options.exporter?.exportPng(store.getScene(), name ?? options.exportName ?? "quadro");
    },
    async exportSvg(name) {
      await options.exporter?.exportSvg(store.getScene(), name ?? options.exportName ?? "quadro");
    },
    openStylePanel() {
      setState({ stylePanel: { ...state.stylePanel, open: true, dismissed: false } });
    },
    closeStylePanel() {
      if (state.stylePanel.open || !state.stylePanel.dismissed) {
        setState({ stylePanel: { ...state.stylePanel, open: false, dismissed: true } });
      }
    },
    suppressNextStylePanel() {
      setState({ stylePanel: { ...state.stylePanel, open: false, suppressNextSelection: true } });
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

  function reportViewport(next: Viewport): void {
    const last = lastReported;
    if (last && Math.abs(last.x - next.x) < 0.01 && Math.abs(last.y - next.y) < 0.01 && Math.abs(last.zoom - next.zoom) < 0.001) {
      return;
    }
    lastReported = { ...next };
    options.onViewportChange?.(lastReported);
  }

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
        zoomBy("in");
        return true;
      case "-":
        zoomBy("out");
        return true;
      default:
        return false;
    }
  }

  const ARROWS: Readonly<Record<string, [number, number]>> = {
    ArrowLeft: [-1, 0],
    ArrowRight: [1, 0],
    ArrowUp: [0, -1],
    ArrowDown: [0, 1],
  };

  function handleKeyDown(event: BoardKeyEvent): void {
    if (options.shortcutsEnabled === false) return;
    const handled = () => event.preventDefault();
    if (event.key === " " || event.code === "Space") {
      handled();
      if (!event.repeat && !state.spacePan) setState({ spacePan: true });
      return;
    }
    if (event.key === "Escape") {
      // Something inside the board (a field, a menu) already took it: only the innermost open thing closes.
      if (event.defaultPrevented) return;
      handled();
      if (history.editingId !== null) cancelEdit();
      else if (state.tool === "select") changeSelection([]);
      else setTool("select");
      return;
    }
    if (event.key === "Enter") {
      if (event.fromControl) return;
      const ids = state.selection;
      const element = ids.length === 1 && ids[0] ? store.getElement(ids[0]) : undefined;
      if (element?.type === "custom" && options.onElementEditRequest) {
        handled();
        options.onElementEditRequest(element);
      }
      return;
    }
    if (event.key === "Delete" || event.key === "Backspace") {
      if (state.selection.length > 0) {
        handled();
        deleteSelection();
      }
      return;
    }
    const arrow = ARROWS[event.key];
    if (arrow) {
      if (readOnly() || state.selection.length === 0) return;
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
    if (tool === "image") options.onRequestImage?.();
    else if (tool === "mindmap") addMindMap();
    else setTool(tool);
  }

  function getSnapshot(): BoardContextState {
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
  }

  return {
    store,
    registry,
    history,
    operations,
    handle,
    getSnapshot,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setOptions(next) {
      const wasReadOnly = readOnly();
      const themeChanged = (next.theme ?? "light") !== (options.theme ?? "light");
      options = next;
      history.setReadOnly(readOnly());
      const patch: Partial<BoardState> = {};
      if (readOnly() !== wasReadOnly) {
        patch.readOnly = readOnly();
        if (readOnly()) {
          endEdit();
          if (state.tool !== "select" && state.tool !== "hand") patch.tool = "select";
        }
      }
      if (Object.keys(patch).length > 0 || themeChanged) setState(patch);
    },
    setViewportAdapter(adapter) {
      viewport = adapter;
    },
    reportViewport,
    trackModifiers(event, down) {
      if (options.shortcutsEnabled === false) return;
      if ((event.key === "Control" || event.key === "Meta") && state.ctrlHeld !== down) setState({ ctrlHeld: down });
    },
    handleKeyDown,
    handleKeyUp(event) {
      if ((event.key === " " || event.code === "Space") && state.spacePan) setState({ spacePan: false });
    },
    handleBlur() {
      if (state.spacePan || state.ctrlHeld) setState({ spacePan: false, ctrlHeld: false });
    },
    dispose() {
      for (const timer of noticeTimers.values()) clearTimeout(timer);
      noticeTimers.clear();
      // The coalescing timer goes with the pending edit committed; the store stays usable, since a
      // component remounted in place (as React's strict mode does) keeps its controller.
      history.endInteraction();
    },
  };
}
