import { DocumentSession, type StoredDocument } from "@vindra/session";
import { isApiRequestError, type CollectionRecordBody } from "../outside";

/*
 * A record's body as an open document: a change waits 700 ms, leaving the editor or closing it saves at once.
 * A save refused because the body changed elsewhere stops saving until the stored body is loaded again; the
 * editor's content is then replaced by it. Its own: the schema version each write carries, and "saved" shown
 * for a moment after each write.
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
  private readonly document: DocumentSession<RecordBodyContent>;
  private schemaVersion = 1;
  private savedShown = false;
  private statusTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly host: RecordBodySessionHost,
    private editable: boolean,
  ) {
    this.document = new DocumentSession<RecordBodyContent>({
      service: {
        write: (baseRevision, content) => host.save({ baseRevision, schemaVersion: this.schemaVersion, ...content }),
        isConflict: (error) => isApiRequestError(error) && error.code === "PAGE_CONTENT_CONFLICT",
      },
      content: { read: () => host.read(), same: (a, b) => a.html === b.html },
      canWrite: () => this.editable,
      pauseMs: RECORD_BODY_SAVE_DELAY_MS,
      saved: () => this.showSaved(),
      refused: (error, conflict) => {
        this.hideSaved();
        host.failed(error, conflict);
      },
    });
    this.document.subscribe(() => host.changed());
  }

  get status(): RecordBodyStatus {
    const { save } = this.document.getSnapshot();
    if (save === "conflict" || save === "saving") return save;
    return this.savedShown ? "saved" : "idle";
  }

  setEditable(editable: boolean) {
    this.editable = editable;
  }

  get inConflict() {
    return this.document.inConflict;
  }

  /**
   * The first answer of the body's read, put in the editor unless it was made with it; later answers are taken
   * only through `reload`.
   */
  loadedWith(body: CollectionRecordBody, apply = true): boolean {
    if (this.document.getSnapshot().phase !== "loading") return false;
    this.document.loaded(this.stored(body));
    if (apply) this.host.replace(recordBodyContent(body));
    return true;
  }

  edited() {
    this.document.edited();
  }

  /** Leaving the editor saves at once. */
  blurred() {
    void this.document.saveNow();
  }

  /** Unmounting: the timer goes and anything unsaved is sent. */
  dispose() {
    if (this.statusTimer !== null) clearTimeout(this.statusTimer);
    void this.document.saveNow();
  }

  /** Saves what is unsaved now; resolves once no save runs any more, whatever their answers. */
  saveNow(): Promise<void> {
    return this.document.saveNow();
  }

  /** Takes the stored body again, dropping what was typed since the conflict. */
  async reload(): Promise<void> {
    const { content } = await this.document.reload(async () => this.stored(await this.host.load()));
    this.hideSaved();
    this.host.replace(recordBodyContent({ html: content.html, json: content.json ?? null }));
  }

  private stored(body: CollectionRecordBody): StoredDocument<RecordBodyContent> {
    this.schemaVersion = body.schemaVersion;
    return { content: { html: body.html, json: body.json }, revision: body.revision };
  }

  private showSaved() {
    this.savedShown = true;
    if (this.statusTimer !== null) clearTimeout(this.statusTimer);
    this.statusTimer = setTimeout(() => {
      this.statusTimer = null;
      this.hideSaved();
    }, RECORD_BODY_SAVED_SHOWN_MS);
  }

  private hideSaved() {
    if (!this.savedShown) return;
    this.savedShown = false;
    this.host.changed();
  }
}
