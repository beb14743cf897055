import type { JSONContent } from "@tiptap/core";
import { EMPTY_PAGE_HTML, pageSchema, readPageBody } from "../model";
import type { PageContent } from "../outside";
import { readDraft, stashBackup, writeCleanDraft, writeDirtyDraft, writeKey, type DraftKeys } from "./drafts";
import { classifySaveFailure, type SaveFailure } from "./failures";
import { sameContent } from "./same-content";

/*
 * Saving a page as a whole: after a pause the editor's content is taken once, kept as the unconfirmed draft
 * and written to the service, one write at a time, each based on the revision the last one returned. Leaving
 * the page, hiding it or losing the editor saves at once. A write the service refuses as based on an old
 * revision stops saving for good on this screen; the text stays in the draft and a backup.
 */

export type PersistenceSaveState = "saved" | "saving" | "conflict" | "error";

export const SAVE_DEBOUNCE_MS = 500;

export interface ConflictRecord {
  at: number;
  baseRevision: number;
  backupWritten: boolean;
}

export interface PersistenceView {
  saveState: PersistenceSaveState;
  contentReady: boolean;
  conflict: ConflictRecord | null;
  failure: SaveFailure | null;
}

export interface EditorBody {
  html: string;
  json?: JSONContent;
}

export interface PersistenceHost {
  document: { id: string; generation: number; contentSchemaVersion: number };
  readOnly: boolean;
  keys: DraftKeys;
  store: Storage | null;
  /** Writes the page as a new revision based on `baseRevision`. */
  write(baseRevision: number, body: EditorBody): Promise<PageContent>;
  notify(message: string, tone: "error" | "info"): void;
  /** Called whenever what `view()` answers changed. */
  changed(): void;
  now(): number;
  reloadWindow(): void;
}

/** The editor the persistence reads from and writes server content into. */
export interface PersistenceEditor {
  body(): EditorBody;
  /**
   * Takes into the editor's state what it already shows but has not taken yet (a typed character waiting for
   * its frame), raising the change as the user's.
   */
  settle(): void;
  /** Replaces the content without it counting as the user's change. */
  apply(content: JSONContent | string): void;
}

/** What the editor starts with after the load step. */
export type LoadedContent = JSONContent | string;

interface Write {
  html: string;
  json: JSONContent | undefined;
  /** Which save took it, counted per screen. */
  taken: number;
}

const STORAGE_FULL =
  "Não foi possível salvar o rascunho neste navegador. O conteúdo pode ter ultrapassado o limite local — remova imagens grandes ou use URLs.";
export const LOAD_MESSAGES = {
  foreignDraftKept:
    "Havia um rascunho local de outra sessão; o conteúdo do servidor foi carregado e o rascunho foi preservado em backup.",
  foreignDraftLost:
    "Havia um rascunho local de outra sessão, mas não foi possível gravá-lo como backup. Exporte o HTML antes de sair.",
  failedNoDraft: "Não foi possível carregar a página do servidor. Nenhum rascunho local foi encontrado.",
  failedWithDraft: "Não foi possível carregar a página do servidor. O rascunho local foi mantido neste navegador.",
  restored: "Versão restaurada. A partir daqui, novas edições continuam normalmente.",
} as const;

/** The stored tree when it fits the schema, else the HTML, else an empty paragraph. */
export function storedContent(content: { html: string | null; json?: unknown }): LoadedContent {
  const html = content.html === null || content.html.trim() === "" ? EMPTY_PAGE_HTML : content.html;
  const body = readPageBody({ html, json: content.json ?? null });
  if (body.kind === "html") return body.html;
  try {
    pageSchema().nodeFromJSON(body.json).check();
    return body.json;
  } catch {
    return html;
  }
}

export class PagePersistence {
  private saveState: PersistenceSaveState;
  private contentReady = false;
  private conflict: ConflictRecord | null = null;
  private failure: SaveFailure | null = null;
  private baseRevision = 0;
  private loaded = false;
  private applying = false;
  private dirty = false;
  private conflicted = false;
  private inFlight = false;
  private queued: Write | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private localEdits = 0;
  private promoted = false;
  private disabled = false;
  private editor: PersistenceEditor | null = null;
  private saveOnAttach = false;
  private draftWon = false;
  private unread = false;
  private cachedView: PersistenceView | null = null;
  private settledWaiters: (() => void)[] = [];
  private taken = 0;
  /** Which save's text the stored draft holds, when this screen stored one. */
  private storedTaken = 0;

  constructor(private readonly host: PersistenceHost) {
    this.saveState = host.readOnly ? "saved" : "saving";
  }

  view(): PersistenceView {
    this.cachedView ??= {
      saveState: this.saveState,
      contentReady: this.contentReady,
      conflict: this.conflict,
      failure: this.failure,
    };
    return this.cachedView;
  }

  /** Whether this browser holds a draft of the page the service never confirmed: the load must weigh it. */
  holdsUnconfirmedDraft(): boolean {
    return readDraft(this.host.keys, this.host.store).dirty;
  }

  /** Whether the page on this screen holds the user's own changes: typed here, or a draft that won the load. */
  get edited(): boolean {
    return this.localEdits > 0 || this.draftWon;
  }

  /**
   * Whether the last load could not read the page's stored copy: what it handed over is this browser's draft
   * or an empty page, weighed against nothing, and no room may take it as the page.
   */
  get readFailed(): boolean {
    return this.unread;
  }

  get isDirty(): boolean {
    return this.dirty;
  }

  private update(change: () => void): void {
    change();
    this.cachedView = null;
    this.host.changed();
    this.releaseSettled();
  }

  /**
   * Saves what is unsaved now, and answers once nothing is left to save or saving stopped (a failure, a
   * conflict, the shared document taking over): what points into the page (a comment on a block) then finds it.
   */
  flushed(): Promise<void> {
    this.flushSave();
    return new Promise((resolve) => {
      this.settledWaiters.push(resolve);
      this.releaseSettled();
    });
  }

  private releaseSettled(): void {
    if (this.settledWaiters.length === 0) return;
    const stopped = this.host.readOnly || this.disabled || this.promoted || this.conflicted || this.failure !== null;
    if (!stopped && (this.dirty || this.inFlight || this.timer !== null)) return;
    const waiters = this.settledWaiters;
    this.settledWaiters = [];
    for (const resolve of waiters) resolve();
  }

  /** Reads the draft and the service's content and decides which the editor starts with. */
  async load(fetchContent: () => Promise<PageContent>): Promise<LoadedContent> {
    const { keys, store } = this.host;
    this.conflicted = false;
    const draft = readDraft(keys, store);
    let content: PageContent;
    try {
      content = await fetchContent();
    } catch {
      this.unread = true;
      this.update(() => {
        this.contentReady = true;
        this.loaded = true;
        // What shows is this browser's copy as it is stored, nothing unsaved: saved on leaving, it would go out
        // as a change of revision 0 to a page never read, and an unconfirmed draft would lose its revision.
        this.dirty = false;
        this.failure = null;
        this.saveState = "error";
      });
      // What is typed now goes on from the unconfirmed draft's revision, which the next read may still find current;
      // not from a mark left without its HTML by earlier versions: the page shows none of that revision.
      if (draft.dirty && draft.revision !== null && draft.html !== null) this.baseRevision = draft.revision;
      this.host.notify(draft.html === null ? LOAD_MESSAGES.failedNoDraft : LOAD_MESSAGES.failedWithDraft, "error");
      return storedContent({ html: draft.html });
    }
    this.unread = false;
    this.baseRevision = content.revision;
    // Only a draft the service never confirmed is compared: reading two large pages costs time.
    const differs = draft.dirty && draft.html !== null && !sameContent(draft.html, content.html);
    const localWins = draft.dirty && draft.revision === content.revision && differs;
    // Only a draft the service never confirmed holds work of its own; a confirmed one is an older copy.
    if (!localWins && content.revision > 0 && differs && draft.html !== null) {
      const kept = stashBackup(keys, draft.html, sameContent, store);
      this.host.notify(kept ? LOAD_MESSAGES.foreignDraftKept : LOAD_MESSAGES.foreignDraftLost, kept ? "info" : "error");
    }
    this.update(() => {
      this.contentReady = true;
      this.loaded = true;
      if (localWins && draft.html !== null) {
        this.dirty = true;
        writeDirtyDraft(keys, draft.html, content.revision, store);
        this.saveState = this.host.readOnly ? "saved" : "saving";
        this.saveOnAttach = !this.host.readOnly;
        this.draftWon = true;
      } else {
        this.dirty = false;
        // The same copy is not written again: a long page's is megabytes the browser stores at once.
        if (draft.dirty || draft.revision !== null || draft.html !== content.html) writeCleanDraft(keys, content.html, store);
        this.saveState = "saved";
      }
    });
    return localWins && draft.html !== null ? draft.html : storedContent(content);
  }

  /** The editor is there: a draft that won the load is saved at once. An editor going away saves what it holds. */
  attach(editor: PersistenceEditor | null): void {
    if (editor === null && this.editor !== null && this.timer !== null) this.flushSave();
    this.editor = editor;
    if (editor !== null && this.saveOnAttach) {
      this.saveOnAttach = false;
      this.persist(editor.body());
    }
  }

  /**
   * On every change the user makes. Nothing is read from the editor here: its content is taken once per save.
   * Nor is the stored draft marked unconfirmed before its HTML is: beside an older copy (one storage refused to
   * replace), the mark would make that copy win the next load and go out over the revision it names.
   */
  scheduleSave(): void {
    if (this.disabled || this.promoted) return;
    this.localEdits += 1;
    this.update(() => {
      this.dirty = true;
      this.saveState = this.conflicted ? "conflict" : "saving";
    });
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      const body = this.editor?.body();
      if (body !== undefined) this.persist(body);
    }, SAVE_DEBOUNCE_MS);
  }

  /** Saves now when anything is unsaved: the editor's content, with what it shows and has not taken yet. */
  flushSave(): void {
    this.editor?.settle();
    this.clearTimer();
    if (this.disabled || this.promoted || !this.dirty) return;
    const body = this.editor?.body();
    if (body !== undefined) this.persist(body);
  }

  retrySave(): void {
    if (this.host.readOnly || this.disabled || !this.loaded || this.conflicted) return;
    const body = this.editor?.body() ?? { html: readDraft(this.host.keys, this.host.store).html ?? EMPTY_PAGE_HTML };
    this.update(() => (this.failure = null));
    this.persist(body);
  }

  dismissSaveFailure(): void {
    this.update(() => (this.failure = null));
  }

  /** Keeps the editor's text as draft and backup, then loads the page again from the service. */
  reloadFromServer(): void {
    const html = this.editor?.body().html;
    if (html !== undefined) {
      writeDirtyDraft(this.host.keys, html, this.baseRevision, this.host.store);
      stashBackup(this.host.keys, html, sameContent, this.host.store);
    }
    this.host.reloadWindow();
  }

  /** A version of the page was restored elsewhere on this screen: it becomes the content and the base. */
  restored(detail: { documentId: string; revision: number; html: string; json?: unknown }): void {
    if (detail.documentId !== this.host.document.id) return;
    this.baseRevision = detail.revision;
    this.applying = true;
    try {
      this.editor?.apply(storedContent(detail));
    } finally {
      this.applying = false;
    }
    writeCleanDraft(this.host.keys, detail.html, this.host.store);
    this.update(() => {
      this.conflicted = false;
      this.conflict = null;
      this.failure = null;
      this.dirty = false;
      this.saveState = "saved";
    });
    this.host.notify(LOAD_MESSAGES.restored, "info");
  }

  /** A local backup became the page elsewhere: this screen writes nothing more. */
  promotedElsewhere(): void {
    this.clearTimer();
    this.update(() => {
      this.promoted = true;
      this.dirty = false;
      this.conflicted = false;
      this.queued = null;
      this.conflict = null;
      this.failure = null;
    });
  }

  /** The shared document took over: saving stops for good on this screen. */
  disable(): void {
    this.clearTimer();
    this.disabled = true;
    this.releaseSettled();
  }

  dispose(): void {
    this.clearTimer();
    this.editor = null;
    // Nothing of this screen waits any longer.
    for (const resolve of this.settledWaiters.splice(0)) resolve();
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private writeDraft(html: string, taken: number): void {
    const { keys, store } = this.host;
    const written = this.host.readOnly ? writeKey(keys.base, html, store) : writeDirtyDraft(keys, html, this.baseRevision, store);
    if (written) this.storedTaken = taken;
    else this.host.notify(STORAGE_FULL, "error");
  }

  private persist(body: EditorBody): void {
    if (this.disabled || this.applying || this.promoted) return;
    this.update(() => {
      this.dirty = true;
      this.saveState = this.host.readOnly ? "saved" : this.conflicted ? "conflict" : "saving";
    });
    const taken = ++this.taken;
    this.writeDraft(body.html, taken);
    if (!this.host.readOnly && !this.conflicted) this.write({ html: body.html, json: body.json, taken });
  }

  private write(next: Write): void {
    if (this.host.readOnly || this.disabled || !this.loaded || this.applying || this.conflicted || this.promoted) return;
    if (this.inFlight) {
      this.queued = next;
      return;
    }
    this.send(next);
  }

  private send(next: Write): void {
    this.inFlight = true;
    const editsAtStart = this.localEdits;
    this.update(() => {
      this.failure = null;
      this.saveState = "saving";
    });
    const body = next.json === undefined ? { html: next.html } : { html: next.html, json: next.json };
    this.host.write(this.baseRevision, body).then(
      (saved) => this.succeeded(next, saved, editsAtStart),
      (error: unknown) => this.failed(next, error),
    );
  }

  private succeeded(sent: Write, saved: PageContent, editsAtStart: number): void {
    this.inFlight = false;
    if (this.promoted || this.disabled) return;
    this.baseRevision = saved.revision;
    const queued = this.queued !== null && this.queued.html !== sent.html ? this.queued : null;
    this.queued = null;
    const { keys, store } = this.host;
    if (queued !== null || this.localEdits !== editsAtStart) {
      // A draft stored after this write holds more than it and goes on from its revision; one stored before it
      // (a later one refused by storage) is older than what the service now holds and no longer work of its own.
      const ahead = this.storedTaken > sent.taken;
      writeKey(keys.dirty, ahead ? "1" : null, store);
      writeKey(keys.revision, ahead ? String(saved.revision) : null, store);
      this.update(() => (this.saveState = "saving"));
      if (queued !== null) this.send(queued);
      return;
    }
    writeCleanDraft(keys, saved.html, store);
    this.update(() => {
      this.dirty = false;
      this.saveState = "saved";
    });
  }

  private failed(sent: Write, error: unknown): void {
    this.inFlight = false;
    this.queued = null;
    if (this.promoted || this.disabled) return;
    const failure = classifySaveFailure(error);
    if (failure.kind !== "conflict") {
      this.update(() => {
        this.failure = failure;
        this.saveState = "error";
      });
      return;
    }
    const html = this.editor?.body().html ?? sent.html;
    const { keys, store } = this.host;
    writeDirtyDraft(keys, html, this.baseRevision, store);
    const backupWritten = stashBackup(keys, html, sameContent, store);
    this.clearTimer();
    this.update(() => {
      this.conflicted = true;
      this.failure = null;
      this.saveState = "conflict";
      this.conflict = { at: this.host.now(), baseRevision: this.baseRevision, backupWritten };
    });
  }
}
