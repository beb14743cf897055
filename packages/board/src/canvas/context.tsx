import { createContext, useContext, type ReactNode } from "react";
import type { BoardContextState, BoardOperations } from "../controller/controller.ts";
import type { BoardMessages } from "../controller/messages.ts";
import type { BoardModeTool } from "../controller/tools.ts";
import type { SceneStore } from "../engine/store.ts";
import type { ElementTypeDefinition } from "../scene/registry.ts";
import type { CardElement, CustomElement, ElementPatch, Point } from "../scene/types.ts";
import type { TextZoomLevel, ZoomLevel } from "./levels.ts";

/** What a custom element's view receives. */
export interface ElementViewProps {
  element: CustomElement;
  selected: boolean;
  readOnly: boolean;
  darkCanvas: boolean;
  lod: ZoomLevel;
  /** A coalesced edit of the element's data. */
  update: (patch: ElementPatch) => void;
  onEditRequest?: () => void;
}

/** What the host's card renderer receives. */
export interface CardRenderProps {
  element: CardElement;
  selected: boolean;
  readOnly: boolean;
  lod: ZoomLevel;
  update: (patch: ElementPatch) => void;
}

export type RenderCard = (props: CardRenderProps) => ReactNode;
export type BoardElementType = ElementTypeDefinition<(props: ElementViewProps) => ReactNode>;

export type ResolveImage = (assetId: string, options: { variant: "thumbnail" | "full" }) => Promise<string | null>;

export interface BoardContextValue extends BoardContextState, BoardOperations {
  store: SceneStore;
  renderCard?: RenderCard;
  elementTypes: readonly BoardElementType[];
}

export interface BoardEdgeActions {
  beginPointDrag(): void;
  endPointDrag(): void;
  updatePoints(edgeId: string, points: readonly Point[]): void;
}

export interface BoardElementContextValue {
  editingId: string | null;
  tool: BoardModeTool;
  spacePan: boolean;
  readOnly: boolean;
  renderCard?: RenderCard;
  elementTypes: readonly BoardElementType[];
  resolveImage?: ResolveImage;
  beginEdit: BoardOperations["beginEdit"];
  endEdit: BoardOperations["endEdit"];
  cancelEdit: BoardOperations["cancelEdit"];
  takeTypedAhead: BoardOperations["takeTypedAhead"];
  updateElementLive: BoardOperations["updateElementLive"];
  updateCardData: BoardOperations["updateCardData"];
  beginInteraction: BoardOperations["beginInteraction"];
  endInteraction: BoardOperations["endInteraction"];
  requestElementEdit: BoardOperations["requestElementEdit"];
  canRequestElementEdit: boolean;
}

export interface BoardLevels {
  zoom: ZoomLevel;
  text: TextZoomLevel;
}

export const BoardContext = createContext<BoardContextValue | null>(null);
export const BoardSelectionContext = createContext<BoardOperations["setSelection"] | null>(null);
export const BoardEdgeActionsContext = createContext<BoardEdgeActions | null>(null);
export const BoardElementContext = createContext<BoardElementContextValue | null>(null);
export const BoardStoreContext = createContext<SceneStore | null>(null);
export const BoardLevelsContext = createContext<BoardLevels | null>(null);
export const BoardMessagesContext = createContext<BoardMessages | null>(null);
export const BoardLocaleContext = createContext<string | null>(null);
/** The host's content at the start of the top bar, heard by the top bar's slot alone. */
export const BoardToolbarActionsContext = createContext<ReactNode>(null);

function required<T>(value: T | null, hook: string): T {
  if (value === null) throw new Error(`${hook} precisa ser usado dentro de <Board>.`);
  return value;
}

export const useBoard = () => required(useContext(BoardContext), "useBoard");
export const useBoardSelection = () => required(useContext(BoardSelectionContext), "useBoardSelection");
export const useBoardEdgeActions = () => required(useContext(BoardEdgeActionsContext), "useBoardEdgeActions");
export const useBoardElementContext = () => required(useContext(BoardElementContext), "useBoardElementContext");
export const useBoardStore = () => required(useContext(BoardStoreContext), "useBoardStore");
export const useBoardLevels = () => required(useContext(BoardLevelsContext), "useBoardLevels");
export const useBoardMessages = () => required(useContext(BoardMessagesContext), "useBoardMessages");
export const useBoardLocale = () => required(useContext(BoardLocaleContext), "useBoardLocale");
