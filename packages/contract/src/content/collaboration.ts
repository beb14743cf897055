import { z } from "zod";
import { counter, timeTextSchema, uuidSchema } from "../service/common";
import { collaborationModeSchema } from "../service/enums";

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
