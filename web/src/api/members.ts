import { mutationOptions, type QueryClient } from "@tanstack/react-query";
import { cacheEffects } from "./cache-effects";
import { apiRequest } from "./client/request";
import {
  acceptDocumentInviteResultSchema,
  type WorkspaceInviteWithToken,
  type WorkspaceMember,
  type WorkspaceRole,
  workspaceSummarySchema,
} from "@vindra/contract";
import { resources } from "./resources";
import { queryKeys } from "./query-keys";

/*
 * The writes of a workspace's people and invitations, and the acceptance of invitations. The accepted
 * workspace and document come back into routes, so those answers are checked before use.
 */

/**
 * A role change or removal may change the caller's own role, so the workspace and the list follow too; only
 * those two entries, not everything kept under them.
 */
function refreshAfterPeopleChange(client: QueryClient, ws: string): Promise<void> {
  return Promise.all([
    client.invalidateQueries({ queryKey: queryKeys.members(ws) }),
    client.invalidateQueries({ queryKey: queryKeys.workspace(ws), exact: true }),
    client.invalidateQueries({ queryKey: queryKeys.workspaces(), exact: true }),
  ]).then(() => undefined);
}

export const deleteWorkspaceRequest = (ws: string): Promise<void> =>
  apiRequest<void>(resources.workspace(ws), { method: "DELETE" });

/**
 * The cache after a workspace was deleted: out of the list, and everything kept under its key forgotten.
 * Applied once its screens are gone, so that none of them asks for the workspace again.
 */
export function forgetDeletedWorkspace(client: QueryClient, ws: string): Promise<void> {
  client.setQueryData<readonly { id: string }[]>(queryKeys.workspaces(), (list) => list?.filter((item) => item.id !== ws));
  client.removeQueries({ queryKey: queryKeys.workspace(ws) });
  return client.invalidateQueries({ queryKey: queryKeys.workspaces(), exact: true });
}

export const changeMemberRoleMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: ({ userId, role }: { userId: string; role: WorkspaceRole }) =>
      apiRequest<WorkspaceMember>(resources.member(ws, userId), { method: "PUT", body: { role } }),
    onSuccess: () => refreshAfterPeopleChange(client, ws),
  });

export const removeMemberMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (userId: string) => apiRequest<void>(resources.member(ws, userId), { method: "DELETE" }),
    onSuccess: () => refreshAfterPeopleChange(client, ws),
  });

export interface CreateWorkspaceInviteInput {
  email?: string;
  role: Exclude<WorkspaceRole, "owner">;
}

export const createWorkspaceInviteMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (input: CreateWorkspaceInviteInput) =>
      apiRequest<WorkspaceInviteWithToken>(resources.invites(ws), { method: "POST", body: input }),
    onSuccess: () => cacheEffects.workspaceInvitationChanged(client, ws),
  });

export const resendWorkspaceInviteMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (inviteId: string) =>
      apiRequest<WorkspaceInviteWithToken>(resources.inviteResend(ws, inviteId), { method: "POST" }),
    onSuccess: () => cacheEffects.workspaceInvitationChanged(client, ws),
  });

export const revokeWorkspaceInviteMutation = (client: QueryClient, ws: string) =>
  mutationOptions({
    mutationFn: (inviteId: string) => apiRequest<void>(resources.invite(ws, inviteId), { method: "DELETE" }),
    onSuccess: () => cacheEffects.workspaceInvitationChanged(client, ws),
  });

export const acceptWorkspaceInviteMutation = (client: QueryClient) =>
  mutationOptions({
    mutationFn: async (token: string) =>
      workspaceSummarySchema.parse(
        await apiRequest<unknown>(resources.acceptWorkspaceInvite(), { method: "POST", body: { token } }),
      ),
    onSuccess: () => cacheEffects.workspaceInvitationAccepted(client),
  });

export const acceptDocumentInviteMutation = (client: QueryClient) =>
  mutationOptions({
    mutationFn: async (token: string) =>
      acceptDocumentInviteResultSchema.parse(
        await apiRequest<unknown>(resources.acceptDocumentInvite(), { method: "POST", body: { token } }),
      ),
    onSuccess: (answer) => cacheEffects.documentInvitationAccepted(client, answer),
  });
