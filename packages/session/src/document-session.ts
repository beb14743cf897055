/*
 * An open document, whatever its kind: it loads, keeps what is typed as unsaved work (and, where the kind keeps
 * one, as a draft in this browser), and either saves it against the revision the service last answered or
 * sends it as operations through a shared room. A kind brings its service, its content, its drafts and its
 * room as adapters; the rules of saving live here once.
 *
 * Saving: a change waits for a pause (and, where the kind bounds it, no longer than its longest wait while
 * changes keep coming), saving at once asks for it now, one write is in flight at a time with at
 * most one more asked for behind it, and each write names the revision the previous one answered. A write
 * refused as based on an old revision stops saving until the stored document is read again; any other refusal
 * leaves the work unsaved for the next change or request to send.
 */

/** Where the document is: being read, edited here and saved by revision, or synced through a room. */
export type DocumentPhase = "loading" | "local" | "live";

/** What became of the work typed here. */
export type SaveStage = "clean" | "unsaved" | "saving" | "error" | "conflict";

export interface DocumentSnapshot {
  phase: DocumentPhase;
  save: SaveStage;
  /** The last refused write or read; null once one succeeds. */
  error: unknown;
  /** The revision the service last answered. */
  revision: number;
  /** Operations sent through the room that the service has not confirmed yet. */
  unconfirmed: number;
}

export interface StoredDocument<C> {
  content: C;
  revision: number;
}

/** The service the document is written to; `A` is its answer to a write. */
export interface DocumentService<C, A extends { revision: number } = { revision: number }> {
  /** Writes `content` as the revision after `baseRevision`; answers the new revision. */
  write(baseRevision: number, content: C): Promise<A>;
  /** Whether a refused write was refused because the stored document moved on. */
  isConflict(error: unknown): boolean;
}

/** Where the content being edited lives (an editor, a text), and how two of it compare. */
export interface DocumentContent<C> {
  /** Takes the content for a write: once per write asked for, whether or not it can go out. */
  read(): C;
  same(a: C, b: C): boolean;
  /**
   * Whether reading takes the whole document (a long page): it is then read only for a write, and a change
   * since a write is known by the changes counted, not by reading again.
   */
  costly?: boolean;
}

export interface DocumentDraft<C> {
  content: C;
  baseRevision: number;
}

/** This browser's copy of what the service has not confirmed. */
export interface DraftStore<C> {
  read(): DocumentDraft<C> | null;
  write(draft: DocumentDraft<C>): void;
  remove(): void;
}

/** A shared room the document's operations go through. */
export interface DocumentRoom<Op> {
  /** Sends the operations not confirmed yet, built on `version`. */
  send(version: number, ops: readonly Op[]): void;
  leave(): void;
}

export interface DocumentSessionAdapters<C, A extends { revision: number } = { revision: number }> {
  service: DocumentService<C, A>;
  content: DocumentContent<C>;
  drafts?: DraftStore<C>;
  /** Read when it matters, so a change of permission is seen at once. */
  canWrite(): boolean;
  /** The pause after the last change before its write; 0 writes each change at once. */
  pauseMs: number;
  /** The longest the first change not yet taken for a write waits while more keep coming; unbounded when absent. */
  longestPauseMs?: number;
  /**
   * A write of `sent` was answered; `unsaved` tells whether the content changed since it was taken, `queued`
   * whether a newer one goes out at once.
   */
  saved?(answer: A, sent: C, unsaved: boolean, queued: boolean): void;
  /** A write of `sent` was refused. */
  refused?(error: unknown, conflict: boolean, sent: C): void;
}

/** The rebase of a kind whose operations need none: the service orders ours after the others', as they are. */
export const keepOnTop = <Op>(local: readonly Op[]): Op[] => [...local];

/** A message of operations sent through a room whose service acknowledges each message by its id. */
export interface SentMessage<Op> {
  readonly ops: readonly Op[];
  /** Sent before the room last caught up: its acknowledgement has to show its operations as well. */
  replay: boolean;
  /** Kept in this browser from an earlier visit rather than sent by this one. */
  readonly restored: boolean;
}

/**
 * The operations the service has not confirmed, and the version they build on: those recorded and not yet
 * sent as a message, and the messages sent and not yet acknowledged. Remote operations received before ours
 * were confirmed move ours over them with the kind's `rebase`.
 */
export class OperationLedger<Op> {
  /** Recorded, in order; a withdrawn one leaves a hole so the positions a kind keeps stay valid until taken. */
  private unconfirmed: (Op | undefined)[] = [];
  private readonly sent = new Map<string, SentMessage<Op>>();

  constructor(
    private confirmedVersion: number,
    private readonly rebase: (local: readonly Op[], remote: readonly Op[]) => Op[],
  ) {}

  get version(): number {
    return this.confirmedVersion;
  }

  /** Every operation not confirmed: the messages sent, then those recorded since. */
  get pending(): readonly Op[] {
    const recorded = this.recorded;
    return this.sent.size === 0 ? recorded : [...this.messageOps(false), ...recorded];
  }

  /** This visit's operations not confirmed, in order: its messages sent, then those recorded since. */
  get pendingHere(): Op[] {
    return [...this.messageOps(true), ...this.recorded];
  }

  /** The operations recorded and not yet sent as a message, in order. */
  get recorded(): Op[] {
    return this.unconfirmed.filter((op): op is Op => op !== undefined);
  }

  record(ops: readonly Op[]): void {
    this.unconfirmed.push(...ops);
  }

  /** How many positions the recorded operations take, holes included: the position the next one gets. */
  get recordedLength(): number {
    return this.unconfirmed.length;
  }

  recordedAt(at: number): Op | undefined {
    return this.unconfirmed[at];
  }

  /** Replaces the recorded operation at `at` (one merged with a later change). */
  amend(at: number, op: Op): void {
    this.unconfirmed[at] = op;
  }

  /** Withdraws the recorded operation at `at` (a later one stands for it). */
  withdraw(at: number): void {
    delete this.unconfirmed[at];
  }

  /** Takes the recorded operations, in order, to be sent. */
  take(): Op[] {
    const taken = this.recorded;
    this.unconfirmed = [];
    return taken;
  }

  /**
   * What the service applied after our version, in its order: `remote` operations of others, then `confirmed`
   * of ours (the first unconfirmed ones, in the order they were sent).
   */
  receive(remote: readonly Op[], confirmed: number): void {
    const recorded = this.recorded;
    const own = Math.min(confirmed, recorded.length);
    this.confirmedVersion += remote.length + own;
    const mine = recorded.slice(own);
    this.unconfirmed = remote.length > 0 && mine.length > 0 ? this.rebase(mine, remote) : mine;
  }

  /** The messages sent and not acknowledged, in the order they were sent. */
  get messages(): ReadonlyMap<string, SentMessage<Op>> {
    return this.sent;
  }

  /** A message of `ops` went out; `restored` when it is one an earlier visit sent, kept in this browser. */
  sentMessage(messageId: string, ops: readonly Op[], restored = false): void {
    this.sent.set(messageId, { ops: [...ops], replay: restored, restored });
  }

  /** The service acknowledged a message: answers it when it was pending. */
  acknowledge(messageId: string): SentMessage<Op> | undefined {
    const message = this.sent.get(messageId);
    this.sent.delete(messageId);
    return message;
  }

  /** A message that could not be kept is given up. */
  forget(messageId: string): void {
    this.sent.delete(messageId);
  }

  /** Whether a message this visit sent waits for its acknowledgement. */
  get sentHere(): boolean {
    for (const message of this.sent.values()) if (!message.restored) return true;
    return false;
  }

  /** Every pending message is of a document the service no longer has: none will be acknowledged. */
  forgetMessages(): void {
    this.sent.clear();
  }

  /** The room caught up: every message pending is sent again, and its acknowledgement has to show it. */
  replayAll(): void {
    for (const message of this.sent.values()) message.replay = true;
  }

  private messageOps(hereOnly: boolean): Op[] {
    const ops: Op[] = [];
    for (const message of this.sent.values()) if (!hereOnly || !message.restored) ops.push(...message.ops);
    return ops;
  }
}

export class DocumentSession<C, Op = never, A extends { revision: number } = { revision: number }> {
  private snapshot: DocumentSnapshot = { phase: "loading", save: "clean", error: null, revision: 0, unconfirmed: 0 };
  private readonly watchers = new Set<() => void>();
  private unsaved = false;
  private conflicted = false;
  private stopped = false;
  private inFlight = false;
  /** Content taken while a write was in flight: it goes as soon as that one is answered. */
  private queued: C | null = null;
  /** Changes counted, to know whether one came after a write was taken. */
  private edits = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** When the first change not yet taken for a write came, for the longest wait. */
  private waitingSince: number | null = null;
  private idleWaiters: (() => void)[] = [];
  /** What the service holds, when the kind hands its content over with each change. */
  private stored: C | null = null;
  private room: { room: DocumentRoom<Op>; ledger: OperationLedger<Op> } | null = null;

  constructor(private readonly adapters: DocumentSessionAdapters<C, A>) {}

  readonly getSnapshot = (): DocumentSnapshot => this.snapshot;

  readonly subscribe = (watcher: () => void): (() => void) => {
    this.watchers.add(watcher);
    return () => void this.watchers.delete(watcher);
  };

  get revision(): number {
    return this.snapshot.revision;
  }

  /** Whether a change waits for the pause to end before its write is taken. */
  get pausing(): boolean {
    return this.timer !== null;
  }

  /** Whether saving stopped at a conflict until the stored document is read again. */
  get inConflict(): boolean {
    return this.conflicted;
  }

  /**
   * The document's stored copy arrived (again): it is the base of every write from here, and a conflict is
   * over. `unsaved` when the kind took up a draft instead, which then goes out after the pause.
   */
  loaded(stored: StoredDocument<C>, unsaved = false): void {
    this.stored = stored.content;
    this.conflicted = false;
    this.waitingSince = null;
    // A change typed while the document was read, still waiting for its pause, is kept.
    this.unsaved = (unsaved || this.timer !== null) && this.adapters.canWrite();
    this.set({ phase: "local", revision: stored.revision, save: this.unsaved ? "unsaved" : "clean", error: null });
    if (this.unsaved && this.timer === null) this.schedule();
    this.releaseIdle();
  }

  /**
   * A change typed here; its write is taken after the pause (once the document is read), even where it cannot
   * go out (read-only, after a conflict), so that a kind keeping a copy of its own keeps what was typed. A kind
   * that holds its content as a value hands it over: it is kept as the draft, and typed back to what the
   * service holds it is no longer unsaved.
   */
  edited(content?: C): void {
    const { phase, save } = this.snapshot;
    if (phase === "live" || this.stopped) return;
    this.edits += 1;
    this.unsaved = true;
    if (phase === "local" && this.writable()) {
      const { drafts, content: format } = this.adapters;
      if (content !== undefined && this.stored !== null && format.same(content, this.stored)) {
        this.clearTimer();
        this.waitingSince = null;
        this.unsaved = false;
        drafts?.remove();
        if (save !== "saving") this.set({ save: "clean", error: null });
        this.releaseIdle();
        return;
      }
      if (content !== undefined) drafts?.write({ content, baseRevision: this.snapshot.revision });
      if (save !== "saving") this.set({ save: "unsaved" });
    }
    this.schedule();
  }

  /**
   * Saves what is unsaved now; resolves once no write runs any more and none waits for its pause, or saving
   * stopped (a refusal, a conflict). Leaving a document (closing it, or the program's quit through the
   * unsaved-work registry, which the program bounds) is this.
   */
  saveNow(): Promise<void> {
    this.clearTimer();
    this.write();
    return this.idle();
  }

  /** Writes again what a refused write left unsaved, as the person asks for. */
  retry(): Promise<void> {
    if (this.snapshot.phase !== "local" || this.stopped || this.conflicted) return Promise.resolve();
    this.unsaved = true;
    return this.saveNow();
  }

  /** Mounted again after `pause`: unsaved work that waited for the timer waits for a new one. */
  resume(): void {
    if (this.unsaved && !this.inFlight && this.timer === null && this.snapshot.save === "unsaved") this.schedule();
  }

  /** Stops the pause's timer; a write in flight is still answered. */
  pause(): void {
    this.clearTimer();
    this.releaseIdle();
  }

  /**
   * This screen writes nothing more by revision (another takes the document over): what waits is dropped and
   * answers still arriving change nothing.
   */
  stopSaving(): void {
    this.stopped = true;
    this.clearTimer();
    this.queued = null;
    this.unsaved = false;
    this.releaseIdle();
  }

  /** The screen goes: nothing waits for its writes any more. */
  close(): void {
    this.clearTimer();
    for (const resolve of this.idleWaiters.splice(0)) resolve();
  }

  /**
   * Reads the stored document again, after a write in flight was answered; it becomes the base and nothing is
   * unsaved any more. A failed read leaves the session as it was, with the failure as its error.
   */
  async reload(load: () => Promise<StoredDocument<C>>): Promise<StoredDocument<C>> {
    await this.idle();
    this.clearTimer();
    const before = this.snapshot.phase;
    this.set({ phase: "loading" });
    let stored: StoredDocument<C>;
    try {
      stored = await load();
    } catch (error) {
      this.set({ phase: before, error });
      throw error;
    }
    this.loaded(stored);
    return stored;
  }

  /** The document is synced through `room` from here: writes by revision stop. */
  join(room: DocumentRoom<Op>, ledger: OperationLedger<Op>): void {
    this.clearTimer();
    this.room = { room, ledger };
    this.set({ phase: "live", revision: ledger.version, unconfirmed: ledger.pending.length });
    this.sendOps();
  }

  /** Operations typed here, sent through the room, kept until the service confirms them. */
  submit(ops: readonly Op[]): void {
    if (this.room === null) return;
    this.room.ledger.record(ops);
    this.sendOps();
  }

  /** What the room says the service applied: others' operations, then `confirmed` of ours. */
  received(remote: readonly Op[], confirmed: number): void {
    if (this.room === null) return;
    this.room.ledger.receive(remote, confirmed);
    this.set({ revision: this.room.ledger.version, unconfirmed: this.room.ledger.pending.length });
  }

  /** The room's connection is back: what it has not confirmed goes again, on the version the service has. */
  reconnected(): void {
    this.sendOps();
  }

  /**
   * Leaves the room; what it never confirmed is this screen's unsaved work again, to be saved by revision from
   * the version the room reached.
   */
  leaveRoom(): void {
    if (this.room === null) return;
    const { room, ledger } = this.room;
    this.room = null;
    room.leave();
    const unsaved = ledger.pending.length > 0;
    this.unsaved = unsaved;
    this.set({ phase: "local", revision: ledger.version, unconfirmed: 0, save: unsaved ? "unsaved" : "clean" });
    if (unsaved) this.schedule();
  }

  private sendOps(): void {
    if (this.room === null) return;
    const { room, ledger } = this.room;
    this.set({ unconfirmed: ledger.pending.length });
    if (ledger.pending.length > 0) room.send(ledger.version, ledger.pending);
  }

  private schedule(): void {
    this.clearTimer();
    const { pauseMs, longestPauseMs } = this.adapters;
    this.waitingSince ??= Date.now();
    const pause = longestPauseMs === undefined ? pauseMs : Math.min(pauseMs, longestPauseMs - (Date.now() - this.waitingSince));
    if (pause <= 0) {
      this.write();
      return this.releaseIdle();
    }
    this.timer = setTimeout(() => {
      this.timer = null;
      this.write();
      this.releaseIdle();
    }, pause);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private writable(): boolean {
    return !this.conflicted && !this.stopped && this.adapters.canWrite();
  }

  /** Takes the content for a write: sent now, queued behind the one in flight, or kept only by the kind. */
  private write(): void {
    if (this.snapshot.phase !== "local" || this.stopped || !this.unsaved) return;
    const taken = this.adapters.content.read();
    this.waitingSince = null;
    if (!this.writable()) return;
    if (this.inFlight) this.queued = taken;
    else this.send(taken);
  }

  private send(sent: C): void {
    this.inFlight = true;
    const edits = this.edits;
    const { service, content, drafts } = this.adapters;
    this.set({ save: "saving" });
    service.write(this.snapshot.revision, sent).then(
      (answer) => {
        this.inFlight = false;
        if (this.stopped) return this.releaseIdle();
        const queued = this.queued !== null && !content.same(this.queued, sent) ? this.queued : null;
        this.queued = queued;
        this.stored = sent;
        const typedOn = this.edits !== edits && (content.costly === true || !content.same(content.read(), sent));
        this.unsaved = queued !== null || typedOn;
        if (drafts !== undefined) {
          if (this.unsaved) drafts.write({ content: content.read(), baseRevision: answer.revision });
          else drafts.remove();
        }
        this.set({
          revision: answer.revision,
          error: null,
          save: queued !== null ? "saving" : this.unsaved ? "unsaved" : "clean",
        });
        this.adapters.saved?.(answer, sent, this.unsaved, queued !== null);
        this.next();
      },
      (error: unknown) => {
        this.inFlight = false;
        // What was taken behind this write waits for the next change or request: a failing service is not
        // asked again at once.
        this.queued = null;
        if (this.stopped) return this.releaseIdle();
        const conflict = service.isConflict(error);
        if (conflict) {
          this.conflicted = true;
          this.clearTimer();
        }
        this.set({ error, save: conflict ? "conflict" : "error" });
        this.adapters.refused?.(error, conflict, sent);
        this.releaseIdle();
      },
    );
  }

  /** A write was answered: the one taken behind it goes, else whoever waits for the quiet may be let go. */
  private next(): void {
    const queued = this.queued;
    this.queued = null;
    if (queued !== null && this.writable()) this.send(queued);
    this.releaseIdle();
  }

  private idle(): Promise<void> {
    return new Promise((resolve) => {
      this.idleWaiters.push(resolve);
      this.releaseIdle();
    });
  }

  /** Lets go whoever waits once no write runs and none waits for its pause, or saving stopped. */
  private releaseIdle(): void {
    if (this.idleWaiters.length === 0 || this.inFlight) return;
    const halted = this.stopped || !this.writable() || this.snapshot.save === "error";
    if (this.timer !== null && !halted) return;
    for (const resolve of this.idleWaiters.splice(0)) resolve();
  }

  /** Changes the snapshot only when a field changed, so a reader re-renders only for news. */
  private set(next: Partial<DocumentSnapshot>): void {
    const current = this.snapshot;
    const keys = Object.keys(next) as (keyof DocumentSnapshot)[];
    if (keys.every((key) => Object.is(current[key], next[key]))) return;
    this.snapshot = { ...current, ...next };
    for (const watcher of [...this.watchers]) watcher();
  }
}
