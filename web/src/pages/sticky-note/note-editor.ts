import type { StickyNoteDraft } from "../../frame/session/local-drafts";
import { noteTextFromHtml } from "./note-text";

/*
 * The note's text between the text area and the service. Every accepted change is kept as a local draft at
 * once and written 700 ms after the last one; one write runs at a time, each based on the revision the last
 * one returned, and a write refused as based on an old revision stops saving until the page is reloaded.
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
    const previous = this.done.pop();
    if (previous === undefined) return null;
    this.undone.push(current);
    this.typingSince = null;
    return previous;
  }

  /** The text one step forward from `current` again, or null when nothing was undone. */
  redo(current: string): string | null {
    const next = this.undone.pop();
    if (next === undefined) return null;
    this.done.push(current);
    this.typingSince = null;
    return next;
  }
}

export class NoteEditor {
  private state: NoteState = { text: "", status: "loading", error: null, staleDraft: null };
  private baseRevision = 0;
  private lastSavedText = "";
  private pending = false;
  private inFlight: Promise<void> | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private initialised = false;
  private readonly watchers = new Set<() => void>();
  private readonly history = new NoteHistory();

  constructor(private readonly host: NoteEditorHost) {}

  readonly snapshot = (): NoteState => this.state;

  readonly subscribe = (watcher: () => void): (() => void) => {
    this.watchers.add(watcher);
    return () => void this.watchers.delete(watcher);
  };

  private set(next: Partial<NoteState>): void {
    this.state = { ...this.state, ...next };
    for (const watcher of [...this.watchers]) watcher();
  }

  /** The first content, applied once: the service's text, or the draft that is newer. */
  start(content: NoteContent): void {
    if (this.initialised) {
      // Mounted again after `dispose`: what was waiting for the timer still gets saved.
      if (this.pending && this.inFlight === null && this.state.status === "dirty") this.schedule();
      return;
    }
    this.initialised = true;
    const text = noteTextFromHtml(content.html);
    this.baseRevision = content.revision;
    this.lastSavedText = text;
    const draft = this.host.drafts.read();
    switch (chooseDraft(draft, { text, revision: content.revision }, this.host.readOnly())) {
      case "remove":
        this.host.drafts.remove();
        break;
      case "adopt":
        this.pending = true;
        this.set({ text: draft?.text ?? text, status: "dirty" });
        this.schedule();
        return;
      case "offer":
        this.set({ staleDraft: draft?.text ?? null });
        break;
      case "none":
        break;
    }
    this.set({ text, status: "saved" });
  }

  /** The user's change of the text. */
  change(text: string): void {
    if (text === this.state.text) return;
    this.history.record(this.state.text, text, Date.now());
    this.set({ text });
    this.accept();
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
    const text = move(this.state.text);
    if (text === null) return false;
    this.set({ text });
    this.accept();
    return true;
  }

  /** Takes up the offered draft as the text to save. */
  useDraft(): void {
    const draft = this.state.staleDraft;
    if (draft === null) return;
    this.pending = true;
    this.set({ text: draft, staleDraft: null, status: this.state.status === "saving" ? "saving" : "dirty" });
    this.accept();
  }

  discardDraft(): void {
    this.host.drafts.remove();
    this.set({ staleDraft: null });
  }

  /** Sends what is pending; fails when the note is left in error or conflict. */
  async flush(): Promise<void> {
    await this.inFlight?.catch(() => undefined);
    if (this.pending && this.state.status !== "conflict") await this.save().catch(() => undefined);
    if (this.state.status === "error" || this.state.status === "conflict") throw this.state.error;
  }

  /**
   * Reads the page again after a conflict. The text typed here stays on offer as a local draft, so taking
   * the other change never loses it.
   */
  async reload(): Promise<void> {
    await this.inFlight?.catch(() => undefined);
    this.cancelTimer();
    const local = this.state.text;
    const localBase = this.baseRevision;
    this.set({ status: "loading" });
    let content: NoteContent;
    try {
      content = await this.host.get();
    } catch (error) {
      this.set({ error, status: "error" });
      return;
    }
    const text = noteTextFromHtml(content.html);
    this.baseRevision = content.revision;
    this.lastSavedText = text;
    this.pending = false;
    const keep = local !== text && !this.host.readOnly();
    if (keep) this.host.drafts.write({ text: local, baseRevision: localBase });
    else this.host.drafts.remove();
    this.set({ text, error: null, staleDraft: keep ? local : null, status: "saved" });
  }

  dispose(): void {
    this.cancelTimer();
  }

  /** The autosave rule, after the text changed. */
  private accept(): void {
    this.cancelTimer();
    const { status, text } = this.state;
    if (this.host.readOnly() || status === "loading" || status === "conflict") return;
    if (text === this.lastSavedText) {
      // Typed back to what the service holds: nothing is left to save.
      this.pending = false;
      this.host.drafts.remove();
      if (status !== "saving") this.set({ status: "saved", error: null });
      return;
    }
    this.host.drafts.write({ text, baseRevision: this.baseRevision });
    this.pending = true;
    if (status !== "saving") this.set({ status: "dirty" });
    this.schedule();
  }

  private schedule(): void {
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush().catch(() => undefined);
    }, AUTOSAVE_DELAY_MS);
  }

  private cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private async save(): Promise<void> {
    if (this.inFlight !== null) {
      await this.inFlight.catch(() => undefined);
      if (this.pending && this.state.status !== "conflict") await this.save();
      return;
    }
    if (this.host.readOnly() || !this.pending || this.state.status === "conflict") return;
    const text = this.state.text;
    const base = this.baseRevision;
    this.pending = false;
    this.set({ status: "saving" });
    const request = this.host.put(base, text).then(
      (saved) => {
        this.baseRevision = saved.revision;
        this.lastSavedText = text;
        if (this.state.text === text) {
          this.pending = false;
          this.host.drafts.remove();
          this.set({ error: null, status: "saved" });
        } else {
          // Typed on meanwhile: the draft keeps the newer text, now based on this revision.
          this.host.drafts.write({ text: this.state.text, baseRevision: saved.revision });
          this.pending = true;
          this.set({ error: null, status: "saving" });
        }
      },
      (error: unknown) => {
        this.pending = true;
        this.set({ error, status: this.host.isConflict(error) ? "conflict" : "error" });
        throw error;
      },
    );
    const settled = request.finally(() => {
      this.inFlight = null;
      if (this.pending && this.state.status === "saving") void this.save().catch(() => undefined);
    });
    this.inFlight = settled;
    await settled;
  }
}
