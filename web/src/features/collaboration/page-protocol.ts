import * as Y from "yjs";
import { fromBase64, toBase64 } from "./base64";
import { Emitter } from "./emitter";
import {
  randomUuid,
  translate,
  type CollaborationPageBootstrap,
  type CollaborationServerMessage,
  type CollaborationTicket,
  type ServerFrame,
} from "./outside";
import {
  compactQueue,
  mergeWithin,
  readStoredQueue,
  storedQueueText,
  UPDATE_BYTES,
  type PendingUpdate,
  type QueueStore,
} from "./queues";
import { FLUSH_MS } from "./timing";
import type { ProtocolPart, RealtimeTransport } from "./transport";

/*
 * A page's side of the room: its Yjs document exchanged with the service by state vectors and updates. Local
 * changes go out merged, at most every 120 ms, and stay pending (and stored, once the page is seeded) until
 * acknowledged; the others' updates are applied together, as one change per frame, so a flood never blocks a
 * reader.
 * The first writer of a page nobody seeded puts its content in; everyone else waits for it.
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

const FRAME_FALLBACK_MS = 100;

export const nextFrame: FrameScheduler = (apply) => {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    cancel();
    apply();
  };
  const frame = typeof requestAnimationFrame === "function" ? requestAnimationFrame(run) : null;
  const timer = setTimeout(run, FRAME_FALLBACK_MS);
  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  return () => {
    done = true;
    cancel();
  };
};

const BOOTSTRAP = Symbol("bootstrap");
const STORAGE = Symbol("storage");
const TOO_LARGE =
  "Uma alteração desta página é grande demais para a edição compartilhada e não foi enviada. Recarregue a página para voltar ao conteúdo salvo.";

export class PageProtocol implements ProtocolPart {
  readonly events = new Emitter<PageProtocolEvents>();
  private readonly pending = new Map<string, PendingUpdate>();
  private queued: Uint8Array[] = [];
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
    private readonly transport: RealtimeTransport,
    private readonly store: QueueStore,
    private readonly scheduleFrame: FrameScheduler = nextFrame,
  ) {
    doc.on("update", this.onDocUpdate);
  }

  get pendingCount(): number {
    return this.pending.size + this.queued.length;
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
    for (const entry of this.pending.values()) entry.sent = false;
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
        this.pending.delete(frame.updateId);
        if (this.seededValue) this.persist();
        if (this.pendingCount === 0 && this.transport.status !== "offline") this.transport.setStatus("saved");
        else this.transport.publishStatus();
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
    if (this.transport.destroyed || this.queued.length === 0) return;
    const { merged, refused } = mergeWithin(this.queued, UPDATE_BYTES);
    this.queued = [];
    for (const bytes of merged) this.pending.set(randomUuid(), { bytes, sent: false });
    if (this.seededValue) this.persist();
    if (refused > 0) return this.transport.fail(translate(TOO_LARGE));
    if (this.transport.connected()) this.transport.setStatus("saving");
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
    if (!this.syncedValue || !this.transport.send({ type: "page:seed-complete" })) this.seedCompleteWaiting = true;
  }

  dispose(): void {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.cancelIncoming?.();
    this.events.clear();
    this.doc.off("update", this.onDocUpdate);
  }

  private readonly onDocUpdate = (update: Uint8Array, origin: unknown): void => {
    if (origin === this || origin === BOOTSTRAP || origin === STORAGE) return;
    this.queued.push(update);
    if (this.transport.connected()) this.transport.setStatus("saving");
    else this.transport.publishStatus();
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
    if (updates.length === 0 || this.transport.destroyed) return;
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
    this.transport.send({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(this.doc)) });
  }

  /**
   * The service's state vector: what this copy holds beyond it goes back, then everything pending. A reply
   * too large for one frame is left out: the pending updates that follow carry the same edits in parts.
   */
  private answerStateVector(stateVector: string): void {
    const update = Y.encodeStateAsUpdate(this.doc, fromBase64(stateVector));
    if (update.length <= UPDATE_BYTES) this.transport.send({ type: "page:sync-step-2", update: toBase64(update) });
    this.markSynced();
    this.sendUnsent();
    if (this.seedCompleteWaiting && this.transport.send({ type: "page:seed-complete" })) this.seedCompleteWaiting = false;
  }

  private markSynced(): void {
    this.syncedValue = true;
    if (this.seededValue) this.documentReadyValue = true;
    const status = this.transport.status;
    if (status === "connecting" || status === "syncing" || status === "offline") {
      this.transport.setStatus(this.pendingCount > 0 ? "saving" : "saved");
    } else {
      this.transport.publishStatus();
    }
  }

  private sendUnsent(): void {
    if (!this.syncedValue) return;
    for (const [updateId, entry] of this.pending) {
      if (entry.sent) continue;
      if (this.transport.send({ type: "page:update", updateId, update: toBase64(entry.bytes) })) entry.sent = true;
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
    this.transport.publishStatus();
  }

  private persist(): void {
    const before = this.pending.size;
    compactQueue(this.pending, randomUuid);
    this.store.write(storedQueueText(this.pending));
    // A merged queue goes out at once: its parts may have been sent, but not as these updates.
    if (this.pending.size < before) this.sendUnsent();
  }

  private loadQueue(): void {
    for (const entry of readStoredQueue(this.store.read())) {
      try {
        Y.applyUpdate(this.doc, entry.bytes, STORAGE);
        this.pending.set(entry.updateId, { bytes: entry.bytes, sent: false });
      } catch {
        // An update that does not apply is dropped.
      }
    }
  }

  private clearQueue(): void {
    this.pending.clear();
    this.queued = [];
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
        Y.applyUpdate(this.doc, fromBase64(page.state), BOOTSTRAP);
      } catch {
        applied = false;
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
    this.transport.publishStatus();
  }
}
