import type { BoardHistory } from "../engine/board-history.ts";
import type { BoardOp } from "../engine/ops.ts";
import type { SceneStore, TransactionEvent, TransactionReason } from "../engine/store.ts";
import type { LibraryInsertOptions } from "../libraries/content.ts";
import type { LibraryManifest } from "../libraries/types.ts";
import type { AlignMode, DistributeAxis } from "../scene/arrange.ts";
import type { CustomOptions } from "../scene/factories.ts";
import type { ElementTypeDefinition, ElementTypeRegistry } from "../scene/registry.ts";
import type { EdgeStylePatch } from "../scene/style.ts";
import type {
  BoardEdge,
  BoardElement,
  BoardFragment,
  BoardGroup,
  BoardScene,
  CustomElement,
  EdgeStyle,
  ElementPatch,
  ElementPatchEntry,
  ElementStyle,
  JsonObject,
  Point,
} from "../scene/types.ts";
import type { PersistImage, PrepareImage } from "./content.ts";
import type { BoardTheme } from "./ink.ts";
import type { BoardMessages } from "./messages.ts";
import type { BoardModeTool, BoardTool } from "./tools.ts";

/* What a board's controller offers its canvas and its host, and what it is given. */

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

export type PictureFormat = "png" | "svg";

/** The style panel's choices for a selection's picture. */
export interface SelectionExportOptions {
  background?: "board" | "light" | "dark" | undefined;
  /** PNG only. */
  scale?: 1 | 2 | undefined;
}

/** Picture export: renders and downloads; a failure is thrown, and the controller tells it in a notice. */
export interface BoardExporter {
  exportPng(scene: BoardScene, name: string): Promise<void> | void;
  exportSvg(scene: BoardScene, name: string): Promise<void> | void;
  exportSelection(
    scene: BoardScene,
    ids: readonly string[],
    format: PictureFormat,
    options: SelectionExportOptions,
    name: string,
  ): Promise<void> | void;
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
  /** The text typed for the edited element before its field took the keyboard; given once, then cleared. */
  takeTypedAhead(id: string): string;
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
  /** Exports the selection, telling the outcome in a notice. */
  exportSelection(format: PictureFormat, options?: SelectionExportOptions): Promise<void>;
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
  /** Exports the whole board, telling the outcome in a notice. */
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
