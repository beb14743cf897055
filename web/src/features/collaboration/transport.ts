import { acceptedOwnerUrl } from "./address";
import {
  COLLABORATION_CLOSE_CODES as CLOSE,
  COLLABORATION_ERROR_CODES as ERRORS,
  COLLABORATION_PROTOCOL_VERSION,
  COLLABORATION_VERSION_MISMATCH,
  Emitter,
  encodeFrame,
  fitsFrame,
  frameRoom,
  isApiRequestError,
  randomUuid,
  readServerFrame,
  translate,
  type CollaborationClientMessage,
  type CollaborationMode,
  type CollaborationStatus,
  type CollaborationTicket,
  type ErrorEvent,
  type ProtocolPart,
  type RoomLink,
  type ServerFrame,
  type StatusEvent,
} from "./outside";
import type { RoomKind } from "./room-key";
import { Heartbeat } from "./heartbeat";
import { untilIdle } from "./idle";
import { reconnectDelay } from "./timing";

/*
 * One document's connection to the collaboration service: a ticket per attempt, the socket of JSON frames,
 * the hello, the heartbeat, reconnection with backoff, the close codes and the status every part of the
 * room reports through. What the frames mean is the presence's and the protocol's (the page's and the board's
 * live beside the frames, in the contract).
 */

export interface TransportOptions {
  kind: RoomKind;
  mode: CollaborationMode;
  generation: number;
  /** The socket address before any owner named another. */
  address: string;
  apiBase: string;
  windowOrigin: string;
  requestTicket(input: { mode: CollaborationMode; includePageState: boolean }): Promise<CollaborationTicket>;
  openSocket?: (address: string) => WebSocket;
}

/** What the presence does with the connection's moments and its frames. */
export interface PresencePart {
  readonly clientId: number;
  ready(selfUserId: string): void;
  receive(frame: ServerFrame<"awareness"> | ServerFrame<"presence:leave">): void;
  closed(): void;
}

const OPEN_FAILED = "Não foi possível abrir a colaboração.";
const OPEN = 1;

export class RealtimeTransport implements RoomLink {
  readonly events = new Emitter<{ status: StatusEvent; error: ErrorEvent }>();
  private readonly openSocket: (address: string) => WebSocket;
  private address: string;
  private generationValue: number;
  private socket: WebSocket | null = null;
  private opening = false;
  private statusValue: CollaborationStatus = "idle";
  private lastErrorValue: string | null = null;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private attempts = 0;
  private readonly heartbeat = new Heartbeat(
    () => this.send({ type: "ping" }),
    () => this.socket?.close(CLOSE.again, translate("Sem resposta")),
  );
  private disposed = false;
  private protocol: ProtocolPart | null = null;
  private presence: PresencePart | null = null;

  constructor(private readonly options: TransportOptions) {
    this.address = options.address;
    this.generationValue = options.generation;
    this.openSocket = options.openSocket ?? ((address) => new WebSocket(address));
  }

  /** The parts that read the frames; given once, before connecting. */
  bind(presence: PresencePart, protocol: ProtocolPart): void {
    this.presence = presence;
    this.protocol = protocol;
  }

  get kind(): RoomKind {
    return this.options.kind;
  }
  get status(): CollaborationStatus {
    return this.statusValue;
  }
  get lastError(): string | null {
    return this.lastErrorValue;
  }
  get generation(): number {
    return this.generationValue;
  }
  get destroyed(): boolean {
    return this.disposed;
  }
  get hasSocket(): boolean {
    return this.socket !== null;
  }
  get pendingCount(): number {
    return this.protocol?.pendingCount ?? 0;
  }

  /** The socket is open and the connection not given up. */
  connected(): boolean {
    return this.socket?.readyState === OPEN && this.statusValue !== "offline";
  }

  setStatus(status: CollaborationStatus, error: string | null = this.lastErrorValue): void {
    this.statusValue = status;
    this.lastErrorValue = error;
    this.publishStatus();
  }

  publishStatus(): void {
    this.events.emit("status", { status: this.statusValue, pending: this.pendingCount, error: this.lastErrorValue });
  }

  /** Sends one frame; false when no socket is open, or when the frame is more than the service reads. */
  send(frame: CollaborationClientMessage): boolean {
    const socket = this.socket;
    if (socket === null || socket.readyState !== OPEN) return false;
    const text = encodeFrame(frame);
    if (!fitsFrame(text)) return false;
    try {
      socket.send(text);
      return true;
    } catch {
      return false;
    }
  }

  /** Stops the connection in error with `message`: what this client holds can no longer reach the room. */
  fail(message: string): void {
    this.clearReconnect();
    this.setStatus("error", message);
    const socket = this.socket;
    if (socket === null) return;
    this.socket = null;
    this.heartbeat.stop();
    this.presence?.closed();
    this.protocol?.closed();
    socket.close(CLOSE.closed, "Encerrado");
  }

  connect(): void {
    if (this.disposed || this.socket !== null || this.opening) return;
    this.setStatus("connecting", null);
    this.opening = true;
    void this.open().finally(() => (this.opening = false));
  }

  retry(): void {
    if (this.disposed) return;
    this.clearReconnect();
    const socket = this.socket;
    this.socket = null;
    this.heartbeat.stop();
    socket?.close(CLOSE.again, translate("Nova tentativa"));
    this.attempts = 0;
    this.connect();
  }

  dispose(): void {
    if (this.disposed) return;
    this.protocol?.flush();
    this.disposed = true;
    this.clearReconnect();
    this.heartbeat.stop();
    const socket = this.socket;
    this.socket = null;
    socket?.close(CLOSE.closed, "Encerrado");
    this.events.clear();
  }

  /** Resolves once everything local is confirmed by the service. */
  waitForIdle(timeoutMs = 10_000): Promise<void> {
    this.protocol?.flush();
    return untilIdle(this, timeoutMs);
  }

  private async open(): Promise<void> {
    const protocol = this.protocol!;
    let ticket: CollaborationTicket;
    try {
      ticket = await this.options.requestTicket({ mode: this.options.mode, includePageState: protocol.includePageState() });
    } catch (error) {
      if (!this.disposed) this.ticketFailed(error);
      return;
    }
    if (this.disposed || this.socket !== null) return;
    protocol.ticketed(ticket);
    if (ticket.ownerUrl !== undefined) this.adoptOwner(ticket.ownerUrl);
    let socket: WebSocket;
    try {
      socket = this.openSocket(this.address);
    } catch (error) {
      this.setStatus("error", error instanceof Error && error.message !== "" ? error.message : translate(OPEN_FAILED));
      this.scheduleReconnect();
      return;
    }
    this.socket = socket;
    socket.onopen = () => {
      if (this.socket !== socket) return;
      this.lastErrorValue = null;
      this.attempts = 0;
      const { lastSeq } = protocol.opened();
      this.send({
        type: "hello",
        ticket: ticket.ticket,
        clientId: randomUuid(),
        awarenessClientId: this.presence!.clientId,
        protocolVersion: COLLABORATION_PROTOCOL_VERSION,
        ...(lastSeq === undefined ? {} : { lastSeq }),
      });
      this.heartbeat.start();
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
    const message = error instanceof Error && error.message !== "" ? error.message : translate(OPEN_FAILED);
    if (status === 403) return this.setStatus("revoked", message);
    this.setStatus("error", message);
    if (status !== 404) this.scheduleReconnect();
  }

  private adoptOwner(candidate: string): void {
    const accepted = acceptedOwnerUrl(candidate, this.options.apiBase, this.options.windowOrigin);
    if (accepted !== null && accepted !== this.address) this.address = accepted;
  }

  private closed(code: number): void {
    this.socket = null;
    this.heartbeat.stop();
    this.presence?.closed();
    this.protocol?.closed();
    if (code === CLOSE.revoked) return this.setStatus("revoked");
    if (code === CLOSE.protocolVersion) return this.setStatus("error", translate(COLLABORATION_VERSION_MISMATCH));
    if (code === CLOSE.tooMany || code === CLOSE.conflict) return this.setStatus("error");
    if (code === CLOSE.generationChanged) this.setStatus("offline", null);
    else if (this.statusValue === "error" || this.statusValue === "revoked") return;
    else this.setStatus("offline");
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

  private receive(data: unknown): void {
    const read = readServerFrame(data);
    if (read.kind === "ignored") return;
    // Board frames mean nothing to a page; a page's exchange means nothing to a board.
    const room = frameRoom(read.kind === "frame" ? read.frame.type : read.type);
    if (room !== null && room !== this.kind) return;
    if (read.kind === "malformed") {
      if (room === this.kind) this.protocol!.malformed();
      return;
    }
    const frame = read.frame;
    switch (frame.type) {
      case "ready":
        return this.ready(frame);
      case "pong":
        return this.heartbeat.pong();
      case "error":
        return this.serviceError(frame);
      case "awareness":
      case "presence:leave":
        return this.presence!.receive(frame);
      default:
        try {
          this.protocol!.receive(frame);
        } catch {
          // A frame that does not apply leaves this copy behind the service's: the protocol asks again.
          this.protocol!.malformed();
        }
    }
  }

  private ready(frame: ServerFrame<"ready">): void {
    const lineageChanged = frame.generation !== this.generationValue;
    if (lineageChanged) {
      this.protocol!.lineageChanged();
      this.generationValue = frame.generation;
    }
    this.setStatus("syncing", null);
    this.presence!.ready(frame.self.userId);
    this.protocol!.ready(frame, lineageChanged);
  }

  private serviceError(frame: ServerFrame<"error">): void {
    // This client's frames are not the service's: said in the interface's language (the close that follows
    // stops reconnecting).
    const message = frame.code === ERRORS.protocolVersion ? translate(COLLABORATION_VERSION_MISMATCH) : frame.message;
    const event: ErrorEvent = { code: frame.code, message, fatal: frame.fatal === true };
    if (frame.code === ERRORS.staleOwner) {
      const ownerUrl = frame.details?.ownerUrl;
      if (typeof ownerUrl === "string") this.adoptOwner(ownerUrl);
    } else if (frame.code === ERRORS.generationChanged) {
      this.protocol!.lineageChanged();
    }
    if (frame.code === ERRORS.staleOwner || frame.code === ERRORS.generationChanged) {
      this.events.emit("error", { ...event, fatal: false });
      this.setStatus("offline");
      return;
    }
    if (!event.fatal) return this.events.emit("error", event);
    this.setStatus("error", message);
    this.events.emit("error", event);
  }
}
