import type { DocumentKind } from "@vindra/contract";

/* Each kind's screen code, fetched on its first use: by the document route's screen, or ahead of it. */
export const screenCode = {
  page: () => import("./page-screen"),
  board: () => import("./board-screen"),
  collection: () => import("./collection-screen"),
} satisfies Record<DocumentKind, () => Promise<unknown>>;

/** Starts fetching the screen of a document's kind; the screen, when it renders, takes the same module. */
export function preloadDocumentScreen(kind: DocumentKind): void {
  // A failed fetch is the screen's to report when it renders.
  screenCode[kind]().catch(() => undefined);
}
