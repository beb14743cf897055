import type { DocumentMetadata } from "@vindra/contract";

/* What the document route hands to the screen of each kind. */

export interface PageScreenProps {
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  readOnly: boolean;
}

export interface BoardScreenProps {
  documentId: string;
  workspaceId: string;
  generation: number;
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  readOnly: boolean;
  immersive: boolean;
  setImmersive: (immersive: boolean) => void;
}

export interface CollectionScreenProps {
  workspaceId: string;
  document: DocumentMetadata;
  readOnly: boolean;
}
