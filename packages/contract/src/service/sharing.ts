import { z } from "zod";
import { counter, timeTextSchema, uuidSchema } from "./common";
import { inviteEmailSchema } from "./request-fields";
import { documentAclEventActionSchema, documentPermissionSchema, documentVisibilitySchema } from "./enums";
import { documentMetadataSchema } from "./documents";
import { INVITE_TOKEN_LIMITS } from "./limits";
import { inviteTokenInputSchema, workspaceSummarySchema } from "./workspaces";

export const documentGrantSchema = z.object({
  userId: uuidSchema,
  displayName: z.string(),
  permission: documentPermissionSchema,
});
export type DocumentGrant = z.infer<typeof documentGrantSchema>;

export const documentAccessSchema = z.object({
  documentId: uuidSchema,
  visibility: documentVisibilitySchema,
  aclVersion: counter(1),
  effectivePermission: documentPermissionSchema.nullable(),
  inheritedPermission: documentPermissionSchema.nullable(),
  canManage: z.boolean(),
  grants: z.array(documentGrantSchema),
});
export type DocumentAccess = z.infer<typeof documentAccessSchema>;

export const documentGrantInputSchema = z.strictObject({ userId: uuidSchema, permission: documentPermissionSchema });

export const updateDocumentAccessInputSchema = z
  .strictObject({
    visibility: documentVisibilitySchema,
    grants: z.array(documentGrantInputSchema).max(200),
    aclVersion: counter(1),
  })
  .superRefine((input, context) => {
    const seen = new Set<string>();
    input.grants.forEach((grant, index) => {
      const user = grant.userId.toLowerCase();
      if (seen.has(user)) {
        context.addIssue({ code: "custom", path: ["grants", index, "userId"], message: "Usuário duplicado nos grants" });
      }
      seen.add(user);
    });
  });

export const documentInviteSchema = z.object({
  id: uuidSchema,
  workspaceId: uuidSchema,
  documentId: uuidSchema,
  email: z.string().nullable(),
  permission: documentPermissionSchema,
  expiresAt: timeTextSchema,
  acceptedAt: timeTextSchema.nullable(),
  acceptedBy: uuidSchema.nullable(),
  revokedAt: timeTextSchema.nullable(),
  createdBy: uuidSchema,
  createdAt: timeTextSchema,
});
export type DocumentInvite = z.infer<typeof documentInviteSchema>;
export const documentInviteWithTokenSchema = documentInviteSchema.extend({
  token: z.string().min(INVITE_TOKEN_LIMITS.min),
  emailSent: z.boolean().optional(),
});
export type DocumentInviteWithToken = z.infer<typeof documentInviteWithTokenSchema>;
export const documentInviteListSchema = z.object({ invites: z.array(documentInviteSchema) });

export const createDocumentInviteInputSchema = z.strictObject({
  email: inviteEmailSchema.optional(),
  permission: documentPermissionSchema,
});
export const acceptDocumentInviteInputSchema = z.strictObject({ token: inviteTokenInputSchema });

export const acceptDocumentInviteResultSchema = z.object({
  workspace: workspaceSummarySchema,
  document: documentMetadataSchema,
});

export const documentAclEventSchema = z.object({
  id: uuidSchema,
  documentId: uuidSchema,
  actorId: uuidSchema,
  actorName: z.string(),
  action: documentAclEventActionSchema,
  detail: z.unknown().nullable(),
  createdAt: timeTextSchema,
});
export type DocumentAclEvent = z.infer<typeof documentAclEventSchema>;
export const documentAclEventsResultSchema = z.object({
  documentId: uuidSchema,
  events: z.array(documentAclEventSchema),
});

export const documentPublicationSchema = z.object({
  token: z.string().min(16).max(128),
  publishedAt: timeTextSchema,
});
export type DocumentPublication = z.infer<typeof documentPublicationSchema>;
export const documentPublicationStateSchema = z.object({
  eligible: z.boolean(),
  canPublish: z.boolean(),
  publication: documentPublicationSchema.nullable(),
});
export type DocumentPublicationState = z.infer<typeof documentPublicationStateSchema>;
