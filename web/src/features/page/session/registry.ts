import type { PageSession } from "./page-session";

/* The window's open page sessions by document, for the page's dialogs to reach the page they act on. */

const open = new Map<string, PageSession>();

export function registerPageSession(documentId: string, session: PageSession): () => void {
  open.set(documentId, session);
  return () => {
    if (open.get(documentId) === session) open.delete(documentId);
  };
}

export const openPageSession = (documentId: string): PageSession | null => open.get(documentId) ?? null;
