import * as Y from "yjs";
import { nextFrame } from "./next-frame";
import { Emitter, PageProtocol, pageQueueKey, translate, type CollaborationStatus, type FrameScheduler } from "./outside";
import { PresenceChannel } from "./presence-channel";
import { sameParticipants, type PresenceParticipant } from "./presence";
import { defaultStorage, QueueStore } from "./queue-store";
import { RealtimeTransport, type TransportOptions } from "./transport";

/*
 * A page's room: the transport, the presence and the page protocol over one Yjs document, with the state a
 * page host reads (`subscribe`, `getSnapshot`). Some of it only ever turns on for the room's life: once
 * synced, once its document was ready, once in seed conflict.
 */

export interface RoomSnapshot {
  status: CollaborationStatus;
  /** Some local changes are not yet acknowledged by the service (pending, or not yet merged into one). */
  unsaved: boolean;
  presence: PresenceParticipant[];
  seedAllowed: boolean;
  seeded: boolean;
  synced: boolean;
  documentReady: boolean;
  seedConflict: boolean;
  error: string | null;
}

export interface RoomUser {
  id: string;
  name: string;
}

export interface PageRoomOptions extends Omit<TransportOptions, "kind"> {
  workspaceId: string;
  documentId: string;
  user: RoomUser;
  storage?: Storage | null;
  scheduleFrame?: FrameScheduler;
}

export class PageRoom {
  readonly doc = new Y.Doc();
  readonly documentId: string;
  readonly transport: RealtimeTransport;
  readonly presence: PresenceChannel;
  readonly protocol: PageProtocol;
  /** The page's lineage changed before these edits reached the service. */
  readonly dropped = new Emitter<{ unsent: { count: number } }>();
  private readonly listeners = new Set<() => void>();
  private snapshot: RoomSnapshot;
  private detach: () => void = () => undefined;

  constructor(options: PageRoomOptions) {
    this.documentId = options.documentId;
    this.transport = new RealtimeTransport({ ...options, kind: "page" });
    this.presence = new PresenceChannel(this.doc, options.user, this.transport);
    const store = new QueueStore(options.storage === undefined ? defaultStorage() : options.storage, () =>
      pageQueueKey(options.workspaceId, options.documentId, this.transport.generation, options.user.id),
    );
    this.protocol = new PageProtocol(this.doc, this.transport, store, options.scheduleFrame ?? nextFrame, translate);
    this.transport.bind(this.presence, this.protocol);
    this.snapshot = this.compose(null);
    const events = this.protocol.events;
    const offs = [
      this.transport.events.on("status", () => this.refresh()),
      this.transport.events.on("error", (event) => {
        if (event.fatal) this.refresh({ error: event.message });
      }),
      this.presence.events.on("presence", () => this.refresh()),
      events.on("bootstrap", () => this.refresh()),
      events.on("seedAllowed", () => this.refresh({ seedAllowed: !this.protocol.seeded })),
      events.on("seedConflict", () => this.refresh()),
      events.on("seeded", () => this.refresh({ seedAllowed: false, seeded: true })),
      events.on("unsentDropped", (event) => this.dropped.emit("unsent", event)),
    ];
    this.detach = () => offs.forEach((off) => off());
    if (typeof window !== "undefined") this.flushOnLeave();
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): RoomSnapshot => this.snapshot;

  get caretAwareness() {
    return this.presence.caretAwareness;
  }
  get status(): CollaborationStatus {
    return this.transport.status;
  }
  get seeded(): boolean {
    return this.protocol.seeded;
  }
  get destroyed(): boolean {
    return this.transport.destroyed;
  }

  connect(): void {
    this.transport.connect();
  }
  retry(): void {
    this.transport.retry();
  }
  flush(): void {
    this.protocol.flush();
  }
  waitForIdle(timeoutMs?: number): Promise<void> {
    return this.transport.waitForIdle(timeoutMs);
  }
  claimSeed(): boolean {
    return this.protocol.claimSeed();
  }
  sendSeedComplete(): void {
    this.protocol.sendSeedComplete();
  }
  setActive(active: boolean): void {
    if (!this.destroyed) this.presence.setActive(active);
  }

  /** Final: flushes what is queued, closes the socket, ends the presence and the document. */
  dispose(): void {
    if (this.destroyed) return;
    this.transport.dispose();
    this.detach();
    this.protocol.dispose();
    this.presence.dispose();
    this.dropped.clear();
    this.listeners.clear();
    this.doc.destroy();
  }

  private flushOnLeave(): void {
    const hidden = () => {
      if (window.document.visibilityState === "hidden") this.flush();
    };
    const pagehide = () => this.flush();
    window.addEventListener("pagehide", pagehide);
    window.document.addEventListener("visibilitychange", hidden);
    const detach = this.detach;
    this.detach = () => {
      detach();
      window.removeEventListener("pagehide", pagehide);
      window.document.removeEventListener("visibilitychange", hidden);
    };
  }

  private compose(previous: RoomSnapshot | null, patch: Partial<RoomSnapshot> = {}): RoomSnapshot {
    const status = this.transport.status;
    const protocol = this.protocol;
    const people = this.presence.participants();
    return {
      status,
      unsaved: this.transport.pendingCount > 0,
      // The channel makes a new list at every change of anyone's state; hosts compare lists by identity.
      presence: previous !== null && sameParticipants(previous.presence, people) ? previous.presence : people,
      seedAllowed: (previous?.seedAllowed ?? false) && !protocol.seeded,
      seeded: protocol.seeded,
      synced: (previous?.synced ?? false) || protocol.synced || status === "saving" || status === "saved" || status === "offline",
      documentReady:
        (previous?.documentReady ?? false) ||
        protocol.documentReady ||
        (protocol.seeded && (status === "saving" || status === "saved")),
      seedConflict: (previous?.seedConflict ?? false) || protocol.seedConflict,
      error: this.transport.lastError,
      ...patch,
    };
  }

  /** Hosts hear of a change they can show, not of every local edit going out. */
  private refresh(patch: Partial<RoomSnapshot> = {}): void {
    const next = this.compose(this.snapshot, patch);
    if (sameSnapshot(next, this.snapshot)) return;
    this.snapshot = next;
    for (const listener of [...this.listeners]) listener();
  }
}

function sameSnapshot(a: RoomSnapshot, b: RoomSnapshot): boolean {
  return (Object.keys(a) as (keyof RoomSnapshot)[]).every((key) => a[key] === b[key]);
}
