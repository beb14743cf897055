import { z } from "zod";
import { counter, safeCounterSchema, uuidSchema } from "../service/common";
import { CONTENT_LIMITS } from "../service/limits";
import { boardWireOpSchema } from "./board-ops";

/*
 * The real-time channel's frames, both ways: every frame is one JSON text message, binary payloads travel as
 * standard Base64. The client and the service build and read frames only through these declarations.
 */

/** Binary data: standard Base64 with padding, at most `max` characters. */
const base64 = (max: number) => z.base64().max(max);

export const COLLABORATION_BASE64_LIMITS = {
  stateVector: 262_144,
  update: 4_194_304,
  awareness: 262_144,
} as const;

export const COLLABORATION_LIMITS = {
  ...COLLABORATION_BASE64_LIMITS,
  /** The largest message the service reads, in bytes of its UTF-8 text; a larger one ends the connection. */
  frameBytes: 12 * 1024 * 1024,
  snapshotCharacters: 10_485_760,
  opsPerMessage: CONTENT_LIMITS.opsPerBatch,
} as const;

/** The service's answer to a hello of another version, and what the client shows for it. */
export const COLLABORATION_VERSION_MISMATCH =
  "Esta versão do Vindra não é compatível com o serviço de colaboração. Atualize o aplicativo para editar junto.";

/** Codes of the service's error frames the client reacts to, and those it answers a peer's faults with. */
export const COLLABORATION_ERROR_CODES = {
  /** A frame the service could not read: not JSON, of no known type, or with fields outside the contract. */
  invalidMessage: "INVALID_MESSAGE",
  /** A page update that does not apply to the room's document. */
  invalidUpdate: "INVALID_UPDATE",
  alreadyJoined: "ALREADY_JOINED",
  readOnly: "READ_ONLY",
  notSeeded: "NOT_SEEDED",
  notABoard: "NOT_A_BOARD",
  staleOwner: "STALE_OWNER",
  generationChanged: "GENERATION_CHANGED",
  /** A write the service could not store: nothing was acknowledged. */
  internal: "INTERNAL",
  /** The connection sent more than the service takes in a while; it is closed (4429). */
  rateLimited: "RATE_LIMITED",
  /** The hello named another protocol version; the connection is closed (4426). */
  protocolVersion: "PROTOCOL_VERSION",
} as const;

/** Close codes of the channel: sent by the client (1000, 4000), by the service (the others). */
export const COLLABORATION_CLOSE_CODES = {
  closed: 1000,
  tooLarge: 1009,
  restarting: 1012,
  /** The client's own: a retry, or a silent service. */
  again: 4000,
  /** The service could not store a write; the client connects again. */
  storeFailed: 1011,
  noHello: 4400,
  badTicket: 4401,
  revoked: 4403,
  gone: 4404,
  generationChanged: 4408,
  conflict: 4409,
  /** The client speaks another protocol version: connecting again cannot help. */
  protocolVersion: 4426,
  tooMany: 4429,
} as const;

export const collaborationClientMessageSchema = z.discriminatedUnion("type", [
  z.strictObject({
    type: z.literal("hello"),
    ticket: z.string().min(1).max(4_096),
    clientId: uuidSchema,
    awarenessClientId: safeCounterSchema,
    lastSeq: safeCounterSchema.optional(),
    /** Absent from the clients that came before versions were named: they spoke version 1. */
    protocolVersion: counter(1).optional(),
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
    ops: z.array(boardWireOpSchema).min(1).max(COLLABORATION_LIMITS.opsPerMessage),
  }),
  z.strictObject({
    type: z.literal("board:snapshot"),
    messageId: uuidSchema,
    throughSeq: safeCounterSchema,
    data: z.string().min(1).max(COLLABORATION_LIMITS.snapshotCharacters),
  }),
  z.strictObject({ type: z.literal("awareness"), update: base64(COLLABORATION_BASE64_LIMITS.awareness) }),
  z.strictObject({ type: z.literal("ping") }),
]);
export type CollaborationClientMessage = z.infer<typeof collaborationClientMessageSchema>;

const sequence = safeCounterSchema;

/** What the service sends. Fields beyond these are allowed and dropped, so the service may add some. */
export const collaborationServerMessageSchema = z.discriminatedUnion("type", [
  z.object({
    type: z.literal("ready"),
    generation: counter(1),
    lastSeq: sequence,
    snapshotSeq: sequence.optional(),
    seeded: z.boolean(),
    canSeed: z.boolean(),
    self: z.object({ userId: z.string() }),
  }),
  z.object({ type: z.literal("page:sync-step-1"), stateVector: z.base64() }),
  z.object({ type: z.literal("page:sync-step-2"), update: z.base64() }),
  z.object({ type: z.literal("page:update"), update: z.base64() }),
  z.object({ type: z.literal("page:ack"), updateId: z.string() }),
  z.object({ type: z.literal("page:seed-allowed") }),
  z.object({ type: z.literal("page:seed-complete") }),
  z.object({
    type: z.literal("board:catchup"),
    updates: z.array(z.object({ baseSeq: sequence.optional(), data: z.string() })),
    lastSeq: sequence,
    snapshotSeq: sequence,
  }),
  z.object({
    type: z.literal("board:ops"),
    ops: z.array(boardWireOpSchema),
    seq: sequence,
    actorId: z.string(),
    lastSeq: sequence,
  }),
  z.object({ type: z.literal("board:ack"), messageId: z.string(), seq: sequence, lastSeq: sequence, duplicate: z.boolean() }),
  z.object({ type: z.literal("board:snapshot-ack"), lastSeq: sequence, snapshotSeq: sequence }),
  z.object({ type: z.literal("board:stale"), lastSeq: sequence, snapshotSeq: sequence }),
  z.object({ type: z.literal("awareness"), update: z.base64() }),
  z.object({ type: z.literal("presence:leave"), clientId: sequence }),
  z.object({ type: z.literal("pong") }),
  z.object({
    type: z.literal("error"),
    code: z.string(),
    message: z.string(),
    details: z.record(z.string(), z.unknown()).nullish(),
    fatal: z.boolean().optional(),
  }),
]);
export type CollaborationServerMessage = z.infer<typeof collaborationServerMessageSchema>;

/** One frame of either direction, by its type. */
export type ClientFrame<T extends CollaborationClientMessage["type"]> = Extract<CollaborationClientMessage, { type: T }>;
export type ServerFrame<T extends CollaborationServerMessage["type"]> = Extract<CollaborationServerMessage, { type: T }>;

type FrameSchema = typeof collaborationClientMessageSchema | typeof collaborationServerMessageSchema;

/** A message read from the socket: a frame, nothing of this side's (ignored), or a known type with broken fields. */
export type ReadFrame<F> = { kind: "frame"; frame: F } | { kind: "ignored" } | { kind: "malformed"; type: string };

/** A client's message as the service reads it: a broken one with the path to its first broken field. */
export type ReadClientFrame =
  | Exclude<ReadFrame<CollaborationClientMessage>, { kind: "malformed" }>
  | { kind: "malformed"; type: string; path: PropertyKey[] };

const knownTypes = (schema: FrameSchema): ReadonlySet<string> =>
  new Set(schema.options.map((option) => option.shape.type.value as string));
const CLIENT_TYPES = knownTypes(collaborationClientMessageSchema);
const SERVER_TYPES = knownTypes(collaborationServerMessageSchema);

function readFrame<S extends FrameSchema>(
  schema: S,
  types: ReadonlySet<string>,
  data: unknown,
): Exclude<ReadFrame<z.infer<S>>, { kind: "malformed" }> | { kind: "malformed"; type: string; path: PropertyKey[] } {
  if (typeof data !== "string") return { kind: "ignored" };
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return { kind: "ignored" };
  }
  const type = typeof value === "object" && value !== null ? (value as { type?: unknown }).type : undefined;
  if (typeof type !== "string" || !types.has(type)) return { kind: "ignored" };
  const parsed = schema.safeParse(value);
  if (parsed.success) return { kind: "frame", frame: parsed.data as z.infer<S> };
  return { kind: "malformed", type, path: parsed.error.issues[0]?.path ?? [] };
}

/** A frame the service read from a client's text message. */
export const readClientFrame = (data: unknown): ReadClientFrame =>
  readFrame(collaborationClientMessageSchema, CLIENT_TYPES, data);

/** A frame the client read from the service's text message. */
export function readServerFrame(data: unknown): ReadFrame<CollaborationServerMessage> {
  const read = readFrame(collaborationServerMessageSchema, SERVER_TYPES, data);
  return read.kind === "malformed" ? { kind: "malformed", type: read.type } : read;
}

/** Which room's protocol a frame of this type belongs to; null for the connection's own (hello, ready, presence…). */
export function frameRoom(type: string): "page" | "board" | null {
  if (type.startsWith("page:")) return "page";
  if (type.startsWith("board:")) return "board";
  return null;
}

/** The text message of a frame. */
export const encodeFrame = (frame: CollaborationClientMessage | CollaborationServerMessage): string => JSON.stringify(frame);

const encoder = new TextEncoder();

/** Whether the UTF-8 form of a text exceeds `limit` bytes; encoded only when its length leaves it open. */
export function exceedsUtf8Bytes(text: string, limit: number): boolean {
  if (text.length > limit) return true;
  if (text.length * 3 <= limit) return false;
  return encoder.encode(text).length > limit;
}

/** Whether a frame's text stays within what the service reads. */
export const fitsFrame = (text: string): boolean => !exceedsUtf8Bytes(text, COLLABORATION_LIMITS.frameBytes);

/** The service's answer to a frame it refused; `fatal` ends what the client was doing. */
export function collaborationErrorFrame(
  code: string,
  message: string,
  options: { fatal?: boolean; details?: Record<string, unknown> } = {},
): ServerFrame<"error"> {
  return {
    type: "error",
    code,
    message,
    fatal: options.fatal ?? false,
    ...(options.details ? { details: options.details } : {}),
  };
}
