// What a host may add to the board's chrome: which pieces show, its own top-bar content and context-menu entries,
// and where the side panels are placed.
import type { ReactNode } from "react";
import type { BoardEdge, BoardElement, Point } from "../scene/types.ts";

/** Pieces of the chrome a host can switch off; every switch defaults to on. */
export interface BoardChromeOptions {
  toolbar?: boolean;
  topBar?: boolean;
  stylePanel?: boolean;
  hints?: boolean;
  zoom?: boolean;
  outline?: boolean;
  panelToggles?: boolean;
}

export type BoardMenuKind = "pane" | "element" | "edge" | "connection";

/** What the host is told when the board's context menu opens. */
export interface BoardContextMenuContext {
  kind: BoardMenuKind;
  /** The board point under the pointer. */
  point: Point;
  selectedElements: readonly BoardElement[];
  selectedEdges: readonly BoardEdge[];
  readOnly: boolean;
}

/** One entry a host adds to the board's context menu. */
export interface BoardContextMenuAction {
  id: string;
  label: string;
  icon?: ReactNode;
  /** Key hint shown beside the label. */
  shortcut?: string;
  /** Set for a check item. */
  checked?: boolean;
  danger?: boolean;
  disabled?: boolean;
  section?: "primary" | "create" | "footer";
  onSelect: () => void;
}

export type GetContextMenuActions = (context: BoardContextMenuContext) => readonly BoardContextMenuAction[];

/** Ready-made content the top bar and the context menu offer; its contents fit a light or a dark canvas. */
export type { BoardTemplate } from "../templates/templates.ts";
