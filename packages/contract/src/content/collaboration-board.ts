import type { OperationLedger } from "@vindra/session";
import type { BoardWireOp } from "./board-ops";
import { Emitter } from "./collaboration-events";
import type { ProtocolPart, QueueStorage, RoomLink, Translate } from "./collaboration-link";
import { readStoredBoardQueue, storedBoardQueueText } from "./collaboration-queues";
import type { CollaborationServerMessage, ServerFrame } from "./frames";

/*
 * A board's side of the room: batches of operations the service orders by sequence, acknowledged one by
 * one, kept in the board's ledger (and stored) until then and sent again after every catch-up; the others'
 * operations come in with their sequence. What the operations mean is the board session's; the connection is
 * the transport's. The service's half of these rules is the development service's room.
 */

export interface BoardProtocolEvents {
  /** Operations in the service's order; `replay` marks this client's own, acknowledged after a catch-up. */
  ops: { ops: BoardWireOp[]; seq: number; actorId: string; replay: boolean };
  catchup: { updates: { data: string }[]; lastSeq: number };
  stale: { lastSeq: number; snapshotSeq: number };
  ack: { messageId: string; seq: number; lastSeq: number; duplicate: boolean };
}

export interface BoardProtocolOptions {
  link: RoomLink;
  /** Where the batches not yet acknowledged are kept between visits. */
  store: QueueStorage;
  /** Who this client is in the room, for its own operations shown again after a catch-up. */
  selfUserId: () => string;
  /** The board's sequence as it was loaded. */
  initialLastSeq?: number | undefined;
  /** The board's one ledger of operations the service has not confirmed. */
  ledger: OperationLedger<BoardWireOp>;
  translate: Translate;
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

  private readonly link: RoomLink;
  private readonly store: QueueStorage;
  private readonly selfUserId: () => string;
  private readonly ledger: OperationLedger<BoardWireOp>;
  private readonly translate: Translate;

  constructor(options: BoardProtocolOptions) {
    this.link = options.link;
    this.store = options.store;
    this.selfUserId = options.selfUserId;
    this.ledger = options.ledger;
    this.translate = options.translate;
    this.lastSeqValue = options.initialLastSeq ?? null;
    for (const [messageId, ops] of readStoredBoardQueue(this.store.read())) this.ledger.sentMessage(messageId, ops, true);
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
    if (this.link.destroyed || ops.length === 0) return;
    this.ledger.sentMessage(messageId, ops);
    try {
      this.persist();
    } catch {
      // Operations that cannot be written out can be neither kept nor sent: saying so beats "saving" for ever.
      this.ledger.forget(messageId);
      this.link.setStatus("error", this.translate(BOARD_UNSENDABLE));
      return;
    }
    if (this.link.connected()) this.link.setStatus("saving");
    if (this.syncedValue) this.link.send({ type: "board:ops", messageId, ops: [...ops] });
    this.link.publishStatus();
  }

  private persist(): void {
    this.store.write(storedBoardQueueText(this.ledger.messages));
  }

  private raiseLastSeq(lastSeq: number): void {
    this.lastSeqValue = Math.max(this.lastSeqValue ?? 0, lastSeq);
  }

  private stale(frame: { lastSeq: number; snapshotSeq: number }): void {
    this.events.emit("stale", { lastSeq: frame.lastSeq, snapshotSeq: frame.snapshotSeq });
    this.link.setStatus("error", this.translate(BOARD_STALE));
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
    const status = this.link.status;
    const pending = this.pendingCount;
    if (status === "connecting" || status === "syncing" || status === "offline" || pending > 0) {
      this.link.setStatus(pending > 0 ? "saving" : "saved");
    } else {
      this.link.publishStatus();
    }
    for (const [messageId, batch] of this.ledger.messages) {
      this.link.send({ type: "board:ops", messageId, ops: [...batch.ops] });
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
    if (this.pendingCount === 0 && this.link.status !== "offline") this.link.setStatus("saved");
    else this.link.publishStatus();
  }
}
