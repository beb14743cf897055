// The pieces a board screen offers only when they are given: board templates, libraries and checkpoints.
import type { BoardFragment, BoardHandle, BoardScene, BoardTheme, Point } from "@vindra/board";
import type { ReactNode } from "react";
import type { BoardIndicator } from "./state";
import type { PlacementLibraryItem } from "./placement";

export interface BoardTemplateChoice {
  id: string;
  name: string;
  description: string;
}

export interface BoardTemplatesSource {
  templates: readonly BoardTemplateChoice[];
  /** The template's content for a light or dark canvas, inserted at the placement point and selected. */
  content: (templateId: string, theme: BoardTheme) => BoardFragment | null;
}

/** What the libraries panel is given while it is open. */
export interface LibrariesPanelProps {
  workspaceId: string;
  readOnly: boolean;
  selectedCount: number;
  /** Places a library item at the free centre of the canvas. */
  insert: (item: PlacementLibraryItem, libraryName: string, values?: Record<string, unknown>) => void;
  /** The panel's own element, so inserts can aim beside it. */
  panelRef: (element: HTMLElement | null) => void;
  stylePanelTarget: (element: HTMLElement | null) => void;
  outlineTarget: (element: HTMLElement | null) => void;
  /** Palette closes the board's style panel and outline; style and outline open theirs and close the other. */
  showView: (view: LibrariesPanelView) => void;
  /** The scene and its selected elements, for saving the selection as a library item. */
  readSelection: () => { scene: BoardScene; elementIds: readonly string[] } | null;
  onClose: () => void;
}

export type LibrariesPanelView = "palette" | "style" | "outline";

export interface BoardLibrariesSource {
  Panel: (props: LibrariesPanelProps) => ReactNode;
  /** The item named by a dropped drag, among the libraries the panel lists; null when it is gone. */
  find: (libraryId: string, itemId: string) => { item: PlacementLibraryItem; libraryName: string } | null;
  /** Inserts the item centred on the point; answers the inserted ids (none when the scene refused it). */
  insert: (
    handle: BoardHandle,
    item: PlacementLibraryItem,
    libraryName: string,
    values: Record<string, unknown> | undefined,
    point: Point,
  ) => Promise<readonly string[]>;
}

export interface CheckpointsDialogProps {
  workspaceId: string;
  documentId: string;
  title: string;
  readOnly: boolean;
  indicator: BoardIndicator;
  prepare: () => Promise<void>;
  onClose: () => void;
}

export interface BoardCheckpointsSource {
  Dialog: (props: CheckpointsDialogProps) => ReactNode;
}

export interface BoardHostPlugins {
  templates?: BoardTemplatesSource;
  libraries?: BoardLibrariesSource;
  checkpoints?: BoardCheckpointsSource;
}
