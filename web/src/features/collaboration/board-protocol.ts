import { Emitter } from "./emitter";
import { translate, type BoardWireOp, type CollaborationServerMessage, type OperationLedger, type ServerFrame } from "./outside";
import { readStoredBoardQueue, storedBoardQueueText, type QueueStore } from "./queues";
import type { ProtocolPart, RealtimeTransport } from "./transport";

/*
 * A board's side of the room: batches of operations the service orders by sequence, acknowledged one by
 * one, kept in the board's ledger (and stored) until then and sent again after every catch-up; the others'
 * operations come in with their sequence. What the operations mean is the board session's.
 */

export interface BoardProtocolEvents {
  /** Operations in the service's order; `replay` marks this client's own, acknowledged after a catch-up. */
  ops: { ops: BoardWireOp[]; seq: number; actorId: string; replay: boolean };
  catchup: { updates: { data: string }[]; lastSeq: number };
  stale: { lastSeq: number; snapshotSeq: number };
  ack: { messageId: string; seq: number; lastSeq: number; duplicate: boolean };
}

export const BOARD_STALE = "Este quadro foi alterado enquanto você estava desconectado. Recarregue para continuar.";
const BOARD_UNSENDABLE =
  "Uma alteração do quadro não pôde ser salva e foi descartada. Recarregue o quadro para ver o que está salvo.";

export class BoardProtocol implements ProtocolPart {
  readonly events = new Emitter<BoardProtocolEvents>();
  private lastSeqValue: number | null;
  private snapshotSeqValue: number | null = null;
  private syncedValue = false;
  /** The board shown is of an older lineage: the next catch-up cannot apply to it. */
  private lineageStale = false;

  constructor(
    private readonly transport: RealtimeTransport,
    private readonly store: QueueStore,
    private readonly selfUserId: () => string,
    initialLastSeq: number | undefined,
    private readonly ledger: OperationLedger<BoardWireOp>,
  ) {
    this.lastSeqValue = initialLastSeq ?? null;
    for (const [messageId, ops] of readStoredBoardQueue(store.read())) ledger.sentMessage(messageId, ops, true);
  }

  get pendingCount(): number {
    return this.ledger.messages.size;
  }
  get lastSeq(): number | null {
    return this.lastSeqValue;
  }
  get snapshotSeq(): number | null {
    return this.snapshotSeqValue;
  }
  get synced(): boolean {
    return this.syncedValue;
  }

  includePageState(): boolean {
    return true;
  }

  ticketed(): void {}

  opened(): { lastSeq?: number } {
    return this.lastSeqValue === null ? {} : { lastSeq: this.lastSeqValue };
  }

  closed(): void {
    this.syncedValue = false;
  }

  ready(frame: ServerFrame<"ready">, lineageChanged: boolean): void {
    if (lineageChanged) this.lineageStale = true;
    this.lastSeqValue = frame.lastSeq;
    if (frame.snapshotSeq !== undefined) this.snapshotSeqValue = frame.snapshotSeq;
    // The service follows with a catch-up, which marks the board synced.
  }

  receive(frame: CollaborationServerMessage): void {
    switch (frame.type) {
      case "board:catchup":
        return this.catchup(frame);
      case "board:ops":
        this.raiseLastSeq(frame.lastSeq);
        return this.events.emit("ops", { ops: frame.ops, seq: frame.seq, actorId: frame.actorId, replay: false });
      case "board:ack":
        return this.acknowledged(frame);
      case "board:snapshot-ack":
        this.lastSeqValue = frame.lastSeq;
        this.snapshotSeqValue = frame.snapshotSeq;
        return;
      case "board:stale":
        return this.stale(frame);
    }
  }

  malformed(): void {}

  lineageChanged(): void {
    this.ledger.forgetMessages();
    this.persist();
  }

  flush(): void {}

  /** Sends one batch; it stays pending (and stored) until acknowledged. */
  send(messageId: string, ops: readonly BoardWireOp[]): void {
    if (this.transport.destroyed || ops.length === 0) return;
    this.ledger.sentMessage(messageId, ops);
    try {
      this.persist();
    } catch {
      // Operations that cannot be written out can be neither kept nor sent: saying so beats "saving" for ever.
      this.ledger.forget(messageId);
      this.transport.setStatus("error", translate(BOARD_UNSENDABLE));
      return;
    }
    if (this.transport.connected()) this.transport.setStatus("saving");
    if (this.syncedValue) this.transport.send({ type: "board:ops", messageId, ops: [...ops] });
    this.transport.publishStatus();
  }

  private persist(): void {
    this.store.write(storedBoardQueueText(this.ledger.messages));
  }

  private raiseLastSeq(lastSeq: number): void {
    this.lastSeqValue = Math.max(this.lastSeqValue ?? 0, lastSeq);
  }

  private stale(frame: { lastSeq: number; snapshotSeq: number }): void {
    this.events.emit("stale", { lastSeq: frame.lastSeq, snapshotSeq: frame.snapshotSeq });
    this.transport.setStatus("error", translate(BOARD_STALE));
  }

  private catchup(frame: ServerFrame<"board:catchup">): void {
    this.lastSeqValue = frame.lastSeq;
    this.snapshotSeqValue = frame.snapshotSeq;
    if (this.lineageStale) {
      this.lineageStale = false;
      return this.stale(frame);
    }
    this.events.emit("catchup", { updates: frame.updates, lastSeq: frame.lastSeq });
    this.ledger.replayAll();
    this.persist();
    this.syncedValue = true;
    const status = this.transport.status;
    const pending = this.pendingCount;
    if (status === "connecting" || status === "syncing" || status === "offline" || pending > 0) {
      this.transport.setStatus(pending > 0 ? "saving" : "saved");
    } else {
      this.transport.publishStatus();
    }
    for (const [messageId, batch] of this.ledger.messages) {
      this.transport.send({ type: "board:ops", messageId, ops: [...batch.ops] });
    }
  }

  private acknowledged(frame: ServerFrame<"board:ack">): void {
    // The board hears of the acknowledgement while the message is still in the ledger, to show it.
    const batch = this.ledger.messages.get(frame.messageId);
    this.raiseLastSeq(frame.lastSeq);
    this.events.emit("ack", { messageId: frame.messageId, seq: frame.seq, lastSeq: frame.lastSeq, duplicate: frame.duplicate });
    this.ledger.acknowledge(frame.messageId);
    this.persist();
    if (batch !== undefined && !frame.duplicate && batch.replay) {
      this.events.emit("ops", { ops: [...batch.ops], seq: frame.seq, actorId: this.selfUserId(), replay: true });
      this.ledger.replayAll();
    }
    if (this.pendingCount === 0 && this.transport.status !== "offline") this.transport.setStatus("saved");
    else this.transport.publishStatus();
  }
}
