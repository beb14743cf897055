export interface StickyNoteAddress {
  workspaceId: string;
  documentId: string;
  pinned: boolean;
}

/** The note's address as the native side builds it: missing values are empty, pinned only when "1". */
export function readNoteAddress(search: string): StickyNoteAddress {
  const query = new URLSearchParams(search);
  return {
    workspaceId: query.get("workspaceId") ?? "",
    documentId: query.get("documentId") ?? "",
    pinned: query.get("pinned") === "1",
  };
}
