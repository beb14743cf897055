import type { BoardWireOp } from "@vindra/contract/content";
import type { OperationLedger } from "@vindra/session";
import type { Point } from "../scene/types.ts";

/*
 * What a real-time board needs of its document's room: the host opens one (the web client's collaboration
 * transport with its board protocol) and the board session drives it. Operations cross here as plain data;
 * their meaning stays in this package.
 */

export type BoardChannelStatus = "idle" | "connecting" | "syncing" | "saving" | "saved" | "offline" | "error" | "revoked";

/** Another participant of the board, as the room reports them. */
export interface BoardPeer {
  clientId: number;
  userId: string;
  name: string;
  color: string;
  cursor?: { x: number; y: number };
  selection?: string[];
  editingId?: string;
}

export interface BoardChannelState {
  status: BoardChannelStatus;
  /** Messages sent and not yet acknowledged. */
  pending: number;
  error: string | null;
  /** The last catch-up reached this client since the connection opened. */
  synced: boolean;
  presence: readonly BoardPeer[];
  lastSeq: number | null;
  snapshotSeq: number | null;
}

export type BoardChannelEvent =
  /** Operations in the service's order; `replay` marks this client's own, acknowledged after a catch-up. */
  | { type: "ops"; ops: BoardWireOp[]; seq: number; actorId: string; replay: boolean }
  /** Told while the message is still in the ledger: whoever hears it first takes it out. */
  | { type: "ack"; messageId: string; seq: number; lastSeq: number; duplicate: boolean }
  /** The batch documents the service stored after this client's sequence. */
  | { type: "catchup"; updates: { data: string }[]; lastSeq: number }
  /** This copy is too far behind, or of another lineage: only a reload helps. */
  | { type: "stale"; lastSeq: number; snapshotSeq: number }
  /** Something `state()` answers changed. */
  | { type: "state" };

export interface BoardPresenceUpdate {
  cursor?: Point | null;
  selection?: readonly string[];
}

export interface BoardChannel {
  /**
   * The board's operations the service has not confirmed: those the board holds back before sending, and the
   * messages sent (each recorded here by `sendOps`, and those an earlier visit left in this browser).
   */
  readonly ledger: OperationLedger<BoardWireOp>;
  state(): BoardChannelState;
  /** Answers the unsubscribe. */
  subscribe(listener: (event: BoardChannelEvent) => void): () => void;
  connect(): void;
  retry(): void;
  close(): void;
  /** Sends a message of operations; it stays pending until acknowledged, and is sent again after a catch-up. */
  sendOps(messageId: string, ops: readonly BoardWireOp[]): void;
  sendSnapshot(messageId: string, throughSeq: number, data: string): void;
  updatePresence(update: BoardPresenceUpdate): void;
  /** Resolves once everything sent is acknowledged; rejects with the reason it cannot be. */
  waitForIdle(timeoutMs?: number): Promise<void>;
}
