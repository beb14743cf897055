import type { JSONContent } from "@tiptap/core";
import { buildPagePayload } from "../model/payload";
import { getPageContent, putPageContent, type PageContent } from "../outside";

/*
 * A page's content on the service, read whole and written whole as a new revision based on the one it
 * replaces. The page session and the sticky note read and write a page only through it.
 */

export interface PageContentBody {
  html: string;
  json?: JSONContent;
}

export interface PageContentPort {
  read(signal?: AbortSignal): Promise<PageContent>;
  /** Refused (409) when `baseRevision` is no longer the latest. */
  write(baseRevision: number, body: PageContentBody): Promise<PageContent>;
}

export function pageContent(document: {
  id: string;
  workspaceId: string;
  generation: number;
  contentSchemaVersion: number;
}): PageContentPort {
  return {
    read: (signal) => getPageContent(document.workspaceId, document.id, signal),
    write: (baseRevision, body) =>
      putPageContent(document.workspaceId, document.id, { baseRevision, payload: buildPagePayload(document, body) }),
  };
}
