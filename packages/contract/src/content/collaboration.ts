import { z } from "zod";
import { counter, safeCounterSchema, timeTextSchema, uuidSchema } from "../service/common";
import { collaborationModeSchema } from "../service/enums";
import { CONTENT_LIMITS } from "../service/limits";

export const issueCollaborationTicketInputSchema = z.strictObject({
  mode: collaborationModeSchema.optional(),
  includePageState: z.boolean().optional(),
});

export const collaborationPageBootstrapSchema = z.object({
  seeded: z.boolean(),
  state: z.string().nullable(),
  lastSeq: counter(0),
  stateSeq: counter(0),
});
export type CollaborationPageBootstrap = z.infer<typeof collaborationPageBootstrapSchema>;

/**
 * Another owner's socket address. The client sends its ticket there, so only WebSocket addresses are taken;
 * the pages' connect-src policy limits the hosts.
 */
export const collaborationOwnerUrlSchema = z.url({ protocol: /^wss?$/ });

export const collaborationTicketSchema = z.object({
  ticket: z.string(),
  expiresAt: timeTextSchema,
  expiresInSeconds: counter(1),
  documentId: uuidSchema,
  workspaceId: uuidSchema,
  generation: counter(1),
  engine: z.string(),
  mode: collaborationModeSchema,
  page: collaborationPageBootstrapSchema.optional(),
  owner: z.string().min(1).max(200).optional(),
  leaseEpoch: counter(1).optional(),
  ownerUrl: collaborationOwnerUrlSchema.optional(),
});
export type CollaborationTicket = z.infer<typeof collaborationTicketSchema>;

export const collaborationTicketClaimsSchema = z.object({
  v: z.literal(1),
  iss: z.string(),
  aud: z.string().min(1),
  sub: z.string(),
  ws: z.string(),
  doc: uuidSchema,
  gen: counter(1),
  mode: collaborationModeSchema,
  engine: z.string().min(1),
  schema: counter(1),
  acl: counter(1),
  iat: counter(1),
  exp: counter(1),
  jti: uuidSchema,
});

export const collaborationPresencePointSchema = z.object({ x: z.number(), y: z.number() });
export const collaborationPresenceViewportSchema = z.object({
  x: z.number(),
  y: z.number(),
  zoom: z.number().gt(0).max(32),
});
const presenceIdSchema = z.string().min(1).max(200);
export const collaborationPresenceStateSchema = z.strictObject({
  cursor: collaborationPresencePointSchema.nullable().optional(),
  selection: z.array(presenceIdSchema).max(500).optional(),
  viewport: collaborationPresenceViewportSchema.optional(),
  editingId: presenceIdSchema.nullable().optional(),
});
export type CollaborationPresenceState = z.infer<typeof collaborationPresenceStateSchema>;

/** Binary data: standard Base64 with padding, at most `max` characters. */
const base64 = (max: number) => z.base64().max(max);

export const COLLABORATION_BASE64_LIMITS = {
  stateVector: 262_144,
  update: 4_194_304,
  awareness: 262_144,
} as const;

export const collaborationClientMessageSchema = z.discriminatedUnion("type", [
  z.strictObject({
    type: z.literal("hello"),
    ticket: z.string().min(1).max(4_096),
    clientId: uuidSchema,
    awarenessClientId: safeCounterSchema,
    lastSeq: safeCounterSchema.optional(),
  }),
  z.strictObject({ type: z.literal("page:sync-step-1"), stateVector: base64(COLLABORATION_BASE64_LIMITS.stateVector) }),
  z.strictObject({ type: z.literal("page:sync-step-2"), update: base64(COLLABORATION_BASE64_LIMITS.update) }),
  z.strictObject({
    type: z.literal("page:update"),
    updateId: uuidSchema,
    update: base64(COLLABORATION_BASE64_LIMITS.update),
  }),
  z.strictObject({ type: z.literal("page:seed-complete") }),
  z.strictObject({
    type: z.literal("board:ops"),
    messageId: uuidSchema,
    ops: z.array(z.unknown()).min(1).max(CONTENT_LIMITS.opsPerBatch),
  }),
  z.strictObject({
    type: z.literal("board:snapshot"),
    messageId: uuidSchema,
    throughSeq: safeCounterSchema,
    data: z.string().min(1).max(10_485_760),
  }),
  z.strictObject({ type: z.literal("awareness"), update: base64(COLLABORATION_BASE64_LIMITS.awareness) }),
  z.strictObject({ type: z.literal("ping") }),
]);
export type CollaborationClientMessage = z.infer<typeof collaborationClientMessageSchema>;
