/*
 * An open document, whatever its kind: it loads, keeps what is typed as unsaved work (and, where the kind keeps
 * one, as a draft in this browser), and either saves it against the revision the service last answered or
 * sends it as operations through a shared room. A kind brings its service, its content, its drafts and its
 * room as adapters; the rules of saving live here once.
 *
 * Saving: a change waits for a pause, saving at once asks for it now, one write is in flight at a time with at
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

/** The service the document is stored in. */
export interface DocumentService<C> {
  load(): Promise<StoredDocument<C>>;
  /** Writes `content` as the revision after `baseRevision`; answers the new revision. */
  write(baseRevision: number, content: C): Promise<{ revision: number }>;
  /** Whether a refused write was refused because the stored document moved on. */
  isConflict(error: unknown): boolean;
}

/** Where the content being edited lives (an editor, a text), and how two of it compare. */
export interface DocumentContent<C> {
  read(): C;
  same(a: C, b: C): boolean;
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

export interface DocumentSessionAdapters<C> {
  service: DocumentService<C>;
  content: DocumentContent<C>;
  drafts?: DraftStore<C>;
  /** Read when it matters, so a change of permission is seen at once. */
  canWrite(): boolean;
  /** The pause after the last change before its write. */
  pauseMs: number;
  /** A write was answered; `unsaved` tells whether the content changed since it was taken. */
  saved?(revision: number, unsaved: boolean): void;
  /** A write was refused. */
  refused?(error: unknown, conflict: boolean): void;
}

/**
 * The operations sent through a room that the service has not confirmed, and the version they build on. Remote
 * operations received before ours were confirmed move ours over them with the kind's `rebase`.
 */
export class OperationLedger<Op> {
  private unconfirmed: Op[] = [];

  constructor(
    private confirmedVersion: number,
    private readonly rebase: (local: readonly Op[], remote: readonly Op[]) => Op[],
  ) {}

  get version(): number {
    return this.confirmedVersion;
  }

  get pending(): readonly Op[] {
    return this.unconfirmed;
  }

  record(ops: readonly Op[]): void {
    this.unconfirmed.push(...ops);
  }

  /**
   * What the service applied after our version, in its order: `remote` operations of others, then `confirmed`
   * of ours (the first unconfirmed ones, in the order they were sent).
   */
  receive(remote: readonly Op[], confirmed: number): void {
    const own = Math.min(confirmed, this.unconfirmed.length);
    this.confirmedVersion += remote.length + own;
    const mine = this.unconfirmed.slice(own);
    this.unconfirmed = remote.length > 0 && mine.length > 0 ? this.rebase(mine, remote) : mine;
  }
}

export class DocumentSession<C, Op = never> {
  private snapshot: DocumentSnapshot = { phase: "loading", save: "clean", error: null, revision: 0, unconfirmed: 0 };
  private readonly watchers = new Set<() => void>();
  private unsaved = false;
  private conflicted = false;
  private inFlight = false;
  private again = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private idleWaiters: (() => void)[] = [];
  /** What the service holds, when the kind hands its content over with each change. */
  private stored: C | null = null;
  private room: { room: DocumentRoom<Op>; ledger: OperationLedger<Op> } | null = null;

  constructor(private readonly adapters: DocumentSessionAdapters<C>) {}

  readonly getSnapshot = (): DocumentSnapshot => this.snapshot;

  readonly subscribe = (watcher: () => void): (() => void) => {
    this.watchers.add(watcher);
    return () => void this.watchers.delete(watcher);
  };

  get revision(): number {
    return this.snapshot.revision;
  }

  get hasUnsaved(): boolean {
    return this.unsaved;
  }

  /** Whether saving stopped at a conflict until the stored document is read again. */
  get inConflict(): boolean {
    return this.conflicted;
  }

  /**
   * The document's stored copy arrived: it is the base of every write from here. `unsaved` when the kind took
   * up a draft instead, which then goes out after the pause.
   */
  loaded(stored: StoredDocument<C>, unsaved = false): void {
    this.stored = stored.content;
    this.unsaved = unsaved && this.adapters.canWrite();
    this.set({ phase: "local", revision: stored.revision, save: this.unsaved ? "unsaved" : "clean", error: null });
    if (this.unsaved) this.schedule();
  }

  /**
   * A change typed here. A kind that holds its content as a value hands it over: it is kept as the draft, and
   * typed back to what the service holds it is no longer unsaved. An editor's content is read only per write.
   */
  edited(content?: C): void {
    const { phase, save } = this.snapshot;
    if (phase !== "local" || this.conflicted || !this.adapters.canWrite()) return;
    const { drafts, content: format } = this.adapters;
    if (content !== undefined && this.stored !== null && format.same(content, this.stored)) {
      this.clearTimer();
      this.unsaved = false;
      drafts?.remove();
      if (save !== "saving") this.set({ save: "clean", error: null });
      this.releaseIdle();
      return;
    }
    if (content !== undefined) drafts?.write({ content, baseRevision: this.snapshot.revision });
    this.unsaved = true;
    if (save !== "saving") this.set({ save: "unsaved" });
    this.schedule();
  }

  /**
   * Saves what is unsaved now; resolves once no write runs any more, whatever their answers. Leaving a document
   * (closing it, or the program's quit through the unsaved-work registry, which the program bounds) is this.
   */
  saveNow(): Promise<void> {
    this.clearTimer();
    this.write();
    return this.idle();
  }

  /** Mounted again after `pause`: unsaved work that waited for the timer waits for a new one. */
  resume(): void {
    if (this.unsaved && !this.inFlight && this.timer === null && this.snapshot.save === "unsaved") this.schedule();
  }

  /** Stops the pause's timer; a write in flight is still answered. */
  pause(): void {
    this.clearTimer();
  }

  /**
   * Reads the stored document again, after a write in flight was answered; it becomes the base and nothing is
   * unsaved any more. A failed read leaves the session as it was, with the failure as its error.
   */
  async reload(): Promise<StoredDocument<C>> {
    await this.idle();
    this.clearTimer();
    const before = this.snapshot.phase;
    this.set({ phase: "loading" });
    let stored: StoredDocument<C>;
    try {
      stored = await this.adapters.service.load();
    } catch (error) {
      this.set({ phase: before, error });
      throw error;
    }
    this.conflicted = false;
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
    this.timer = setTimeout(() => {
      this.timer = null;
      this.write();
    }, this.adapters.pauseMs);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private write(): void {
    if (this.snapshot.phase !== "local" || this.conflicted || !this.unsaved || !this.adapters.canWrite()) return;
    if (this.inFlight) {
      this.again = true;
      return;
    }
    this.inFlight = true;
    const { service, content, drafts } = this.adapters;
    const taken = content.read();
    this.set({ save: "saving" });
    service.write(this.snapshot.revision, taken).then(
      ({ revision }) => {
        this.stored = taken;
        this.unsaved = !content.same(content.read(), taken);
        if (this.unsaved) drafts?.write({ content: content.read(), baseRevision: revision });
        else drafts?.remove();
        this.set({ revision, error: null, save: this.unsaved ? (this.again ? "saving" : "unsaved") : "clean" });
        this.adapters.saved?.(revision, this.unsaved);
        this.settle();
      },
      (error: unknown) => {
        const conflict = service.isConflict(error);
        if (conflict) {
          this.conflicted = true;
          this.again = false;
          this.clearTimer();
        }
        this.set({ error, save: conflict ? "conflict" : "error" });
        this.adapters.refused?.(error, conflict);
        this.settle();
      },
    );
  }

  /** A write was answered: the one asked for behind it goes, else whoever waits for the quiet is let go. */
  private settle(): void {
    this.inFlight = false;
    if (this.again) {
      this.again = false;
      this.write();
    }
    this.releaseIdle();
  }

  private idle(): Promise<void> {
    if (!this.inFlight) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  private releaseIdle(): void {
    if (this.inFlight) return;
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
