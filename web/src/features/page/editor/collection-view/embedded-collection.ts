import type { ComponentType } from "react";
import type { DocumentMetadata } from "../../outside";

/*
 * A collection's view shown inside a page comes from the collections feature, which builds on this one: the
 * screen that hosts the page hands in its block body and its view chooser. Until it does, the block stays on
 * its loading card and the insertion commands are not offered.
 */

export interface CollectionViewAttributes {
  collectionId: string | null;
  viewId: string | null;
  title: string;
}

export interface EmbeddedCollectionBlockProps {
  attributes: CollectionViewAttributes;
  workspaceId: string;
  documents: readonly DocumentMetadata[];
  readOnly: boolean;
  openDocument: (documentId: string) => void;
  onChooseView: (viewId: string) => void;
}

export interface EmbeddedCollectionChooserProps {
  workspaceId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onPick: (collection: { id: string; title: string }, view: { id: string; name: string }) => void;
}

export interface EmbeddedCollection {
  /** The block's body; it may suspend while its code arrives. */
  Block: ComponentType<EmbeddedCollectionBlockProps>;
  Chooser: ComponentType<EmbeddedCollectionChooserProps>;
}
