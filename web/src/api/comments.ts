import { mutationOptions, queryOptions, type QueryClient } from "@tanstack/react-query";
import {
  documentCommentSchema,
  documentCommentsResultSchema,
  documentNotificationsResultSchema,
  type DocumentComment,
} from "@vindra/contract";
import { cacheEffects } from "./cache-effects";
import { apiRequest } from "./client/request";
import { queryKeys } from "./query-keys";
import { readPolicies } from "./read-policies";
import { resources } from "./resources";

/*
 * The comments of a document and the notifications of a workspace, checked as they arrive. Kept apart from
 * the other reads: only screens that load on demand use them, and the checks weigh.
 */

export const documentCommentsQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.documentComments(ws, doc),
    queryFn: async ({ signal }) =>
      documentCommentsResultSchema.parse(await apiRequest(resources.documentComments(ws, doc), { signal })).comments,
  });

export interface CreateCommentInput {
  blockId: string;
  parentCommentId?: string;
  body: string;
}

/** Every change reads the document's comments again, so threads, counts and highlights follow the service. */
export const createCommentMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: async (input: CreateCommentInput): Promise<DocumentComment> =>
      documentCommentSchema.parse(await apiRequest(resources.documentComments(ws, doc), { method: "POST", body: input })),
    onSuccess: () => cacheEffects.commentChanged(client, ws, doc),
  });

export const resolveCommentMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: async ({ commentId, resolved }: { commentId: string; resolved: boolean }): Promise<DocumentComment> =>
      documentCommentSchema.parse(
        await apiRequest(resources.documentComment(ws, doc, commentId), { method: "PATCH", body: { resolved } }),
      ),
    onSuccess: () => cacheEffects.commentChanged(client, ws, doc),
  });

export const deleteCommentMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: (commentId: string) => apiRequest<void>(resources.documentComment(ws, doc, commentId), { method: "DELETE" }),
    onSuccess: () => cacheEffects.commentChanged(client, ws, doc),
  });

export const notificationsQuery = (ws: string) =>
  queryOptions({
    queryKey: queryKeys.notifications(ws),
    queryFn: async ({ signal }) =>
      documentNotificationsResultSchema.parse(await apiRequest(resources.notifications(ws, 50), { signal })),
    ...readPolicies.notifications,
  });
