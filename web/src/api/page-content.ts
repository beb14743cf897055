import { pageContentSchema, type PageContent, type PageContentPayload } from "@vindra/contract/content";
import { apiRequest } from "./client/request";
import { resources } from "./resources";

/* A page's stored content: read and written as a whole, each answer checked against the contract. */

/** The page's stored content. */
export async function getPageContent(workspaceId: string, documentId: string, signal?: AbortSignal): Promise<PageContent> {
  return pageContentSchema.parse(await apiRequest<unknown>(resources.pageContent(workspaceId, documentId), { signal }));
}

/** Stores the page as a new revision; the service refuses it when `baseRevision` is no longer the latest. */
export async function putPageContent(
  workspaceId: string,
  documentId: string,
  body: { baseRevision: number; payload: PageContentPayload },
): Promise<PageContent> {
  return pageContentSchema.parse(
    await apiRequest<unknown>(resources.pageContent(workspaceId, documentId), { method: "PUT", body }),
  );
}
