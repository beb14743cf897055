import { exceedsUtf8Bytes, type BoardWireOp } from "@vindra/contract/content";
import type { OperationLedger } from "@vindra/session";
import type { BoardOp } from "../engine/ops.ts";
import type { JsonObject } from "../scene/types.ts";
import { isRecord } from "../scene/values.ts";
import { BOARD_SYNC_LIMITS } from "../persistence/limits.ts";
import { newMessageId } from "./message-id.ts";
import { boardLedger } from "./realtime-view.ts";

/** The contract's operations per batch: one message carries at most this many. */
export const OUTBOX_CHUNK_OPS = BOARD_SYNC_LIMITS.opsPerBatch;
export const OUTBOX_DELAY_MS = 200;
/** What the service's batch document adds around the operations (format, ids, sequence). */
const ENVELOPE_BYTES = 512;

export interface OpsOutboxOptions {
  /** Sends one chunk under a fresh message id. */
  send(messageId: string, ops: BoardOp[]): void;
  delayMs?: number;
  onFlush?: () => void;
  /** Operations too large for any message the service accepts were left out. */
  onRefused?: (count: number) => void;
  /** Where the operations wait until they are sent; the board's ledger, shared with its room. */
  ledger?: OperationLedger<BoardWireOp>;
}

/**
 * The operations in order as messages the service accepts: at most 500 operations, and their batch document
 * within its byte limit (a chunk above it is halved until it fits). An operation too large on its own is
 * left out and counted.
 */
export function chunkOps(
  ops: readonly BoardOp[],
  limit: number = BOARD_SYNC_LIMITS.opsBytes,
): { chunks: BoardOp[][]; refused: number } {
  const chunks: BoardOp[][] = [];
  let refused = 0;
  const place = (part: BoardOp[]) => {
    if (!exceedsUtf8Bytes(JSON.stringify(part), limit - ENVELOPE_BYTES)) return void chunks.push(part);
    if (part.length === 1) return void (refused += 1);
    const half = Math.ceil(part.length / 2);
    place(part.slice(0, half));
    place(part.slice(half));
  };
  for (let from = 0; from < ops.length; from += OUTBOX_CHUNK_OPS) place(ops.slice(from, from + OUTBOX_CHUNK_OPS));
  return { chunks, refused };
}

type Update = Extract<BoardOp, { type: "element.update" | "edge.update" }>;

/** Patches combined field by field, later fields winning; two styles are combined likewise. */
function mergePatch(earlier: JsonObject, later: JsonObject): JsonObject {
  const merged: JsonObject = { ...earlier, ...later };
  if (isRecord(earlier.style) && isRecord(later.style)) merged.style = { ...earlier.style, ...later.style };
  return merged;
}

/** What the outbox records is the board's own operations (see the ledger's note in the real-time view). */
const ownOps = (ops: BoardWireOp[]) => ops as BoardOp[];

/**
 * Local operations of a real-time board, held for a moment (recorded in the ledger, not yet sent) so that a
 * drag sends one patch per element rather than one per pointer move, then sent in order in chunks the service
 * accepts.
 */
export class OpsOutbox {
  private readonly ledger: OperationLedger<BoardWireOp>;
  /** Per element or edge, the position of its queued update that later updates may still merge into. */
  private open = new Map<string, number>();
  private background = -1;
  private edgeStyle = -1;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private readonly delayMs: number;

  constructor(private readonly options: OpsOutboxOptions) {
    this.delayMs = Math.max(0, options.delayMs ?? OUTBOX_DELAY_MS);
    this.ledger = options.ledger ?? boardLedger(0);
  }

  get pendingOps(): number {
    return this.ledger.recorded.length;
  }

  enqueue(ops: readonly BoardOp[]): void {
    for (const op of ops) this.add(op);
    if (this.ledger.recordedLength > 0) this.timer ??= setTimeout(() => this.flush(), this.delayMs);
  }

  private add(op: BoardOp): void {
    switch (op.type) {
      case "element.update":
      case "edge.update": {
        const key = `${op.type === "element.update" ? "e" : "c"}:${op.type === "element.update" ? op.elementId : op.edgeId}`;
        const at = this.open.get(key);
        const earlier = at === undefined ? undefined : (this.ledger.recordedAt(at) as Update | undefined);
        if (earlier !== undefined && earlier.type === op.type) {
          this.ledger.amend(at!, {
            ...earlier,
            patch: mergePatch(earlier.patch as JsonObject, op.patch as JsonObject),
          } as Update);
          return;
        }
        this.open.set(key, this.ledger.recordedLength);
        this.ledger.record([op]);
        return;
      }
      case "element.add":
      case "element.replace":
        this.open.delete(`e:${op.element.id}`);
        break;
      case "element.remove":
        this.open.delete(`e:${op.elementId}`);
        break;
      case "edge.add":
        this.open.delete(`c:${op.edge.id}`);
        break;
      case "edge.remove":
        this.open.delete(`c:${op.edgeId}`);
        break;
      case "scene.replace":
        // Everything queued before a replacement is a different scene's: nothing merges across it.
        this.open.clear();
        break;
      case "scene.background":
        if (this.background >= 0) this.ledger.withdraw(this.background);
        this.background = this.ledger.recordedLength;
        break;
      case "scene.edgeStyle":
        if (this.edgeStyle >= 0) this.ledger.withdraw(this.edgeStyle);
        this.edgeStyle = this.ledger.recordedLength;
        break;
    }
    this.ledger.record([op]);
  }

  flush(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const ops = ownOps(this.ledger.take());
    this.open.clear();
    this.background = -1;
    this.edgeStyle = -1;
    const { chunks, refused } = chunkOps(ops);
    for (const chunk of chunks) this.options.send(newMessageId(), chunk);
    if (refused > 0) this.options.onRefused?.(refused);
    if (ops.length > 0) this.options.onFlush?.();
  }

  dispose(): void {
    this.flush();
  }
}
