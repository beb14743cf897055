import { Awareness, applyAwarenessUpdate, encodeAwarenessUpdate, removeAwarenessStates } from "y-protocols/awareness";
import * as Y from "yjs";
import { acceptedOwnerUrl } from "./address";
import { fromBase64, toBase64 } from "./base64";
import { readServerFrame, type ServerFrame } from "./frames";
import { isApiRequestError, translate, type CollaborationMode, type CollaborationTicket } from "./outside";
import { BOARD_SELECTION_MAX, participantsFrom, presenceColour, type PresenceParticipant } from "./presence";
import {
  boardQueueKey,
  compactQueue,
  pageQueueKey,
  readStoredBoardQueue,
  readStoredQueue,
  storedBoardQueueText,
  storedQueueText,
  type PendingBoardBatch,
  type PendingUpdate,
} from "./queues";
import { AWARENESS_MS, FLUSH_MS, HEARTBEAT_MS, IDLE_POLL_MS, reconnectDelay, SILENCE_MS } from "./timing";

/*
 * One page's connection to the collaboration service: a Yjs document exchanged over a WebSocket of JSON
 * frames, with presence, an offline queue in browser storage, a heartbeat and reconnection with backoff.
 */

export type CollaborationStatus = "idle" | "connecting" | "syncing" | "saving" | "saved" | "offline" | "error" | "revoked";

export interface CollaborationClientOptions {
  workspaceId: string;
  documentId: string;
  generation: number;
  mode: CollaborationMode;
  /** "page" when missing. */
  kind?: "page" | "board";
  /** A board's sequence as it was loaded, sent in the first hello. */
  initialLastSeq?: number;
  user: { id: string; name: string };
  /** The socket address before any owner named another. */
  address: string;
  apiBase: string;
  windowOrigin: string;
  requestTicket(input: { mode: CollaborationMode; includePageState: boolean }): Promise<CollaborationTicket>;
  openSocket?: (address: string) => WebSocket;
  storage?: Storage | null;
}

export interface StatusEvent {
  status: CollaborationStatus;
  pending: number;
  error: string | null;
}

export interface ErrorEvent {
  code: string;
  message: string;
  fatal: boolean;
}

interface Events {
  status: StatusEvent;
  presence: PresenceParticipant[];
  seedAllowed: undefined;
  seeded: undefined;
  seedConflict: undefined;
  bootstrap: undefined;
  error: ErrorEvent;
  /** Edits that never reached the service had to be let go (the page's lineage changed); the host keeps a copy. */
  unsentDropped: { count: number };
  /** Board operations in the service's order; `replay` marks this client's own, acknowledged after a catch-up. */
  boardOps: BoardOpsEvent;
  boardCatchup: { updates: { data: string }[]; lastSeq: number };
  boardStale: { lastSeq: number; snapshotSeq: number };
  boardAck: { messageId: string; seq: number; lastSeq: number; duplicate: boolean };
}

export interface BoardOpsEvent {
  ops: unknown[];
  seq: number;
  actorId: string;
  replay: boolean;
}

/** What this client shows of itself on a board. */
export interface BoardPresenceState {
  cursor?: { x: number; y: number } | null;
  selection?: readonly string[];
  viewport?: { x: number; y: number; zoom: number };
  editingId?: string | null;
}

const BOOTSTRAP = Symbol("bootstrap");
const STORAGE = Symbol("storage");
const OPEN_FAILED = "Não foi possível abrir a colaboração.";
const IDLE_FAILED = "Não foi possível confirmar o salvamento.";
const IDLE_TIMEOUT = "O salvamento ainda não foi confirmado. Tente novamente.";
const BOARD_STALE = "Este quadro foi alterado enquanto você estava desconectado. Recarregue para continuar.";
const BOARD_UNSENDABLE =
  "Uma alteração do quadro não pôde ser salva e foi descartada. Recarregue o quadro para ver o que está salvo.";

export function newUuid(): string {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = [...bytes].map((byte) => byte.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

function defaultStorage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export class CollaborationClient {
  readonly doc = new Y.Doc();
  readonly awareness = new Awareness(this.doc);
  private readonly listeners = new Map<keyof Events, Set<(value: never) => void>>();
  private readonly storage: Storage | null;
  private readonly openSocket: (address: string) => WebSocket;
  private address: string;
  private generation: number;
  private socket: WebSocket | null = null;
  private opening = false;
  private statusValue: CollaborationStatus = "idle";
  private lastErrorValue: string | null = null;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private attempts = 0;
  private heartbeat: ReturnType<typeof setInterval> | null = null;
  private lastPong = 0;
  private readonly pending = new Map<string, PendingUpdate>();
  private boardPending = new Map<string, PendingBoardBatch>();
  private boardLineageChanged = false;
  private queued: Uint8Array[] = [];
  private flushTimer: ReturnType<typeof setTimeout> | null = null;
  private awarenessTimer: ReturnType<typeof setTimeout> | null = null;
  private lastSeqValue: number | null = null;
  private snapshotSeqValue: number | null = null;
  private seededValue = false;
  private syncedValue = false;
  private documentReadyValue = false;
  private seedConflictValue = false;
  private claimedSeed = false;
  private seedCompleteWaiting = false;
  private seedAcknowledged = false;
  private waitingForSeed = false;
  private bootstrapApplied = false;
  private selfUserId: string | null = null;
  private disposed = false;
  private readonly detach: () => void;

  constructor(private readonly options: CollaborationClientOptions) {
    this.address = options.address;
    this.generation = options.generation;
    this.storage = options.storage === undefined ? defaultStorage() : options.storage;
    this.openSocket = options.openSocket ?? ((address) => new WebSocket(address));
    if (this.isBoard) {
      if (options.initialLastSeq !== undefined) this.lastSeqValue = options.initialLastSeq;
      this.loadBoardQueue();
    }
    this.doc.on("update", this.onDocUpdate);
    this.awareness.on("change", this.onAwarenessChange);
    this.awareness.on("update", this.onAwarenessUpdate);
    this.awareness.setLocalState({ user: this.userState() });
    const hidden = () => {
      if (window.document.visibilityState === "hidden") this.flush();
    };
    const pagehide = () => this.flush();
    window.addEventListener("pagehide", pagehide);
    window.document.addEventListener("visibilitychange", hidden);
    this.detach = () => {
      window.removeEventListener("pagehide", pagehide);
      window.document.removeEventListener("visibilitychange", hidden);
    };
  }

  get status(): CollaborationStatus {
    return this.statusValue;
  }
  get pendingCount(): number {
    return this.pending.size + this.boardPending.size + this.queued.length;
  }
  private get isBoard(): boolean {
    return this.options.kind === "board";
  }
  get lastSeq(): number | null {
    return this.lastSeqValue;
  }
  get snapshotSeq(): number | null {
    return this.snapshotSeqValue;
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
  get destroyed(): boolean {
    return this.disposed;
  }
  get lastError(): string | null {
    return this.lastErrorValue;
  }

  on<K extends keyof Events>(event: K, listener: (value: Events[K]) => void): () => void {
    let set = this.listeners.get(event);
    if (set === undefined) this.listeners.set(event, (set = new Set()));
    set.add(listener as (value: never) => void);
    return () => set.delete(listener as (value: never) => void);
  }

  private emit<K extends keyof Events>(event: K, value: Events[K]): void {
    for (const listener of [...(this.listeners.get(event) ?? [])]) (listener as (value: Events[K]) => void)(value);
  }

  getPresence(): PresenceParticipant[] {
    return participantsFrom(this.awareness.getStates(), this.doc.clientID, this.selfUserId);
  }

  // Connection

  connect(): void {
    if (this.disposed || this.socket !== null || this.opening) return;
    this.lastErrorValue = null;
    this.setStatus("connecting");
    this.opening = true;
    void this.open().finally(() => (this.opening = false));
  }

  retry(): void {
    if (this.disposed) return;
    this.clearReconnect();
    const socket = this.socket;
    this.socket = null;
    this.stopHeartbeat();
    socket?.close(4000, translate("Nova tentativa"));
    this.attempts = 0;
    this.connect();
  }

  disconnect(): void {
    if (this.disposed) return;
    this.flush();
    this.disposed = true;
    this.clearReconnect();
    this.stopHeartbeat();
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    if (this.awarenessTimer !== null) clearTimeout(this.awarenessTimer);
    const socket = this.socket;
    this.socket = null;
    socket?.close(1000, "Encerrado");
    this.detach();
    this.listeners.clear();
    this.awareness.destroy();
    this.doc.destroy();
  }

  private async open(): Promise<void> {
    let ticket: CollaborationTicket;
    try {
      ticket = await this.options.requestTicket({
        mode: this.options.mode,
        includePageState: this.isBoard || !this.bootstrapApplied,
      });
    } catch (error) {
      if (this.disposed) return;
      this.ticketFailed(error);
      return;
    }
    if (this.disposed || this.socket !== null) return;
    this.reconcileSeed(ticket);
    if (!this.isBoard && !this.bootstrapApplied && ticket.page !== undefined) this.applyBootstrap(ticket.page);
    if (ticket.ownerUrl !== undefined) this.adoptOwner(ticket.ownerUrl);
    let socket: WebSocket;
    try {
      socket = this.openSocket(this.address);
    } catch (error) {
      this.lastErrorValue = error instanceof Error && error.message !== "" ? error.message : translate(OPEN_FAILED);
      this.setStatus("error");
      this.scheduleReconnect();
      return;
    }
    this.socket = socket;
    socket.onopen = () => {
      if (this.socket !== socket) return;
      this.lastErrorValue = null;
      this.lastPong = Date.now();
      this.attempts = 0;
      for (const entry of this.pending.values()) entry.sent = false;
      this.send({
        type: "hello",
        ticket: ticket.ticket,
        clientId: newUuid(),
        awarenessClientId: this.doc.clientID,
        ...(this.lastSeqValue === null ? {} : { lastSeq: this.lastSeqValue }),
      });
      this.startHeartbeat();
    };
    socket.onmessage = (event: MessageEvent) => {
      if (this.socket === socket) this.receive(event.data);
    };
    socket.onclose = (event: CloseEvent) => {
      if (this.socket === socket) this.closed(event.code);
    };
  }

  /** A refused ticket says whether trying again can help: access gone or a page gone stops for good. */
  private ticketFailed(error: unknown): void {
    const status = isApiRequestError(error) ? error.status : 0;
    this.lastErrorValue = error instanceof Error && error.message !== "" ? error.message : translate(OPEN_FAILED);
    if (status === 403) {
      this.setStatus("revoked");
      return;
    }
    this.setStatus("error");
    if (status !== 404) this.scheduleReconnect();
  }

  private adoptOwner(candidate: string): void {
    const accepted = acceptedOwnerUrl(candidate, this.options.apiBase, this.options.windowOrigin);
    if (accepted !== null && accepted !== this.address) this.address = accepted;
  }

  private closed(code: number): void {
    this.socket = null;
    this.stopHeartbeat();
    this.syncedValue = false;
    // The others' carets and names leave with the connection; they come back with the next exchange.
    const others = [...this.awareness.getStates().keys()].filter((id) => id !== this.doc.clientID);
    if (others.length > 0) removeAwarenessStates(this.awareness, others, this);
    if (code === 4403) {
      this.setStatus("revoked");
      return;
    }
    if (code === 4429 || code === 4409) {
      this.setStatus("error");
      return;
    }
    if (code === 4408) {
      this.lastErrorValue = null;
      this.setStatus("offline");
    } else if (this.statusValue === "error" || this.statusValue === "revoked") {
      return;
    } else {
      this.setStatus("offline");
    }
    this.scheduleReconnect();
  }

  private scheduleReconnect(): void {
    if (this.disposed || this.reconnectTimer !== null) return;
    this.attempts += 1;
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      this.socket = null;
      this.connect();
    }, reconnectDelay(this.attempts));
  }

  private clearReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  private startHeartbeat(): void {
    this.stopHeartbeat();
    this.heartbeat = setInterval(() => {
      const socket = this.socket;
      if (socket === null) return this.stopHeartbeat();
      if (Date.now() - this.lastPong > SILENCE_MS) socket.close(4000, translate("Sem resposta"));
      else this.send({ type: "ping" });
    }, HEARTBEAT_MS);
  }

  private stopHeartbeat(): void {
    if (this.heartbeat !== null) clearInterval(this.heartbeat);
    this.heartbeat = null;
  }

  private send(frame: Record<string, unknown>): boolean {
    const socket = this.socket;
    if (socket === null || socket.readyState !== WebSocket.OPEN) return false;
    try {
      socket.send(JSON.stringify(frame));
      return true;
    } catch {
      return false;
    }
  }

  private setStatus(status: CollaborationStatus): void {
    this.statusValue = status;
    this.publishStatus();
  }

  private publishStatus(): void {
    this.emit("status", { status: this.statusValue, pending: this.pendingCount, error: this.lastErrorValue });
  }

  // Frames

  private receive(data: unknown): void {
    const read = readServerFrame(data);
    if (read.kind === "ignored") return;
    // Board frames mean nothing to a page; a page's exchange means nothing to a board.
    const type = read.kind === "frame" ? read.frame.type : read.type;
    if (type.startsWith("board:") !== this.isBoard && (type.startsWith("board:") || type.startsWith("page:"))) return;
    if (read.kind === "malformed") {
      if (!this.isBoard) this.resync();
      return;
    }
    try {
      this.handle(read.frame);
    } catch {
      // An update that does not apply leaves this copy behind the service's: exchange state vectors again.
      this.resync();
    }
  }

  private resync(): void {
    if (this.isBoard) return;
    if (this.seededValue || !this.waitingForSeed)
      this.send({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(this.doc)) });
  }

  private handle(frame: ServerFrame): void {
    switch (frame.type) {
      case "ready":
        return this.ready(frame);
      case "page:sync-step-1": {
        const update = Y.encodeStateAsUpdate(this.doc, fromBase64(frame.stateVector));
        this.send({ type: "page:sync-step-2", update: toBase64(update) });
        this.markSynced();
        this.sendUnsent();
        if (this.seedCompleteWaiting && this.send({ type: "page:seed-complete" })) this.seedCompleteWaiting = false;
        return;
      }
      case "page:sync-step-2":
      case "page:update":
        Y.applyUpdate(this.doc, fromBase64(frame.update), this);
        this.emit("presence", this.getPresence());
        return;
      case "page:ack":
        this.pending.delete(frame.updateId);
        if (this.seededValue) this.persistQueue();
        if (this.pendingCount === 0 && this.statusValue !== "offline") this.setStatus("saved");
        else this.publishStatus();
        return;
      case "page:seed-allowed":
        this.emit("seedAllowed", undefined);
        return;
      case "page:seed-complete":
        return this.seedCompleted();
      case "board:catchup":
        return this.boardCatchup(frame);
      case "board:ops":
        this.raiseLastSeq(frame.lastSeq);
        this.emit("boardOps", { ops: frame.ops, seq: frame.seq, actorId: frame.actorId, replay: false });
        return;
      case "board:ack":
        return this.boardAck(frame);
      case "board:snapshot-ack":
        this.lastSeqValue = frame.lastSeq;
        this.snapshotSeqValue = frame.snapshotSeq;
        return;
      case "board:stale":
        this.lastErrorValue = translate(BOARD_STALE);
        this.emit("boardStale", { lastSeq: frame.lastSeq, snapshotSeq: frame.snapshotSeq });
        this.setStatus("error");
        return;
      case "awareness":
        applyAwarenessUpdate(this.awareness, fromBase64(frame.update), this);
        return;
      case "presence:leave":
        removeAwarenessStates(this.awareness, [frame.clientId], this);
        return;
      case "pong":
        this.lastPong = Date.now();
        return;
      case "error":
        return this.serviceError(frame);
    }
  }

  private ready(frame: Extract<ServerFrame, { type: "ready" }>): void {
    this.lastErrorValue = null;
    if (frame.generation !== this.generation) {
      this.dropPending();
      this.generation = frame.generation;
      // The board shown is of the old lineage: the next catch-up cannot apply to it.
      if (this.isBoard) this.boardLineageChanged = true;
    }
    this.lastSeqValue = frame.lastSeq;
    if (frame.snapshotSeq !== undefined) this.snapshotSeqValue = frame.snapshotSeq;
    this.seededValue = frame.seeded;
    this.selfUserId = frame.self.userId;
    this.setStatus("syncing");
    this.sendAwarenessNow();
    if (this.isBoard) {
      // The service follows with a catch-up, which marks the board synced.
      this.emit("presence", this.getPresence());
      return;
    }
    if (!frame.seeded && !frame.canSeed) {
      this.waitingForSeed = true;
      if (this.claimedSeed && !this.seedAcknowledged) this.enterSeedConflict();
    } else if (!this.seedConflictValue) {
      this.send({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(this.doc)) });
    }
    this.emit("presence", this.getPresence());
    if (frame.seeded) this.emit("seeded", undefined);
    if (frame.canSeed) this.emit("seedAllowed", undefined);
  }

  private markSynced(): void {
    this.syncedValue = true;
    if (this.seededValue) this.documentReadyValue = true;
    if (this.statusValue === "connecting" || this.statusValue === "syncing" || this.statusValue === "offline") {
      this.setStatus(this.pendingCount > 0 ? "saving" : "saved");
    } else {
      this.publishStatus();
    }
  }

  private seedCompleted(): void {
    this.seededValue = true;
    if (this.claimedSeed) this.seedAcknowledged = true;
    this.persistQueue();
    if (this.waitingForSeed && !this.seedConflictValue) {
      this.waitingForSeed = false;
      this.send({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(this.doc)) });
    } else {
      this.documentReadyValue = true;
    }
    this.emit("seeded", undefined);
    this.publishStatus();
  }

  private serviceError(frame: Extract<ServerFrame, { type: "error" }>): void {
    const event: ErrorEvent = { code: frame.code, message: frame.message, fatal: frame.fatal === true };
    if (frame.code === "STALE_OWNER") {
      const ownerUrl = frame.details?.ownerUrl;
      if (typeof ownerUrl === "string") this.adoptOwner(ownerUrl);
      this.emit("error", { ...event, fatal: false });
      this.setStatus("offline");
      return;
    }
    if (frame.code === "GENERATION_CHANGED") {
      this.dropPending();
      this.emit("error", { ...event, fatal: false });
      this.setStatus("offline");
      return;
    }
    if (!event.fatal) {
      this.emit("error", event);
      return;
    }
    this.lastErrorValue = frame.message;
    this.setStatus("error");
    this.emit("error", event);
  }

  // Local changes and the queue

  private readonly onDocUpdate = (update: Uint8Array, origin: unknown): void => {
    if (origin === this || origin === BOOTSTRAP || origin === STORAGE) return;
    this.queued.push(update);
    if (this.socket?.readyState === WebSocket.OPEN && this.statusValue !== "offline") this.setStatus("saving");
    else this.publishStatus();
    this.flushTimer ??= setTimeout(() => this.flush(), FLUSH_MS);
  };

  /** Sends what changed locally as one update. */
  flush(): void {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.flushTimer = null;
    if (this.disposed || this.queued.length === 0) return;
    const merged = this.queued.length === 1 ? this.queued[0]! : Y.mergeUpdates(this.queued);
    this.queued = [];
    const updateId = newUuid();
    this.pending.set(updateId, { bytes: merged, sent: false });
    if (this.seededValue) this.persistQueue();
    if (this.connected()) this.setStatus("saving");
    this.sendUnsent();
  }

  private connected(): boolean {
    return this.socket?.readyState === WebSocket.OPEN && this.statusValue !== "offline";
  }

  private sendUnsent(): void {
    if (!this.syncedValue) return;
    for (const [updateId, entry] of this.pending) {
      if (entry.sent) continue;
      if (this.send({ type: "page:update", updateId, update: toBase64(entry.bytes) })) entry.sent = true;
    }
  }

  private get queueKey(): string {
    return pageQueueKey(this.options.workspaceId, this.options.documentId, this.generation, this.options.user.id);
  }

  private persistQueue(): void {
    const before = this.pending.size;
    compactQueue(this.pending, newUuid);
    const text = storedQueueText(this.pending);
    try {
      if (text === null) this.storage?.removeItem(this.queueKey);
      else this.storage?.setItem(this.queueKey, text);
    } catch {
      // The queue stays in memory.
    }
    // A merged queue goes out at once: its parts may have been sent, but not as this update.
    if (this.pending.size < before) this.sendUnsent();
  }

  private loadQueue(): void {
    let text: string | null = null;
    try {
      text = this.storage?.getItem(this.queueKey) ?? null;
    } catch {
      text = null;
    }
    for (const entry of readStoredQueue(text)) {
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
    this.boardPending.clear();
    this.persistBoardQueue();
    try {
      this.storage?.removeItem(this.queueKey);
    } catch {
      // Nothing stored to clear.
    }
  }

  /** The page's lineage changed: what was not confirmed cannot go to the new one; the host keeps a copy. */
  private dropPending(): void {
    const count = this.pendingCount;
    this.clearQueue();
    if (count > 0) this.emit("unsentDropped", { count });
  }

  // Seeding

  private applyBootstrap(page: NonNullable<CollaborationTicket["page"]>): void {
    this.bootstrapApplied = true;
    if (!page.seeded) {
      this.clearQueue();
      this.seededValue = false;
      this.documentReadyValue = false;
      this.emit("bootstrap", undefined);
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
    this.emit("bootstrap", undefined);
  }

  private reconcileSeed(ticket: CollaborationTicket): void {
    if (ticket.page?.seeded === true && this.claimedSeed && !this.seedAcknowledged && !this.seedConflictValue)
      this.enterSeedConflict();
  }

  private enterSeedConflict(): void {
    this.seedConflictValue = true;
    this.clearQueue();
    this.emit("seedConflict", undefined);
    this.publishStatus();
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
    if (this.syncedValue) this.send({ type: "page:seed-complete" });
    else this.seedCompleteWaiting = true;
  }

  // Presence

  private userState() {
    return { id: this.options.user.id, name: this.options.user.name, color: presenceColour(this.options.user.id) };
  }

  setActive(active: boolean): void {
    if (this.disposed) return;
    this.awareness.setLocalState(active ? { user: this.userState() } : null);
  }

  private readonly onAwarenessChange = (_change: unknown, origin: unknown): void => {
    this.emit("presence", this.getPresence());
    // Sending this client's state when others change lets a newcomer see who is already here.
    if (origin !== this || this.socket !== null) this.scheduleAwareness();
  };

  /** The library renews this client's state every 15 s; the renewal goes out like a change. */
  private readonly onAwarenessUpdate = (
    change: { added: number[]; updated: number[]; removed: number[] },
    origin: unknown,
  ): void => {
    const mine = [...change.added, ...change.updated, ...change.removed].includes(this.doc.clientID);
    if (origin === "local" && mine) this.scheduleAwareness();
  };

  private scheduleAwareness(): void {
    this.awarenessTimer ??= setTimeout(() => {
      this.awarenessTimer = null;
      this.sendAwarenessNow();
    }, AWARENESS_MS);
  }

  private sendAwarenessNow(): void {
    if (this.awarenessTimer !== null) clearTimeout(this.awarenessTimer);
    this.awarenessTimer = null;
    if (this.disposed) return;
    this.send({ type: "awareness", update: toBase64(encodeAwarenessUpdate(this.awareness, [this.doc.clientID])) });
  }

  // Boards

  private get boardKey(): string {
    return boardQueueKey(this.options.workspaceId, this.options.documentId, this.generation, this.options.user.id);
  }

  private loadBoardQueue(): void {
    let text: string | null = null;
    try {
      text = this.storage?.getItem(this.boardKey) ?? null;
    } catch {
      text = null;
    }
    this.boardPending = readStoredBoardQueue(text);
  }

  private persistBoardQueue(): void {
    if (!this.isBoard) return;
    const text = storedBoardQueueText(this.boardPending);
    try {
      if (text === null) this.storage?.removeItem(this.boardKey);
      else this.storage?.setItem(this.boardKey, text);
    } catch {
      // The queue stays in memory.
    }
  }

  private raiseLastSeq(lastSeq: number): void {
    this.lastSeqValue = Math.max(this.lastSeqValue ?? 0, lastSeq);
  }

  /** Sends one batch of board operations; it stays pending (and stored) until acknowledged. */
  sendBoardOps(messageId: string, ops: readonly unknown[]): void {
    if (this.disposed || ops.length === 0) return;
    this.boardPending.set(messageId, { ops: [...ops], needsReplay: false });
    try {
      this.persistBoardQueue();
    } catch {
      // Operations that cannot be written out can be neither kept nor sent: saying so beats "saving" for ever.
      this.boardPending.delete(messageId);
      this.lastErrorValue = translate(BOARD_UNSENDABLE);
      this.setStatus("error");
      return;
    }
    if (this.connected()) this.setStatus("saving");
    if (this.syncedValue) this.send({ type: "board:ops", messageId, ops });
    this.publishStatus();
  }

  sendBoardSnapshot(messageId: string, throughSeq: number, data: string): void {
    if (this.disposed) return;
    this.send({ type: "board:snapshot", messageId, throughSeq, data });
  }

  /** This client's cursor and selection for the others; the selection is copied, at most 500 ids. */
  updateBoardPresence(state: BoardPresenceState): void {
    if (this.disposed || this.awareness.getLocalState() === null) return;
    const board: Record<string, unknown> = {};
    if (state.cursor !== undefined) board.cursor = state.cursor === null ? null : { x: state.cursor.x, y: state.cursor.y };
    if (state.selection !== undefined) board.selection = state.selection.slice(0, BOARD_SELECTION_MAX);
    if (state.viewport !== undefined) board.viewport = { ...state.viewport };
    if (state.editingId !== undefined) board.editingId = state.editingId;
    this.awareness.setLocalStateField("board", board);
  }

  private boardCatchup(frame: Extract<ServerFrame, { type: "board:catchup" }>): void {
    this.lastSeqValue = frame.lastSeq;
    this.snapshotSeqValue = frame.snapshotSeq;
    if (this.boardLineageChanged) {
      this.boardLineageChanged = false;
      this.lastErrorValue = translate(BOARD_STALE);
      this.emit("boardStale", { lastSeq: frame.lastSeq, snapshotSeq: frame.snapshotSeq });
      this.setStatus("error");
      return;
    }
    this.emit("boardCatchup", { updates: frame.updates, lastSeq: frame.lastSeq });
    for (const batch of this.boardPending.values()) batch.needsReplay = true;
    this.persistBoardQueue();
    this.markSynced();
    if (this.boardPending.size > 0) this.setStatus("saving");
    for (const [messageId, batch] of this.boardPending) this.send({ type: "board:ops", messageId, ops: batch.ops });
  }

  private boardAck(frame: Extract<ServerFrame, { type: "board:ack" }>): void {
    const batch = this.boardPending.get(frame.messageId);
    this.boardPending.delete(frame.messageId);
    this.persistBoardQueue();
    this.raiseLastSeq(frame.lastSeq);
    this.emit("boardAck", { messageId: frame.messageId, seq: frame.seq, lastSeq: frame.lastSeq, duplicate: frame.duplicate });
    if (batch !== undefined && !frame.duplicate && batch.needsReplay) {
      this.emit("boardOps", { ops: batch.ops, seq: frame.seq, actorId: this.selfUserId ?? this.options.user.id, replay: true });
      for (const other of this.boardPending.values()) other.needsReplay = true;
    }
    if (this.pendingCount === 0 && this.statusValue !== "offline") this.setStatus("saved");
    else this.publishStatus();
  }

  // Waiting

  /** Resolves once everything local is confirmed by the service. */
  waitForIdle(timeoutMs = 10_000): Promise<void> {
    this.flush();
    const idle = () => this.pendingCount === 0 && this.statusValue === "saved";
    if (idle()) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const finish = (error: Error | null) => {
        clearInterval(poll);
        clearTimeout(timeout);
        off();
        if (error === null) resolve();
        else reject(error);
      };
      const check = () => {
        if (idle()) finish(null);
        else if (this.disposed || this.statusValue === "error" || this.statusValue === "revoked") {
          finish(new Error(this.lastErrorValue ?? translate(IDLE_FAILED)));
        }
      };
      const poll = setInterval(check, IDLE_POLL_MS);
      const timeout = setTimeout(() => finish(new Error(translate(IDLE_TIMEOUT))), timeoutMs);
      const off = this.on("status", check);
    });
  }
}
