import { keepOnTop, OperationLedger } from "@vindra/session";
import * as Y from "yjs";
import { randomUuid } from "../service/ids";
import type { CollaborationPageBootstrap, CollaborationTicket } from "./collaboration";
import { fromBase64, toBase64 } from "./collaboration-base64";
import { Emitter } from "./collaboration-events";
import type { ProtocolPart, QueueStorage, RoomLink, Translate } from "./collaboration-link";
import {
  compactQueue,
  mergeWithin,
  QUEUE_MERGE_ABOVE,
  readStoredQueue,
  storedQueueText,
  UPDATE_BYTES,
  type PendingUpdate,
} from "./collaboration-queues";
import type { CollaborationServerMessage, ServerFrame } from "./frames";

/*
 * A page's side of the room: its Yjs document exchanged with the service by state vectors and updates. Local
 * changes go out merged, at most every 120 ms, and stay in the ledger of unconfirmed operations (and stored,
 * once the page is seeded) until acknowledged; the others' updates are applied together, as one change per frame, so a flood never blocks a
 * reader.
 * The first writer of a page nobody seeded puts its content in; everyone else waits for it. The connection is
 * the transport's; the service's half of these rules is the development service's room.
 */

export interface PageProtocolEvents {
  seeded: undefined;
  seedAllowed: undefined;
  seedConflict: undefined;
  bootstrap: undefined;
  /** Edits that never reached the service had to be let go (the page's lineage changed); the host keeps a copy. */
  unsentDropped: { count: number };
}

/** Runs `apply` at the next frame, or soon when no frame comes (a hidden window); answers the cancel. */
export type FrameScheduler = (apply: () => void) => () => void;

/** The longest a local change waits before it goes out merged with those after it. */
export const FLUSH_MS = 120;

const BOOTSTRAP = Symbol("bootstrap");
const STORAGE = Symbol("storage");
const TOO_LARGE =
  "Uma alteração desta página é grande demais para a edição compartilhada e não foi enviada. Recarregue a página para voltar ao conteúdo salvo.";

export class PageProtocol implements ProtocolPart {
  readonly events = new Emitter<PageProtocolEvents>();
  /**
   * The updates the service has not acknowledged: those typed since the last flush are recorded, each one
   * flushed is a message named by its update id. Yjs merges concurrent edits itself: nothing is rebased.
   */
  private readonly ledger = new OperationLedger<Uint8Array>(0, keepOnTop);
  /** The messages written to the socket now open; a new socket gets them all again once synced. */
  private readonly onSocket = new Set<string>();
  private incoming: Uint8Array[] = [];
  private cancelIncoming: (() => void) | null = null;
  private flushTimer: ReturnType<typeof setTimeout> | null = null;
  private seededValue = false;
  private syncedValue = false;
  private documentReadyValue = false;
  private seedConflictValue = false;
  private claimedSeed = false;
  private seedAcknowledged = false;
  private seedCompleteWaiting = false;
  private waitingForSeed = false;
  private bootstrapApplied = false;

  constructor(
    readonly doc: Y.Doc,
    private readonly link: RoomLink,
    private readonly store: QueueStorage,
    private readonly scheduleFrame: FrameScheduler,
    private readonly translate: Translate,
  ) {
    doc.on("update", this.onDocUpdate);
  }

  get pendingCount(): number {
    return this.ledger.messages.size + this.ledger.recordedLength;
  }
  get seeded(): boolean {
    return this.seededValue;
  }
  get synced(): boolean {
    return this.syncedValue;
  }
  get documentReady(): boolean {
    return this.documentReadyValue;
  }
  get seedConflict(): boolean {
    return this.seedConflictValue;
  }

  includePageState(): boolean {
    return !this.bootstrapApplied;
  }

  ticketed(ticket: CollaborationTicket): void {
    if (ticket.page?.seeded === true && this.claimedSeed && !this.seedAcknowledged && !this.seedConflictValue)
      this.enterSeedConflict();
    if (!this.bootstrapApplied && ticket.page !== undefined) this.applyBootstrap(ticket.page);
  }

  opened(): { lastSeq?: number } {
    this.onSocket.clear();
    return {};
  }

  closed(): void {
    this.syncedValue = false;
  }

  ready(frame: ServerFrame<"ready">): void {
    this.seededValue = frame.seeded;
    if (!frame.seeded && !frame.canSeed) {
      this.waitingForSeed = true;
      if (this.claimedSeed && !this.seedAcknowledged) this.enterSeedConflict();
    } else if (!this.seedConflictValue) {
      this.sendStateVector();
    }
    if (frame.seeded) this.events.emit("seeded", undefined);
    if (frame.canSeed) this.events.emit("seedAllowed", undefined);
  }

  receive(frame: CollaborationServerMessage): void {
    switch (frame.type) {
      case "page:sync-step-1":
        return this.answerStateVector(frame.stateVector);
      case "page:sync-step-2":
        Y.applyUpdate(this.doc, fromBase64(frame.update), this);
        return;
      case "page:update":
        return this.receiveUpdate(fromBase64(frame.update));
      case "page:ack":
        this.ledger.acknowledge(frame.updateId);
        this.onSocket.delete(frame.updateId);
        if (this.seededValue) this.persist();
        if (this.pendingCount === 0 && this.link.status !== "offline") this.link.setStatus("saved");
        else this.link.publishStatus();
        return;
      case "page:seed-allowed":
        return this.events.emit("seedAllowed", undefined);
      case "page:seed-complete":
        return this.seedCompleted();
    }
  }

  /** An update that does not apply, or a frame that cannot be read: exchange state vectors again. */
  malformed(): void {
    if (this.seededValue || !this.waitingForSeed) this.sendStateVector();
  }

  /** The page's lineage changed: what was not confirmed cannot go to the new one; the host keeps a copy. */
  lineageChanged(): void {
    const count = this.pendingCount;
    this.clearQueue();
    if (count > 0) this.events.emit("unsentDropped", { count });
  }

  /** Sends what changed locally: merged, in as few updates as fit a frame each. */
  flush(): void {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.flushTimer = null;
    if (this.link.destroyed || this.ledger.recordedLength === 0) return;
    const { merged, refused } = mergeWithin(this.ledger.take(), UPDATE_BYTES);
    for (const bytes of merged) this.ledger.sentMessage(randomUuid(), [bytes]);
    if (this.seededValue) this.persist();
    if (refused > 0) return this.link.fail(this.translate(TOO_LARGE));
    if (this.link.connected()) this.link.setStatus("saving");
    this.sendUnsent();
  }

  /** True once, for the client that may put the page's content into a room nobody seeded. */
  claimSeed(): boolean {
    if (this.claimedSeed || this.seededValue) return false;
    this.claimedSeed = true;
    return true;
  }

  /** Tells the service the seed is in; after the seed's own updates, so nobody syncs an empty page. */
  sendSeedComplete(): void {
    this.flush();
    if (!this.syncedValue || !this.link.send({ type: "page:seed-complete" })) this.seedCompleteWaiting = true;
  }

  dispose(): void {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.cancelIncoming?.();
    this.events.clear();
    this.doc.off("update", this.onDocUpdate);
  }

  private readonly onDocUpdate = (update: Uint8Array, origin: unknown): void => {
    if (origin === this || origin === STORAGE) return;
    this.ledger.record([update]);
    if (this.link.connected()) this.link.setStatus("saving");
    else this.link.publishStatus();
    this.flushTimer ??= setTimeout(() => this.flush(), FLUSH_MS);
  };

  private receiveUpdate(update: Uint8Array): void {
    this.incoming.push(update);
    this.cancelIncoming ??= this.scheduleFrame(() => {
      this.cancelIncoming = null;
      this.applyIncoming();
    });
  }

  /**
   * The others' updates since the last frame, applied in one transaction: the editor sees one change. (Merging
   * them first would cost far more than applying them: merging grows faster than the number of updates.)
   */
  private applyIncoming(): void {
    const updates = this.incoming;
    this.incoming = [];
    if (updates.length === 0 || this.link.destroyed) return;
    let failed = false;
    this.doc.transact(() => {
      for (const update of updates) {
        try {
          Y.applyUpdate(this.doc, update, this);
        } catch {
          failed = true;
        }
      }
    }, this);
    if (failed) this.malformed();
  }

  private sendStateVector(): void {
    this.link.send({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(this.doc)) });
  }

  /**
   * The service's state vector: what this copy holds beyond it goes back, then everything pending. A reply
   * too large for one frame is left out: the pending updates that follow carry the same edits in parts.
   */
  private answerStateVector(stateVector: string): void {
    const update = Y.encodeStateAsUpdate(this.doc, fromBase64(stateVector));
    if (update.length <= UPDATE_BYTES) this.link.send({ type: "page:sync-step-2", update: toBase64(update) });
    this.markSynced();
    this.sendUnsent();
    if (this.seedCompleteWaiting && this.link.send({ type: "page:seed-complete" })) this.seedCompleteWaiting = false;
  }

  private markSynced(): void {
    this.syncedValue = true;
    if (this.seededValue) this.documentReadyValue = true;
    const status = this.link.status;
    if (status === "connecting" || status === "syncing" || status === "offline") {
      this.link.setStatus(this.pendingCount > 0 ? "saving" : "saved");
    } else {
      this.link.publishStatus();
    }
  }

  private sendUnsent(): void {
    if (!this.syncedValue) return;
    for (const [updateId, message] of this.ledger.messages) {
      if (this.onSocket.has(updateId)) continue;
      if (this.link.send({ type: "page:update", updateId, update: toBase64(message.ops[0]!) })) this.onSocket.add(updateId);
    }
  }

  private seedCompleted(): void {
    this.seededValue = true;
    if (this.claimedSeed) this.seedAcknowledged = true;
    this.persist();
    if (this.waitingForSeed && !this.seedConflictValue) {
      this.waitingForSeed = false;
      this.sendStateVector();
    } else {
      this.documentReadyValue = true;
    }
    this.events.emit("seeded", undefined);
    this.link.publishStatus();
  }

  private persist(): void {
    const queue = new Map<string, PendingUpdate>();
    for (const [updateId, message] of this.ledger.messages) {
      queue.set(updateId, { bytes: message.ops[0]!, sent: this.onSocket.has(updateId) });
    }
    const compacting = queue.size > QUEUE_MERGE_ABOVE;
    compactQueue(queue, randomUuid);
    this.store.write(storedQueueText(queue));
    if (!compacting) return;
    // A merged queue takes the place of its parts and goes out at once: its parts may have been sent, but not
    // as these updates.
    this.ledger.forgetMessages();
    this.onSocket.clear();
    for (const [updateId, entry] of queue) this.ledger.sentMessage(updateId, [entry.bytes]);
    this.sendUnsent();
  }

  private loadQueue(): void {
    for (const entry of readStoredQueue(this.store.read())) {
      try {
        Y.applyUpdate(this.doc, entry.bytes, STORAGE);
        this.ledger.sentMessage(entry.updateId, [entry.bytes], true);
      } catch {
        // An update that does not apply is dropped.
      }
    }
  }

  private clearQueue(): void {
    this.ledger.forgetMessages();
    this.ledger.take();
    this.onSocket.clear();
    this.store.write(null);
  }

  private applyBootstrap(page: CollaborationPageBootstrap): void {
    this.bootstrapApplied = true;
    if (!page.seeded) {
      this.clearQueue();
      this.seededValue = false;
      this.documentReadyValue = false;
      this.events.emit("bootstrap", undefined);
      return;
    }
    let applied = true;
    if (page.state !== null) {
      try {
        // Nothing of the room's own state goes out again: with no listener, Yjs does not encode the whole
        // state a second time as the transaction's update (a large page's share of its opening).
        this.doc.off("update", this.onDocUpdate);
        Y.applyUpdate(this.doc, fromBase64(page.state), BOOTSTRAP);
      } catch {
        applied = false;
      } finally {
        this.doc.on("update", this.onDocUpdate);
      }
    }
    this.seededValue = true;
    this.loadQueue();
    this.documentReadyValue = applied;
    this.events.emit("bootstrap", undefined);
  }

  private enterSeedConflict(): void {
    this.seedConflictValue = true;
    this.clearQueue();
    this.events.emit("seedConflict", undefined);
    this.link.publishStatus();
  }
}
