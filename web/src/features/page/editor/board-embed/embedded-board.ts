import type { ComponentType } from "react";
import type { DocumentMetadata } from "../../outside";

/*
 * The board shown inside a page comes from the board feature, which builds on this one: the screen that
 * hosts the page hands it in. Until it does, an embed stays on its loading card.
 */

export interface EmbeddedBoardAttributes {
  frameId: string | null;
  height: number;
  mode: "edit" | "view";
}

export interface EmbeddedBoardProps {
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
  workspaceId: string;
  openDocument: (documentId: string) => void;
  pageReadOnly: boolean;
  attributes: EmbeddedBoardAttributes;
  updateAttributes: (change: Partial<EmbeddedBoardAttributes>) => void;
  onDelete?: () => void;
}

/** The loaded board embed; it may suspend while its code arrives. */
export type EmbeddedBoard = ComponentType<EmbeddedBoardProps>;
