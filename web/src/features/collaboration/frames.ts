import { z } from "zod";

/* The frames the service sends, as far as this client reads them. */

const counter = z.number().int().min(0).max(Number.MAX_SAFE_INTEGER);
const base64 = z.base64();

export const serverFrameSchema = z.discriminatedUnion("type", [
  z.object({
    type: z.literal("ready"),
    generation: z.number().int().min(1),
    lastSeq: counter,
    snapshotSeq: counter.optional(),
    seeded: z.boolean(),
    canSeed: z.boolean(),
    self: z.object({ userId: z.string() }),
  }),
  z.object({ type: z.literal("page:sync-step-1"), stateVector: base64 }),
  z.object({ type: z.literal("page:sync-step-2"), update: base64 }),
  z.object({ type: z.literal("page:update"), update: base64 }),
  z.object({ type: z.literal("page:ack"), updateId: z.string() }),
  z.object({ type: z.literal("page:seed-allowed") }),
  z.object({ type: z.literal("page:seed-complete") }),
  z.object({
    type: z.literal("board:catchup"),
    updates: z.array(z.object({ data: z.string() })),
    lastSeq: counter,
    snapshotSeq: counter,
  }),
  z.object({
    type: z.literal("board:ops"),
    ops: z.array(z.unknown()),
    seq: counter,
    actorId: z.string(),
    lastSeq: counter,
  }),
  z.object({ type: z.literal("board:ack"), messageId: z.string(), seq: counter, lastSeq: counter, duplicate: z.boolean() }),
  z.object({ type: z.literal("board:snapshot-ack"), lastSeq: counter, snapshotSeq: counter }),
  z.object({ type: z.literal("board:stale"), lastSeq: counter, snapshotSeq: counter }),
  z.object({ type: z.literal("awareness"), update: base64 }),
  z.object({ type: z.literal("presence:leave"), clientId: counter }),
  z.object({ type: z.literal("pong") }),
  z.object({
    type: z.literal("error"),
    code: z.string(),
    message: z.string(),
    details: z.record(z.string(), z.unknown()).nullish(),
    fatal: z.boolean().optional(),
  }),
]);
export type ServerFrame = z.infer<typeof serverFrameSchema>;

const KNOWN: ReadonlySet<string> = new Set(serverFrameSchema.options.map((option) => option.shape.type.value));

export type ReadFrame = { kind: "frame"; frame: ServerFrame } | { kind: "ignored" } | { kind: "malformed"; type: string };

/**
 * A message from the socket: not text, not JSON or of a type this client does not read is ignored; a known
 * type with broken fields is malformed (the client then asks for a fresh exchange).
 */
export function readServerFrame(data: unknown): ReadFrame {
  if (typeof data !== "string") return { kind: "ignored" };
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return { kind: "ignored" };
  }
  const type = typeof value === "object" && value !== null ? (value as { type?: unknown }).type : undefined;
  if (typeof type !== "string" || !KNOWN.has(type)) return { kind: "ignored" };
  const parsed = serverFrameSchema.safeParse(value);
  return parsed.success ? { kind: "frame", frame: parsed.data } : { kind: "malformed", type };
}
