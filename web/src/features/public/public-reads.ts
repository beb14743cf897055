import { queryOptions, type QueryClient } from "@tanstack/react-query";
import { publicDocumentSchema, publicPageContentSchema } from "@vindra/contract";
import { apiBaseUrl } from "../../api/client/config";
import { publicApiRequest } from "../../api/client/request";
import { queryKeys } from "../../api/query-keys";
import { readPolicies } from "../../api/read-policies";
import { resources } from "../../api/resources";

/* The reads of a published document, shared per token, each answer checked before it is used. */

export const publicDocumentQuery = (token: string) =>
  queryOptions({
    queryKey: queryKeys.publicDocument(token),
    queryFn: async ({ signal }) =>
      publicDocumentSchema.parse(await publicApiRequest(resources.publicDocument(token), { signal })),
    ...readPolicies.publicDocument,
  });

export const publicPageQuery = (token: string) =>
  queryOptions({
    queryKey: queryKeys.publicPage(token),
    queryFn: async ({ signal }) => publicPageContentSchema.parse(await publicApiRequest(resources.publicPage(token), { signal })),
    ...readPolicies.publicContent,
  });

/** A link that no longer answers leaves no copy of what it showed in the cache. */
export function forgetPublishedContent(client: QueryClient, token: string): void {
  client.removeQueries({ queryKey: queryKeys.publicPage(token), exact: true });
  client.removeQueries({ queryKey: queryKeys.publicBoard(token), exact: true });
}

/** An image of a publication at its public asset address; null for an id that is no asset id. */
export function publicAssetAddress(token: string, assetId: string): string | null {
  try {
    return `${apiBaseUrl}${resources.publicAsset(token, assetId)}`;
  } catch {
    return null;
  }
}
