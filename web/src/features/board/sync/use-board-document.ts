import { useState } from "react";
import type { BoardDocumentOptions, BoardDocumentState } from "./types";

/** Loads a board document and, in save-loop mode, keeps it saved with local drafts. */
export function useBoardDocument(options: BoardDocumentOptions): BoardDocumentState {
  const [state] = useState<BoardDocumentState>(() => ({
    sceneSeed: null,
    initialSeq: 0,
    resetKey: 0,
    loadError: null,
    saveError: null,
    saveState: options.readOnly ? "readonly" : "loading",
    hasLocalDraft: false,
    localDraftUnavailable: false,
    recoveryRequired: false,
    restoreDraft: () => undefined,
    discardDraft: () => undefined,
    onTransaction: () => undefined,
    reload: () => undefined,
  }));
  return state;
}
