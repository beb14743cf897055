import { z } from "zod";
import { timeTextSchema, trimmedText, uuidSchema } from "./common";
import { inviteEmailSchema } from "./request-fields";
import {
  documentPermissionSchema,
  memberStatusSchema,
  workspaceAccessSchema,
  workspaceKindSchema,
  workspaceRoleSchema,
} from "./enums";
import { INVITE_TOKEN_LIMITS, WORKSPACE_NAME_LIMITS } from "./limits";

export const workspaceSummarySchema = z.object({
  id: uuidSchema,
  name: z.string(),
  kind: workspaceKindSchema,
  role: workspaceRoleSchema,
  access: workspaceAccessSchema.default("member"),
  ownerDisplayName: z.string(),
  createdAt: timeTextSchema,
  updatedAt: timeTextSchema,
});
export type WorkspaceSummary = z.infer<typeof workspaceSummarySchema>;
export const workspaceListSchema = z.object({ workspaces: z.array(workspaceSummarySchema) });

export const workspaceMemberSchema = z.object({
  userId: uuidSchema,
  displayName: z.string(),
  role: workspaceRoleSchema,
  status: memberStatusSchema,
  createdAt: timeTextSchema,
});
export type WorkspaceMember = z.infer<typeof workspaceMemberSchema>;
export const workspaceMemberListSchema = z.object({ members: z.array(workspaceMemberSchema) });

/** One explicit document grant of a member, as the removal dialog lists them. */
export const memberDocumentGrantSchema = z.object({
  documentId: uuidSchema,
  title: z.string(),
  permission: documentPermissionSchema,
});
export type MemberDocumentGrant = z.infer<typeof memberDocumentGrantSchema>;
export const memberDocumentGrantsResultSchema = z.object({ grants: z.array(memberDocumentGrantSchema) });

export const workspaceInviteSchema = z.object({
  id: uuidSchema,
  workspaceId: uuidSchema,
  email: z.string().nullable(),
  role: workspaceRoleSchema,
  expiresAt: timeTextSchema,
  acceptedAt: timeTextSchema.nullable(),
  revokedAt: timeTextSchema.nullable(),
  createdBy: uuidSchema,
  createdAt: timeTextSchema,
});
export type WorkspaceInvite = z.infer<typeof workspaceInviteSchema>;
export const workspaceInviteWithTokenSchema = workspaceInviteSchema.extend({
  token: z.string().min(INVITE_TOKEN_LIMITS.min),
  emailSent: z.boolean().optional(),
});
export type WorkspaceInviteWithToken = z.infer<typeof workspaceInviteWithTokenSchema>;
export const workspaceInviteListSchema = z.object({ invites: z.array(workspaceInviteSchema) });

const workspaceNameSchema = trimmedText(WORKSPACE_NAME_LIMITS.min, WORKSPACE_NAME_LIMITS.max);

export const createWorkspaceInputSchema = z.strictObject({
  name: workspaceNameSchema,
  kind: workspaceKindSchema.default("team"),
});
export const updateWorkspaceInputSchema = z.strictObject({ name: workspaceNameSchema });

export const addWorkspaceMemberInputSchema = z.strictObject({ userId: uuidSchema, role: workspaceRoleSchema });
export const updateWorkspaceMemberInputSchema = z.strictObject({ role: workspaceRoleSchema });

export const createWorkspaceInviteInputSchema = z.strictObject({
  email: inviteEmailSchema.optional(),
  role: workspaceRoleSchema.refine((role) => role !== "owner", {
    message: "Convites criam editor ou leitor; owner exige promoção manual",
  }),
});

export const inviteTokenInputSchema = trimmedText(INVITE_TOKEN_LIMITS.min, INVITE_TOKEN_LIMITS.max);
export const acceptWorkspaceInviteInputSchema = z.strictObject({ token: inviteTokenInputSchema });
