import * as Y from "yjs";
import {
  BoardProtocol,
  boardQueueKey,
  keepOnTop,
  OperationLedger,
  translate,
  type BoardChannel,
  type BoardChannelEvent,
  type BoardChannelState,
  type BoardPresenceUpdate,
  type BoardWireOp,
} from "./outside";
import { PresenceChannel } from "./presence-channel";
import { BOARD_SELECTION_MAX } from "./presence";
import { defaultStorage, QueueStore } from "./queue-store";
import { RealtimeTransport, type TransportOptions } from "./transport";
import type { RoomUser } from "./page-room";

/*
 * A board's room: the transport, the presence and the board protocol, as the board session drives them.
 * A board's room lives as long as its host; it is not pooled.
 */

export interface BoardRoomOptions extends Omit<TransportOptions, "kind"> {
  workspaceId: string;
  documentId: string;
  user: RoomUser;
  /** The board's sequence as it was loaded, sent in the first hello. */
  initialLastSeq?: number;
  storage?: Storage | null;
}

export class BoardRoom implements BoardChannel {
  readonly transport: RealtimeTransport;
  readonly presence: PresenceChannel;
  readonly protocol: BoardProtocol;
  readonly ledger: OperationLedger<BoardWireOp>;
  /** Presence needs a document for its client id; a board exchanges none. */
  private readonly doc = new Y.Doc();
  private readonly listeners = new Set<(event: BoardChannelEvent) => void>();
  private readonly offs: (() => void)[];
  private fatalError: string | null = null;

  constructor(options: BoardRoomOptions) {
    this.transport = new RealtimeTransport({ ...options, kind: "board" });
    this.presence = new PresenceChannel(this.doc, options.user, this.transport);
    const store = new QueueStore(options.storage === undefined ? defaultStorage() : options.storage, () =>
      boardQueueKey(options.workspaceId, options.documentId, this.transport.generation, options.user.id),
    );
    this.ledger = new OperationLedger<BoardWireOp>(options.initialLastSeq ?? 0, keepOnTop);
    this.protocol = new BoardProtocol({
      link: this.transport,
      store,
      selfUserId: () => this.presence.selfUserId ?? options.user.id,
      initialLastSeq: options.initialLastSeq,
      ledger: this.ledger,
      translate,
    });
    this.transport.bind(this.presence, this.protocol);
    const presence = this.presence;
    const events = this.protocol.events;
    const state = () => this.emit({ type: "state" });
    this.offs = [
      this.transport.events.on("status", state),
      this.transport.events.on("error", (event) => {
        if (!event.fatal) return;
        this.fatalError = event.message;
        state();
      }),
      presence.events.on("presence", state),
      events.on("ops", (event) => this.emit({ type: "ops", ...event })),
      events.on("ack", (event) => this.emit({ type: "ack", ...event })),
      events.on("catchup", (event) => this.emit({ type: "catchup", ...event })),
      events.on("stale", (event) => this.emit({ type: "stale", ...event })),
    ];
  }

  state(): BoardChannelState {
    return {
      status: this.transport.status,
      pending: this.transport.pendingCount,
      error: this.fatalError ?? this.transport.lastError,
      synced: this.protocol.synced,
      presence: this.presence.participants(),
      lastSeq: this.protocol.lastSeq,
      snapshotSeq: this.protocol.snapshotSeq,
    };
  }

  subscribe(listener: (event: BoardChannelEvent) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  connect(): void {
    this.transport.connect();
  }

  retry(): void {
    this.fatalError = null;
    this.transport.retry();
  }

  close(): void {
    if (this.transport.destroyed) return;
    this.transport.dispose();
    for (const off of this.offs) off();
    this.protocol.events.clear();
    this.presence.dispose();
    this.listeners.clear();
    this.doc.destroy();
  }

  sendOps(messageId: string, ops: readonly BoardWireOp[]): void {
    this.protocol.send(messageId, ops);
  }

  sendSnapshot(messageId: string, throughSeq: number, data: string): void {
    if (!this.transport.destroyed) this.transport.send({ type: "board:snapshot", messageId, throughSeq, data });
  }

  updatePresence(update: BoardPresenceUpdate): void {
    if (this.transport.destroyed) return;
    this.presence.updateBoard({
      ...(update.cursor === undefined ? {} : { cursor: update.cursor }),
      ...(update.selection === undefined ? {} : { selection: update.selection.slice(0, BOARD_SELECTION_MAX) }),
    });
  }

  waitForIdle(timeoutMs?: number): Promise<void> {
    return this.transport.waitForIdle(timeoutMs);
  }

  private emit(event: BoardChannelEvent): void {
    for (const listener of [...this.listeners]) listener(event);
  }
}
