import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "./common";
import { queryNumber } from "./request-fields";
import { documentKindSchema, notificationSourceSchema, notificationTypeSchema } from "./enums";
import { COMMENT_BODY_LIMITS, DOCUMENT_COMMENT_MAX_DEPTH } from "./limits";

export const commentMentionSchema = z.object({ userId: uuidSchema, displayName: z.string() });
export type CommentMention = z.infer<typeof commentMentionSchema>;

export const documentCommentSchema = z.object({
  id: uuidSchema,
  documentId: uuidSchema,
  blockId: uuidSchema,
  parentCommentId: uuidSchema.nullable(),
  depth: z.number().int().min(0).max(DOCUMENT_COMMENT_MAX_DEPTH),
  body: z.string(),
  authorId: uuidSchema,
  authorName: z.string(),
  resolvedAt: timeTextSchema.nullable(),
  createdAt: timeTextSchema,
  updatedAt: timeTextSchema,
  mentions: z.array(commentMentionSchema),
});
export type DocumentComment = z.infer<typeof documentCommentSchema>;
export const documentCommentsResultSchema = z.object({ comments: z.array(documentCommentSchema) });

/** A comment body: NUL characters, which no text means to hold, are dropped before it is trimmed and measured. */
const commentBodySchema = z
  .string()
  .transform((body) => body.replaceAll("\u0000", ""))
  .pipe(trimmedText(COMMENT_BODY_LIMITS.min, COMMENT_BODY_LIMITS.max));

export const createDocumentCommentInputSchema = z.strictObject({
  blockId: uuidSchema,
  parentCommentId: uuidSchema.optional(),
  body: commentBodySchema,
});
export const updateDocumentCommentInputSchema = z
  .strictObject({ body: commentBodySchema.optional(), resolved: z.boolean().optional() })
  .refine((input) => input.body !== undefined || input.resolved !== undefined, {
    message: "Informe o corpo ou o estado de resolução",
  });

export const documentNotificationSchema = z.object({
  id: uuidSchema,
  type: notificationTypeSchema,
  source: notificationSourceSchema.default("comment"),
  workspaceId: uuidSchema,
  documentId: uuidSchema,
  documentTitle: z.string(),
  documentKind: documentKindSchema,
  commentId: uuidSchema.nullable(),
  blockId: uuidSchema.nullable(),
  recordId: uuidSchema.nullable(),
  actorId: uuidSchema,
  actorName: z.string(),
  snippet: z.string().nullable(),
  createdAt: timeTextSchema,
  readAt: timeTextSchema.nullable(),
});
export type DocumentNotification = z.infer<typeof documentNotificationSchema>;
export const documentNotificationsResultSchema = z.object({
  notifications: z.array(documentNotificationSchema),
  unreadCount: counter(0),
  hasMore: z.boolean(),
});
export type DocumentNotificationsResult = z.infer<typeof documentNotificationsResultSchema>;
export const documentNotificationsReadResultSchema = z.object({ unreadCount: counter(0) });

/** The service's own record of one notification. */
export const notificationEventSchema = z.strictObject({
  id: uuidSchema,
  workspaceId: uuidSchema,
  recipientId: uuidSchema,
  actorId: uuidSchema,
  documentId: uuidSchema,
  recordId: uuidSchema.nullable(),
  commentId: uuidSchema.nullable(),
  type: notificationTypeSchema,
  source: notificationSourceSchema,
});

export const documentNotificationsQuerySchema = z.strictObject({
  limit: queryNumber(z.number().int().min(1).max(50)).optional(),
  offset: queryNumber(counter(0)).optional(),
});
export const markNotificationsReadInputSchema = z
  .strictObject({ ids: z.array(uuidSchema).max(100).optional(), all: z.boolean().optional() })
  .refine((input) => input.all === true || (input.ids !== undefined && input.ids.length > 0), {
    message: "Informe ids ou all",
  });
