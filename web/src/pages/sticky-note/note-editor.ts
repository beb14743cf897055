import { DocumentSession, type DocumentSnapshot } from "@vindra/session";
import type { StickyNoteDraft } from "../../frame/session/sticky-drafts";
import { noteTextFromHtml } from "./note-text";

/*
 * The note's text between the text area and the service, an open document: every accepted change is kept as
 * a local draft at once and written 700 ms after the last one, and a write refused as based on an old
 * revision stops saving until the page is reloaded. Its own: the text it holds, a draft of an older revision
 * offered rather than taken up, and text typed during a write sent as soon as that write is answered.
 */

export type NoteStatus = "loading" | "saved" | "dirty" | "saving" | "error" | "conflict";

export interface NoteState {
  text: string;
  status: NoteStatus;
  /** The last failed save or reload. */
  error: unknown;
  /** A local draft offered to the user. */
  staleDraft: string | null;
}

const AUTOSAVE_DELAY_MS = 700;

/** What becomes of a stored draft when the note's first content arrives. */
export type DraftChoice = "none" | "remove" | "adopt" | "offer";

/**
 * A draft equal to the service's text is spent; one based on the same revision is the newest text and taken
 * up; an older one is offered. A read-only note takes up nothing and leaves the draft where it is.
 */
export function chooseDraft(
  draft: StickyNoteDraft | null,
  server: { text: string; revision: number },
  readOnly: boolean,
): DraftChoice {
  if (draft === null) return "none";
  if (draft.text === server.text) return "remove";
  if (readOnly) return "none";
  return draft.baseRevision === server.revision ? "adopt" : "offer";
}

export interface NoteContent {
  html: string;
  revision: number;
}

export interface NoteEditorHost {
  /** Read when it matters, so a change of permission is seen at once. */
  readOnly(): boolean;
  put(baseRevision: number, text: string): Promise<{ revision: number }>;
  get(): Promise<NoteContent>;
  drafts: { read(): StickyNoteDraft | null; write(draft: StickyNoteDraft): void; remove(): void };
  isConflict(error: unknown): boolean;
}

/** Keys typed closer together than this make one undo step. */
const TYPING_STEP_MS = 1_000;

/** Whether `after` is `before` with one character put in and nothing taken out: a key typed at a caret. */
function typedOne(before: string, after: string): boolean {
  if (after.length !== before.length + 1) return false;
  let start = 0;
  while (start < before.length && before[start] === after[start]) start += 1;
  return before.slice(start) === after.slice(start + 1);
}

/**
 * The note's own undo history. A text area's own is the engine's, which the program's web view does not offer
 * on its keys, and which any value the page sets clears. Each step is the text before it; a run of typed keys
 * is one step, any other change (a replaced selection, a deletion, a paste) one of its own.
 */
export class NoteHistory {
  private done: string[] = [];
  private undone: string[] = [];
  private typingSince: number | null = null;

  /** Records a change of the user's from `before` to `after` at `now` (ms). */
  record(before: string, after: string, now: number): void {
    const typing = typedOne(before, after);
    const joins = typing && this.typingSince !== null && now - this.typingSince < TYPING_STEP_MS;
    if (!joins) this.done.push(before);
    this.typingSince = typing ? now : null;
    this.undone = [];
  }

  /** The text one step back from `current`, or null when there is none. */
  undo(current: string): string | null {
    return this.step(this.done, this.undone, current);
  }

  /** The text one step forward from `current` again, or null when nothing was undone. */
  redo(current: string): string | null {
    return this.step(this.undone, this.done, current);
  }

  /** Takes the last text of `from`, keeping `current` on `to` to come back to; a step ends any run of typing. */
  private step(from: string[], to: string[], current: string): string | null {
    const text = from.pop();
    if (text === undefined) return null;
    to.push(current);
    this.typingSince = null;
    return text;
  }
}

const STATUS: Record<DocumentSnapshot["save"], NoteStatus> = {
  clean: "saved",
  unsaved: "dirty",
  saving: "saving",
  error: "error",
  conflict: "conflict",
};

export class NoteEditor {
  private state: NoteState = { text: "", status: "loading", error: null, staleDraft: null };
  private text = "";
  private staleDraft: string | null = null;
  private reloadFailed = false;
  private initialised = false;
  private readonly document: DocumentSession<string>;
  private readonly watchers = new Set<() => void>();
  private readonly history = new NoteHistory();

  constructor(private readonly host: NoteEditorHost) {
    this.document = new DocumentSession<string>({
      service: {
        write: (baseRevision, text) => host.put(baseRevision, text),
        isConflict: (error) => host.isConflict(error),
      },
      content: { read: () => this.text, same: (a, b) => a === b },
      drafts: {
        read: () => {
          const draft = host.drafts.read();
          return draft === null ? null : { content: draft.text, baseRevision: draft.baseRevision };
        },
        write: ({ content, baseRevision }) => host.drafts.write({ text: content, baseRevision }),
        remove: () => host.drafts.remove(),
      },
      canWrite: () => !host.readOnly(),
      pauseMs: AUTOSAVE_DELAY_MS,
      // Typed on during the write: the newer text goes as soon as it is answered.
      saved: (_answer, _sent, unsaved, queued) => {
        if (unsaved && !queued) void this.document.saveNow();
      },
    });
    this.document.subscribe(() => this.publish());
  }

  readonly snapshot = (): NoteState => this.state;

  readonly subscribe = (watcher: () => void): (() => void) => {
    this.watchers.add(watcher);
    return () => void this.watchers.delete(watcher);
  };

  /** The state from the document's and the note's own; a new object only when something in it changed. */
  private publish(): void {
    const { phase, save, error } = this.document.getSnapshot();
    const status: NoteStatus = phase === "loading" ? "loading" : this.reloadFailed ? "error" : STATUS[save];
    const next: NoteState = { text: this.text, status, error, staleDraft: this.staleDraft };
    const current = this.state;
    if (
      current.text === next.text &&
      current.status === next.status &&
      current.error === next.error &&
      current.staleDraft === next.staleDraft
    ) {
      return;
    }
    this.state = next;
    for (const watcher of [...this.watchers]) watcher();
  }

  /** The first content, applied once: the service's text, or the draft that is newer. */
  start(content: NoteContent): void {
    if (this.initialised) {
      // Mounted again after `dispose`: what was waiting for the timer still gets saved.
      this.document.resume();
      return;
    }
    this.initialised = true;
    const text = noteTextFromHtml(content.html);
    const draft = this.host.drafts.read();
    const choice = chooseDraft(draft, { text, revision: content.revision }, this.host.readOnly());
    if (choice === "remove") this.host.drafts.remove();
    if (choice === "offer") this.staleDraft = draft?.text ?? null;
    const adopted = choice === "adopt" && draft !== null;
    this.text = adopted ? draft.text : text;
    this.document.loaded({ content: text, revision: content.revision }, adopted);
    this.publish();
  }

  /** The user's change of the text. */
  change(text: string): void {
    if (text === this.text) return;
    this.history.record(this.text, text, Date.now());
    this.text = text;
    this.publish();
    this.document.edited(text);
  }

  /** Takes back the last step of the user's; false when there is none or the note cannot be changed. */
  undo(): boolean {
    return this.step(this.history.undo.bind(this.history));
  }

  /** Makes the last undone step again; false when there is none or the note cannot be changed. */
  redo(): boolean {
    return this.step(this.history.redo.bind(this.history));
  }

  private step(move: (current: string) => string | null): boolean {
    if (this.host.readOnly() || this.state.status === "loading" || this.state.status === "conflict") return false;
    const text = move(this.text);
    if (text === null) return false;
    this.text = text;
    this.publish();
    this.document.edited(text);
    return true;
  }

  /** Takes up the offered draft as the text to save. */
  useDraft(): void {
    const draft = this.staleDraft;
    if (draft === null) return;
    this.staleDraft = null;
    this.text = draft;
    this.publish();
    this.document.edited(draft);
  }

  discardDraft(): void {
    this.host.drafts.remove();
    this.staleDraft = null;
    this.publish();
  }

  /** Sends what is pending; fails when the note is left in error or conflict. */
  async flush(): Promise<void> {
    await this.document.saveNow();
    const { status, error } = this.state;
    if (status === "error" || status === "conflict") throw error;
  }

  /**
   * Reads the page again after a conflict. The text typed here stays on offer as a local draft, so taking
   * the other change never loses it.
   */
  async reload(): Promise<void> {
    const local = this.text;
    const localBase = this.document.revision;
    let text: string;
    try {
      text = (
        await this.document.reload(async () => {
          const content = await this.host.get();
          return { content: noteTextFromHtml(content.html), revision: content.revision };
        })
      ).content;
    } catch {
      this.reloadFailed = true;
      this.publish();
      return;
    }
    this.reloadFailed = false;
    const keep = local !== text && !this.host.readOnly();
    if (keep) this.host.drafts.write({ text: local, baseRevision: localBase });
    else this.host.drafts.remove();
    this.text = text;
    this.staleDraft = keep ? local : null;
    this.publish();
  }

  dispose(): void {
    this.document.pause();
  }
}
