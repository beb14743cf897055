import { createContext, useContext } from "react";
import type { DocumentMetadata } from "../../outside";
import type { EmbeddedCollection } from "../collection-view/embedded-collection";
import type { EmbeddedBoard } from "./embedded-board";

/** What the page screen hands to the blocks that show other documents. */
export interface EmbedHost {
  workspaceId: string;
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  readOnly: boolean;
  /** The board embed's loaded body, when the screen hosting the page offers one. */
  boardEmbed?: EmbeddedBoard;
  /** The collection view block's body and chooser, when the screen hosting the page offers them. */
  collectionEmbed?: EmbeddedCollection;
}

const EmbedHostContext = createContext<EmbedHost | null>(null);

export const EmbedHostProvider = EmbedHostContext.Provider;

export function useEmbedHost(): EmbedHost {
  const host = useContext(EmbedHostContext);
  if (host === null) throw new Error("A page block that shows documents needs the page screen around it.");
  return host;
}
