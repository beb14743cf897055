import { opsFromChanges, type BoardOp } from "../engine/ops.ts";
import type { TransactionEvent } from "../engine/store.ts";
import { createBoardCodec, type BoardCodec } from "../persistence/codec.ts";
import type { DocumentKey } from "../persistence/key.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import { createEmptyScene } from "../scene/factories.ts";
import type { BoardScene, Point } from "../scene/types.ts";
import type { BoardChannel, BoardChannelEvent, BoardChannelState } from "./channel.ts";
import { catchupOps, dueSnapshot, peerOps } from "./live-ops.ts";
import { newMessageId } from "./message-id.ts";
import { OpsOutbox } from "./outbox.ts";
import { RealtimeBoardView } from "./realtime-view.ts";

/*
 * A board edited in real time: its local operations go out through the outbox, the others' come in from
 * the room and are applied on top of the confirmed scene with this client's pending ones again on top, and
 * a snapshot of the confirmed scene goes out whenever 500 operations passed since the last one.
 */

export interface LiveSyncOptions {
  key: DocumentKey;
  schemaVersion: number;
  readOnly: boolean;
  registry?: ElementTypeRegistry;
  /** The scene loaded at `lastSeq`: the base of the others' operations and of snapshots; none when unknown. */
  initialScene: BoardScene | null;
  lastSeq: number;
  /** The loaded scene leaves out what is past the board's limits (see `BoardLoad`): no snapshot is ever sent. */
  beyondLimits: boolean;
  /** Operations of others (or rebased ones of this client) for the board to apply as remote changes. */
  onRemoteOps(ops: BoardOp[]): void;
  onStale(): void;
  /** Operations too large for any message were left out. */
  onRefused(count: number): void;
  /** Something `pending()` or the channel's state answers changed. */
  changed(): void;
}

export class BoardLiveSync {
  private readonly outbox: OpsOutbox;
  private readonly view: RealtimeBoardView;
  private readonly codec: BoardCodec;
  private readonly off: () => void;
  /** Whether the view's base is the loaded scene: only then may it become a snapshot. */
  private based: boolean;
  /** The sequence of the last snapshot sent, so it is sent once while its acknowledgement is on the way. */
  private snapshotSent = -1;
  /** Whether the last acknowledgement was of a message this view sent (a restored one is replayed instead). */
  private ackKnown = true;
  private presence: { cursor: Point | null; selection: string[] } = { cursor: null, selection: [] };
  /** The latest scene the board showed, offered as a snapshot once everything is confirmed. */
  private latest: BoardScene | null;

  constructor(
    readonly channel: BoardChannel,
    private readonly options: LiveSyncOptions,
  ) {
    const registry = options.registry ? { registry: options.registry } : {};
    this.codec = createBoardCodec(registry);
    this.view = new RealtimeBoardView(options.initialScene ?? createEmptyScene(), options.lastSeq, registry, channel.ledger);
    this.based = options.initialScene !== null;
    this.latest = options.initialScene;
    this.outbox = new OpsOutbox({
      ledger: channel.ledger,
      send: (messageId, ops) => channel.sendOps(messageId, ops),
      onFlush: () => options.changed(),
      onRefused: (count) => options.onRefused(count),
    });
    this.off = channel.subscribe(this.received);
    channel.connect();
  }

  /** Pending messages of the room (as `room`, its state read now, says) plus operations still in the outbox. */
  pending(room: BoardChannelState = this.channel.state()): number {
    return room.pending + this.outbox.pendingOps;
  }

  /** Every transaction of the board: local ones go out, and the scene is kept for the next snapshot. */
  record(event: TransactionEvent): void {
    this.latest = event.scene;
    if (this.options.readOnly || event.reason === "remote" || event.reason === "init") return;
    const ops = opsFromChanges(event.changes);
    if (ops.length === 0) return;
    this.outbox.enqueue(ops);
    this.options.changed();
  }

  cursor(point: Point | null): void {
    this.presence.cursor = point === null ? null : { x: point.x, y: point.y };
    this.channel.updatePresence({ ...this.presence });
  }

  selection(ids: readonly string[]): void {
    this.presence.selection = [...ids];
    this.channel.updatePresence({ ...this.presence });
  }

  flush(): void {
    this.outbox.flush();
  }

  async waitForIdle(): Promise<void> {
    this.outbox.flush();
    await this.channel.waitForIdle();
  }

  dispose(): void {
    this.off();
    this.outbox.dispose();
    this.channel.close();
  }

  private readonly received = (event: BoardChannelEvent): void => {
    const registry = this.options.registry;
    switch (event.type) {
      case "ops":
        if (event.replay && this.ackKnown) return;
        return this.show(this.view.remote(peerOps(event.ops, registry), this.channel.state().lastSeq ?? 0));
      case "ack":
        this.ackKnown = this.view.acknowledged(event.messageId, event.lastSeq, event.duplicate);
        return;
      case "catchup":
        return this.show(this.view.remote(catchupOps(this.codec, event.updates), event.lastSeq));
      case "stale":
        return this.options.onStale();
      case "state": {
        this.options.changed();
        const state = this.channel.state();
        if (state.status === "saved" && this.pending() === 0 && this.latest !== null) this.maybeSnapshot(this.latest);
      }
    }
  };

  private show(ops: BoardOp[]): void {
    if (ops.length > 0) this.options.onRemoteOps(ops);
  }

  /** Sends a snapshot of the confirmed scene when 500 operations separate the last sequence from the last one. */
  maybeSnapshot(scene: BoardScene): void {
    if (this.options.readOnly || this.options.beyondLimits) return;
    this.outbox.flush();
    const state = this.channel.state();
    if (state.pending > 0) return;
    const lastSeq = state.lastSeq ?? 0;
    // Only the scene as the service ordered it, complete to lastSeq, may become the base of later loads.
    if (this.view.hasUnconfirmed || this.view.confirmedSeq !== lastSeq) return;
    if (!this.based) {
      // With nothing pending the board shows exactly the service's scene: from here on it is the base.
      this.view.adopt(scene);
      this.based = true;
    }
    if (this.snapshotSent === lastSeq) return;
    const data = dueSnapshot(this.codec, this.options.key, this.view.confirmed, {
      lastSeq,
      snapshotSeq: state.snapshotSeq ?? 0,
      schemaVersion: this.options.schemaVersion,
    });
    if (data === null) return;
    this.snapshotSent = lastSeq;
    this.channel.sendSnapshot(newMessageId(), lastSeq, data);
  }
}
