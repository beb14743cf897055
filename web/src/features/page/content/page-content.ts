import { apiRequest, pageContentSchema, resources, type PageContent } from "../outside";

/** The page's stored content, checked against the contract. */
export async function getPageContent(workspaceId: string, documentId: string, signal?: AbortSignal): Promise<PageContent> {
  return pageContentSchema.parse(await apiRequest<unknown>(resources.pageContent(workspaceId, documentId), { signal }));
}
