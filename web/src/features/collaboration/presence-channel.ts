import { Awareness, applyAwarenessUpdate, encodeAwarenessUpdate, removeAwarenessStates } from "y-protocols/awareness";
import type * as Y from "yjs";
import { Emitter, fromBase64, toBase64, type ServerFrame } from "./outside";
import { BOARD_SELECTION_MAX, participantsFrom, presenceColour, type PresenceParticipant } from "./presence";
import { AWARENESS_MS } from "./timing";
import type { PresencePart, RealtimeTransport } from "./transport";

/** What this client shows of itself on a board. */
export interface BoardPresenceState {
  cursor?: { x: number; y: number } | null;
  selection?: readonly string[];
  viewport?: { x: number; y: number; zoom: number };
  editingId?: string | null;
}

/** Which clients' states an awareness change added, updated or removed. */
interface AwarenessChange {
  added: number[];
  updated: number[];
  removed: number[];
}

const concernsOthers = (change: AwarenessChange, self: number): boolean =>
  [change.added, change.updated, change.removed].some((clients) => clients.some((client) => client !== self));

/**
 * The awareness as the editor's carets of the others hear it: changes of this client's own state, which draw
 * no caret, are not told. The caret moves with every key, and each change told has the editor draw again.
 * Alone in the document, this client has no state to publish a caret in: working out where the caret is in
 * the shared document's terms walks the document twice a key, for nobody to see. Someone arriving is a change
 * told, and the editor publishes the caret then.
 */
export function othersAwareness(awareness: Awareness): Awareness {
  type Listener = (change: AwarenessChange, origin: unknown) => void;
  const told = new Map<Listener, Listener>();
  const view = Object.create(awareness) as Awareness;
  view.getLocalState = () => (awareness.getStates().size > 1 ? awareness.getLocalState() : null);
  view.on = (name: string, listener: Listener) => {
    if (name !== "change") return awareness.on(name, listener);
    const filtered: Listener = (change, origin) => {
      if (concernsOthers(change, awareness.clientID)) listener(change, origin);
    };
    told.set(listener, filtered);
    awareness.on(name, filtered);
  };
  view.off = (name: string, listener: Listener) => {
    const filtered = name === "change" ? told.get(listener) : undefined;
    told.delete(listener);
    awareness.off(name, filtered ?? listener);
  };
  return view;
}

/**
 * Who is in the document, as y-protocols awareness keeps it: this client's state goes out 50 ms after it
 * changed (and whenever someone else's did, so a newcomer sees who is already here); the others' come in
 * and leave with the connection.
 */
export class PresenceChannel implements PresencePart {
  readonly awareness: Awareness;
  /** The awareness for the editor's carets of the others (see `othersAwareness`). */
  readonly caretAwareness: Awareness;
  readonly events = new Emitter<{ presence: PresenceParticipant[] }>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private selfUserIdValue: string | null = null;

  constructor(
    private readonly doc: Y.Doc,
    private readonly user: { id: string; name: string },
    private readonly transport: RealtimeTransport,
  ) {
    this.awareness = new Awareness(doc);
    this.caretAwareness = othersAwareness(this.awareness);
    this.awareness.on("change", this.onChange);
    this.awareness.on("update", this.onUpdate);
    this.awareness.setLocalState({ user: this.userState() });
  }

  /** This user's id as the service knows it, from the last exchange. */
  get selfUserId(): string | null {
    return this.selfUserIdValue;
  }

  get clientId(): number {
    return this.doc.clientID;
  }

  participants(): PresenceParticipant[] {
    return participantsFrom(this.awareness.getStates(), this.doc.clientID, this.selfUserIdValue);
  }

  ready(selfUserId: string): void {
    this.selfUserIdValue = selfUserId;
    this.sendNow();
    this.publish();
  }

  receive(frame: ServerFrame<"awareness"> | ServerFrame<"presence:leave">): void {
    if (frame.type === "awareness") applyAwarenessUpdate(this.awareness, fromBase64(frame.update), this);
    else removeAwarenessStates(this.awareness, [frame.clientId], this);
  }

  /** The others' carets and names leave with the connection; they come back with the next exchange. */
  closed(): void {
    const others = [...this.awareness.getStates().keys()].filter((id) => id !== this.doc.clientID);
    if (others.length > 0) removeAwarenessStates(this.awareness, others, this);
  }

  /** Inactive, this client's state is cleared: the others see the user leave. */
  setActive(active: boolean): void {
    this.awareness.setLocalState(active ? { user: this.userState() } : null);
  }

  /** This client's cursor and selection for the others; the selection is copied, at most 500 ids. */
  updateBoard(state: BoardPresenceState): void {
    if (this.awareness.getLocalState() === null) return;
    const board: Record<string, unknown> = {};
    if (state.cursor !== undefined) board.cursor = state.cursor === null ? null : { x: state.cursor.x, y: state.cursor.y };
    if (state.selection !== undefined) board.selection = state.selection.slice(0, BOARD_SELECTION_MAX);
    if (state.viewport !== undefined) board.viewport = { ...state.viewport };
    if (state.editingId !== undefined) board.editingId = state.editingId;
    this.awareness.setLocalStateField("board", board);
  }

  dispose(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.events.clear();
    this.awareness.destroy();
  }

  private userState() {
    return { id: this.user.id, name: this.user.name, color: presenceColour(this.user.id) };
  }

  private publish(): void {
    this.events.emit("presence", this.participants());
  }

  /** Only the others are participants: this client's own state (its caret, moving with every key) changes none. */
  private readonly onChange = (change: AwarenessChange, origin: unknown): void => {
    if (concernsOthers(change, this.doc.clientID)) this.publish();
    if (origin !== this || this.transport.hasSocket) this.schedule();
  };

  /** The library renews this client's state every 15 s; the renewal goes out like a change. */
  private readonly onUpdate = (change: { added: number[]; updated: number[]; removed: number[] }, origin: unknown): void => {
    const mine = [...change.added, ...change.updated, ...change.removed].includes(this.doc.clientID);
    if (origin === "local" && mine) this.schedule();
  };

  private schedule(): void {
    if (this.transport.destroyed) return;
    this.timer ??= setTimeout(() => {
      this.timer = null;
      this.sendNow();
    }, AWARENESS_MS);
  }

  private sendNow(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    if (this.transport.destroyed) return;
    this.transport.send({ type: "awareness", update: toBase64(encodeAwarenessUpdate(this.awareness, [this.doc.clientID])) });
  }
}
