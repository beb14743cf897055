import type { PagePayload } from "../model";
import { apiRequest, pageContentSchema, resources, type PageContent } from "../outside";

/** The page's stored content, checked against the contract. */
export async function getPageContent(workspaceId: string, documentId: string, signal?: AbortSignal): Promise<PageContent> {
  return pageContentSchema.parse(await apiRequest<unknown>(resources.pageContent(workspaceId, documentId), { signal }));
}

/** Stores the page as a new revision; the service refuses it when `baseRevision` is no longer the latest. */
export async function putPageContent(
  workspaceId: string,
  documentId: string,
  body: { baseRevision: number; payload: PagePayload },
): Promise<PageContent> {
  return pageContentSchema.parse(await apiRequest<unknown>(resources.pageContent(workspaceId, documentId), { method: "PUT", body }));
}
