import { mutationOptions, queryOptions, type QueryClient } from "@tanstack/react-query";
import { cacheEffects } from "./cache-effects";
import { apiRequest } from "./client/request";
import type {
  DocumentAccess,
  DocumentAclEvent,
  DocumentInvite,
  DocumentInviteWithToken,
  DocumentPermission,
  DocumentPublicationState,
  DocumentVisibility,
} from "@vindra/contract";
import { resources } from "./resources";
import { queryKeys } from "./query-keys";
import { readPolicies } from "./read-policies";
import { documentAccessQuery } from "./reads";

/* The reads and writes of one document's access, invitations, history and publication. */

/** The access as the share dialog needs it: read anew on every opening. */
export const freshDocumentAccessQuery = (ws: string, doc: string) => ({ ...documentAccessQuery(ws, doc), staleTime: 0 });

export const documentAclEventsQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.documentAclEvents(ws, doc),
    queryFn: async ({ signal }) =>
      (await apiRequest<{ events: DocumentAclEvent[] }>(resources.documentAclEvents(ws, doc), { signal })).events,
  });

export const documentInvitesQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.documentInvites(ws, doc),
    queryFn: async ({ signal }) =>
      (await apiRequest<{ invites: DocumentInvite[] }>(resources.documentInvites(ws, doc), { signal })).invites,
    ...readPolicies.documentInvites,
  });

export const documentPublicationQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.documentPublication(ws, doc),
    queryFn: ({ signal }) => apiRequest<DocumentPublicationState>(resources.documentPublication(ws, doc), { signal }),
    ...readPolicies.documentPublication,
  });

export interface UpdateDocumentAccessInput {
  visibility: DocumentVisibility;
  grants: { userId: string; permission: DocumentPermission }[];
  aclVersion: number;
}

export const updateDocumentAccessMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: (input: UpdateDocumentAccessInput) =>
      apiRequest<DocumentAccess>(resources.documentAccess(ws, doc), { method: "PUT", body: input }),
    onSuccess: (access) => cacheEffects.accessUpdated(client, ws, doc, access),
    onError: () => cacheEffects.accessUpdateFailed(client, ws, doc),
  });

export const createDocumentInviteMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: (input: { email?: string; permission: DocumentPermission }) =>
      apiRequest<DocumentInviteWithToken>(resources.documentInvites(ws, doc), { method: "POST", body: input }),
    onSuccess: () => cacheEffects.documentInvitationChanged(client, ws, doc),
  });

export const revokeDocumentInviteMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: (inviteId: string) => apiRequest<void>(resources.documentInvite(ws, doc, inviteId), { method: "DELETE" }),
    onSuccess: () => cacheEffects.documentInvitationChanged(client, ws, doc),
  });

/** Publishing and unpublishing answer the new state, which replaces the cached one; a failure reads it again. */
export const publicationMutation = (client: QueryClient, ws: string, doc: string, action: "publish" | "unpublish") =>
  mutationOptions({
    mutationFn: () =>
      apiRequest<DocumentPublicationState>(resources.documentPublication(ws, doc), {
        method: action === "publish" ? "POST" : "DELETE",
      }),
    onSuccess: (state) => client.setQueryData(queryKeys.documentPublication(ws, doc), state),
    onError: () => client.invalidateQueries({ queryKey: queryKeys.documentPublication(ws, doc) }),
  });
