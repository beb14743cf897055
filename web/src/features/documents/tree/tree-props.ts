import type { RefObject } from "react";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import type { Position, Section } from "@vindra/contract/hierarchy";

export type NoticeTone = "error" | "success" | "info";

/** What the sidebar gives its tree of documents: the rows to show and the operations every change goes to. */
export interface DocumentTreeProps {
  documents: readonly DocumentMetadata[];
  selectedId: string | null;
  searchText: string;
  workspaceId: string;
  canEdit: boolean;
  guest: boolean;
  /** The element that scrolls the tree: only the rows in its view are drawn. */
  scrollArea: RefObject<HTMLElement | null>;
  open: (id: string) => void;
  create: (kind: DocumentKind, parentId: string | null, section?: Section) => void;
  move: (id: string, parentId: string | null, position: Position | null, section?: Section) => void;
  rename: (id: string, title: string) => void;
  duplicate: (id: string) => void;
  remove: (id: string) => void;
  share?: (id: string) => void;
  copyLink?: (id: string) => void;
  notify?: (text: string, tone: NoticeTone) => void;
  focusSearch?: () => void;
  openTemplates?: (section: Section) => void;
  /** Each new counter opens the move dialog for that document. */
  moveRequest?: { documentId: string; counter: number } | null;
}
