import { mergeUpdates } from "yjs";
import { z } from "zod";
import type { SentMessage } from "@vindra/session";
import { boardWireOpSchema, type BoardWireOp } from "./board-ops";
import { fromBase64, toBase64 } from "./collaboration-base64";
import { COLLABORATION_LIMITS } from "./frames";

/*
 * Page updates not yet acknowledged, kept in browser storage per workspace, document, generation and user so
 * that edits made offline survive a reload. Storage failures are ignored: the queue stays in memory.
 */

export const QUEUE_KEEP = 500;
export const QUEUE_MERGE_ABOVE = 200;

export interface PendingUpdate {
  bytes: Uint8Array;
  sent: boolean;
}

export const pageQueueKey = (workspaceId: string, documentId: string, generation: number, userId: string) =>
  `vindra:collab:page:${workspaceId}:${documentId}:${generation}:${userId}`;

const storedSchema = z.array(z.unknown());
const entrySchema = z.object({ updateId: z.string(), update: z.string() });

/** The largest page update one frame carries: its Base64 may take at most the contract's characters. */
export const UPDATE_BYTES = (COLLABORATION_LIMITS.update / 4) * 3;

/** The updates merged into as few as fit `limit` bytes each; an update larger on its own is left out and counted. */
export function mergeWithin(updates: readonly Uint8Array[], limit: number): { merged: Uint8Array[]; refused: number } {
  const merged: Uint8Array[] = [];
  let refused = 0;
  let group: Uint8Array[] = [];
  let size = 0;
  const close = () => {
    if (group.length > 0) merged.push(...mergeGroup(group, limit));
    group = [];
    size = 0;
  };
  for (const update of updates) {
    if (update.length > limit) {
      refused += 1;
      continue;
    }
    if (size + update.length > limit) close();
    group.push(update);
    size += update.length;
  }
  close();
  return { merged, refused };
}

/** One merged update, or the group halved when merging made it larger than the limit. */
function mergeGroup(group: Uint8Array[], limit: number): Uint8Array[] {
  const merged = group.length === 1 ? group[0]! : mergeUpdates(group);
  if (merged.length <= limit || group.length === 1) return [merged];
  const half = Math.ceil(group.length / 2);
  return [...mergeGroup(group.slice(0, half), limit), ...mergeGroup(group.slice(half), limit)];
}

/**
 * The queue as it is stored. More than 200 pending updates are first merged into as few as fit a frame each
 * under fresh ids (the map is changed in place), so nothing needs dropping; then the newest 500 are kept.
 */
export function compactQueue(pending: Map<string, PendingUpdate>, newId: () => string): void {
  if (pending.size <= QUEUE_MERGE_ABOVE) return;
  const updates = [...pending.values()].map((entry) => entry.bytes);
  // One too large for a frame stays as it is: it is not this step's to refuse.
  const large = updates.filter((bytes) => bytes.length > UPDATE_BYTES);
  pending.clear();
  for (const bytes of [...mergeWithin(updates, UPDATE_BYTES).merged, ...large]) pending.set(newId(), { bytes, sent: false });
}

export function storedQueueText(pending: ReadonlyMap<string, PendingUpdate>): string | null {
  if (pending.size === 0) return null;
  const entries = [...pending].slice(-QUEUE_KEEP).map(([updateId, entry]) => ({ updateId, update: toBase64(entry.bytes) }));
  return JSON.stringify(entries);
}

/** The newest 500 well-formed entries of a stored queue; anything unreadable counts as none. */
export function readStoredQueue(text: string | null): { updateId: string; bytes: Uint8Array }[] {
  if (text === null) return [];
  let parsed: unknown[];
  try {
    parsed = storedSchema.parse(JSON.parse(text));
  } catch {
    return [];
  }
  const entries: { updateId: string; bytes: Uint8Array }[] = [];
  for (const raw of parsed.slice(-QUEUE_KEEP)) {
    const entry = entrySchema.safeParse(raw);
    if (!entry.success) continue;
    try {
      entries.push({ updateId: entry.data.updateId, bytes: fromBase64(entry.data.update) });
    } catch {
      // An entry that is not base64 is dropped like one that fails to apply.
    }
  }
  return entries;
}

/* Board batches not yet acknowledged, stored the same way without merging: operations are not merged here. */

export const boardQueueKey = (workspaceId: string, documentId: string, generation: number, userId: string) =>
  `vindra:collab:board:${workspaceId}:${documentId}:${generation}:${userId}`;

const boardEntrySchema = z.object({ messageId: z.string().min(1), ops: z.array(boardWireOpSchema).min(1) });

export function storedBoardQueueText(pending: ReadonlyMap<string, SentMessage<BoardWireOp>>): string | null {
  if (pending.size === 0) return null;
  const entries = [...pending]
    .slice(-QUEUE_KEEP)
    .map(([messageId, batch]) => ({ messageId, ops: batch.ops, needsReplay: batch.replay }));
  return JSON.stringify(entries);
}

/** The first 500 well-formed entries of a stored board queue; unreadable counts as none. */
export function readStoredBoardQueue(text: string | null): Map<string, BoardWireOp[]> {
  const batches = new Map<string, BoardWireOp[]>();
  if (text === null) return batches;
  let parsed: unknown[];
  try {
    parsed = storedSchema.parse(JSON.parse(text));
  } catch {
    return batches;
  }
  for (const raw of parsed) {
    if (batches.size === QUEUE_KEEP) break;
    const entry = boardEntrySchema.safeParse(raw);
    if (entry.success) batches.set(entry.data.messageId, entry.data.ops);
  }
  return batches;
}
