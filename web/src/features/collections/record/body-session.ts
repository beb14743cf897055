import { isApiRequestError, type CollectionRecordBody } from "../outside";

/*
 * The save loop of a record's body: a change waits 700 ms, leaving the editor or closing it saves at once, one
 * save is in flight at a time with at most one more asked for behind it, and each names the revision the
 * previous one answered. A save refused because the body changed elsewhere stops saving until the stored body
 * is loaded again; the editor's content is then replaced by it.
 */

export const RECORD_BODY_SAVE_DELAY_MS = 700;
export const RECORD_BODY_SAVED_SHOWN_MS = 1_600;

export type RecordBodyStatus = "idle" | "saving" | "saved" | "conflict";

export interface RecordBodyContent {
  html: string;
  json?: unknown;
}

export interface RecordBodySessionHost {
  /** The editor's content now. */
  read(): RecordBodyContent;
  /** Replaces the editor's content; not counted as a change. */
  replace(content: unknown): void;
  save(input: { baseRevision: number; schemaVersion: number; html: string; json?: unknown }): Promise<CollectionRecordBody>;
  load(): Promise<CollectionRecordBody>;
  /** A refused save: the conflict message, or the error with its fallback. */
  failed(error: unknown, conflict: boolean): void;
  changed(): void;
}

/** What the editor starts from: the stored tree, else the stored HTML, else an empty paragraph. */
export function recordBodyContent(body: Pick<CollectionRecordBody, "json" | "html">): unknown {
  if (body.json !== null && typeof body.json === "object") return body.json;
  return body.html.trim() === "" ? "<p></p>" : body.html;
}

export class RecordBodySession {
  status: RecordBodyStatus = "idle";
  private loaded = false;
  private baseRevision = 0;
  private schemaVersion = 1;
  private unsaved = false;
  private inFlight = false;
  private again = false;
  private conflict = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private statusTimer: ReturnType<typeof setTimeout> | null = null;
  private idleWaiters: (() => void)[] = [];

  constructor(
    private readonly host: RecordBodySessionHost,
    private editable: boolean,
  ) {}

  setEditable(editable: boolean) {
    this.editable = editable;
  }

  get inConflict() {
    return this.conflict;
  }

  /**
   * The first answer of the body's read, put in the editor unless it was made with it; later answers are taken
   * only through `reload`.
   */
  loadedWith(body: CollectionRecordBody, apply = true): boolean {
    if (this.loaded) return false;
    this.loaded = true;
    this.baseRevision = body.revision;
    this.schemaVersion = body.schemaVersion;
    if (apply) this.host.replace(recordBodyContent(body));
    return true;
  }

  edited() {
    this.unsaved = true;
    if (!this.editable || !this.loaded || this.conflict) return;
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.save();
    }, RECORD_BODY_SAVE_DELAY_MS);
  }

  /** Leaving the editor saves at once. */
  blurred() {
    this.clearTimer();
    void this.save();
  }

  /** Unmounting: the timer goes and anything unsaved is sent. */
  dispose() {
    this.clearTimer();
    if (this.statusTimer !== null) clearTimeout(this.statusTimer);
    void this.save();
  }

  /** Saves what is unsaved now; resolves once no save runs any more, whatever their answers. */
  saveNow(): Promise<void> {
    this.clearTimer();
    void this.save();
    if (!this.inFlight) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  async save(): Promise<void> {
    if (!this.editable || !this.loaded || this.conflict || !this.unsaved) return;
    if (this.inFlight) {
      this.again = true;
      return;
    }
    this.inFlight = true;
    const taken = this.host.read();
    this.setStatus("saving");
    try {
      const answer = await this.host.save({ baseRevision: this.baseRevision, schemaVersion: this.schemaVersion, ...taken });
      this.baseRevision = answer.revision;
      this.unsaved = this.host.read().html !== taken.html;
      this.setStatus("saved");
      this.statusTimer = setTimeout(() => {
        if (this.status === "saved") this.setStatus("idle");
      }, RECORD_BODY_SAVED_SHOWN_MS);
    } catch (error) {
      if (isApiRequestError(error) && error.code === "PAGE_CONTENT_CONFLICT") {
        this.conflict = true;
        this.setStatus("conflict");
        this.host.failed(error, true);
      } else {
        this.setStatus("idle");
        this.host.failed(error, false);
      }
    } finally {
      this.inFlight = false;
      if (this.again) {
        this.again = false;
        void this.save();
      }
      if (!this.inFlight) for (const resolve of this.idleWaiters.splice(0)) resolve();
    }
  }

  /** Takes the stored body again, dropping what was typed since the conflict. */
  async reload(): Promise<void> {
    const body = await this.host.load();
    this.baseRevision = body.revision;
    this.schemaVersion = body.schemaVersion;
    this.unsaved = false;
    this.conflict = false;
    this.host.replace(recordBodyContent(body));
    this.setStatus("idle");
  }

  private clearTimer() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private setStatus(status: RecordBodyStatus) {
    this.status = status;
    this.host.changed();
  }
}
