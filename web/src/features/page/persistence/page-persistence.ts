import type { JSONContent } from "@tiptap/core";
import { DocumentSession, type DocumentSnapshot } from "@vindra/session";
import { EMPTY_PAGE_HTML, pageSchema, readPageBody } from "../model";
import type { PageContent } from "../outside";
import { readDraft, stashBackup, writeCleanDraft, writeDirtyDraft, writeKey, type DraftKeys } from "./drafts";
import { classifySaveFailure, type SaveFailure } from "./failures";
import { sameContent } from "./same-content";

/*
 * Saving a page as a whole, an open document: after a pause the editor's content is taken once, kept as the
 * unconfirmed draft and written against the revision the last write returned. Leaving the page, hiding it or
 * losing the editor saves at once. A write the service refuses as based on an old revision stops saving for
 * good on this screen; the text stays in the draft and a backup. Its own: weighing this browser's draft
 * against the stored page on load, the draft's keys and backup, restored versions and promoted backups.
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
  json?: JSONContent | undefined;
  /** Which save took it, counted per screen. */
  taken: number;
}

const SAVE_STATE: Record<DocumentSnapshot["save"], PersistenceSaveState> = {
  clean: "saved",
  unsaved: "saving",
  saving: "saving",
  error: "error",
  conflict: "conflict",
};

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
  private readonly document: DocumentSession<Write, never, PageContent>;
  private contentReady = false;
  private conflict: ConflictRecord | null = null;
  private failure: SaveFailure | null = null;
  /** The last read failed and nothing was typed since: the page says so. */
  private readFailedShown = false;
  private localEdits = 0;
  private promoted = false;
  private disabled = false;
  private editor: PersistenceEditor | null = null;
  private saveOnAttach = false;
  private draftWon = false;
  private unread = false;
  private cachedView: PersistenceView | null = null;
  private taken = 0;
  /** Which save's text the stored draft holds, when this screen stored one. */
  private storedTaken = 0;

  constructor(private readonly host: PersistenceHost) {
    this.document = new DocumentSession<Write, never, PageContent>({
      service: {
        write: (baseRevision, { html, json }) => host.write(baseRevision, json === undefined ? { html } : { html, json }),
        isConflict: (error) => classifySaveFailure(error).kind === "conflict",
      },
      // The editor's content is taken once per save: reading a long page costs.
      content: { read: () => this.take(), same: (a, b) => a.html === b.html, costly: true },
      canWrite: () => !host.readOnly,
      pauseMs: SAVE_DEBOUNCE_MS,
      saved: (saved, sent, unsaved) => this.succeeded(saved, sent, unsaved),
      refused: (error, conflict, sent) => this.failed(error, conflict, sent),
    });
    this.document.subscribe(() => this.update());
  }

  view(): PersistenceView {
    this.cachedView ??= {
      saveState: this.saveState(),
      contentReady: this.contentReady,
      conflict: this.conflict,
      failure: this.failure,
    };
    return this.cachedView;
  }

  private saveState(): PersistenceSaveState {
    if (this.readFailedShown) return "error";
    if (this.host.readOnly) return "saved";
    const { phase, save } = this.document.getSnapshot();
    return phase === "loading" ? "saving" : SAVE_STATE[save];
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

  private update(change?: () => void): void {
    change?.();
    this.cachedView = null;
    this.host.changed();
  }

  /**
   * Saves what is unsaved now, and answers once nothing is left to save or saving stopped (a failure, a
   * conflict, the shared document taking over): what points into the page (a comment on a block) then finds it.
   */
  flushed(): Promise<void> {
    this.editor?.settle();
    return this.document.saveNow();
  }

  /** Reads the draft and the service's content and decides which the editor starts with. */
  async load(fetchContent: () => Promise<PageContent>): Promise<LoadedContent> {
    const { keys, store } = this.host;
    const draft = readDraft(keys, store);
    let content: PageContent;
    try {
      content = await fetchContent();
    } catch {
      this.unread = true;
      this.contentReady = true;
      this.failure = null;
      this.readFailedShown = true;
      // What shows is this browser's copy as it is stored, nothing unsaved: saved on leaving, it would go out
      // as a change of revision 0 to a page never read, and an unconfirmed draft would lose its revision.
      // What is typed now goes on from the unconfirmed draft's revision, which the next read may still find
      // current; not from a mark left without its HTML by earlier versions: the page shows none of that revision.
      const revision = draft.dirty && draft.revision !== null && draft.html !== null ? draft.revision : this.document.revision;
      this.document.loaded({ content: { html: draft.html ?? EMPTY_PAGE_HTML, taken: 0 }, revision });
      this.update();
      this.host.notify(draft.html === null ? LOAD_MESSAGES.failedNoDraft : LOAD_MESSAGES.failedWithDraft, "error");
      return storedContent({ html: draft.html });
    }
    this.unread = false;
    // Only a draft the service never confirmed is compared: reading two large pages costs time.
    const differs = draft.dirty && draft.html !== null && !sameContent(draft.html, content.html);
    const localWins = draft.dirty && draft.revision === content.revision && differs;
    // Only a draft the service never confirmed holds work of its own; a confirmed one is an older copy.
    if (!localWins && content.revision > 0 && differs && draft.html !== null) {
      const kept = stashBackup(keys, draft.html, sameContent, store);
      this.host.notify(kept ? LOAD_MESSAGES.foreignDraftKept : LOAD_MESSAGES.foreignDraftLost, kept ? "info" : "error");
    }
    this.contentReady = true;
    this.readFailedShown = false;
    if (localWins && draft.html !== null) {
      writeDirtyDraft(keys, draft.html, content.revision, store);
      this.saveOnAttach = !this.host.readOnly;
      this.draftWon = true;
    } else if (draft.dirty || draft.revision !== null || draft.html !== content.html) {
      // The same copy is not written again: a long page's is megabytes the browser stores at once.
      writeCleanDraft(keys, content.html, store);
    }
    this.document.loaded({ content: { html: content.html, taken: 0 }, revision: content.revision }, this.saveOnAttach);
    this.update();
    return localWins && draft.html !== null ? draft.html : storedContent(content);
  }

  /** The editor is there: a draft that won the load is saved at once. An editor going away saves what it holds. */
  attach(editor: PersistenceEditor | null): void {
    if (editor === null && this.editor !== null && this.document.pausing) this.flushSave();
    this.editor = editor;
    if (editor !== null && this.saveOnAttach) {
      this.saveOnAttach = false;
      void this.document.saveNow();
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
    this.readFailedShown = false;
    this.document.edited();
    this.update();
  }

  /** Saves now when anything is unsaved: the editor's content, with what it shows and has not taken yet. */
  flushSave(): void {
    this.editor?.settle();
    void this.document.saveNow();
  }

  retrySave(): void {
    void this.document.retry();
  }

  dismissSaveFailure(): void {
    this.update(() => (this.failure = null));
  }

  /** Keeps the editor's text as draft and backup, then loads the page again from the service. */
  reloadFromServer(): void {
    const html = this.editor?.body().html;
    if (html !== undefined) {
      writeDirtyDraft(this.host.keys, html, this.document.revision, this.host.store);
      stashBackup(this.host.keys, html, sameContent, this.host.store);
    }
    this.host.reloadWindow();
  }

  /** A version of the page was restored elsewhere on this screen: it becomes the content and the base. */
  restored(detail: { documentId: string; revision: number; html: string; json?: unknown }): void {
    if (detail.documentId !== this.host.document.id) return;
    this.editor?.apply(storedContent(detail));
    writeCleanDraft(this.host.keys, detail.html, this.host.store);
    this.conflict = null;
    this.failure = null;
    this.readFailedShown = false;
    this.document.loaded({ content: { html: detail.html, taken: 0 }, revision: detail.revision });
    this.update();
    this.host.notify(LOAD_MESSAGES.restored, "info");
  }

  /** A local backup became the page elsewhere: this screen writes nothing more. */
  promotedElsewhere(): void {
    this.promoted = true;
    this.conflict = null;
    this.failure = null;
    this.document.stopSaving();
    this.update();
  }

  /** The shared document took over: saving stops for good on this screen. */
  disable(): void {
    this.disabled = true;
    this.document.stopSaving();
  }

  dispose(): void {
    this.editor = null;
    // Nothing of this screen waits any longer.
    this.document.close();
  }

  /**
   * Takes the editor's content for a save (the stored draft's, with no editor) and keeps it as the draft: the
   * unconfirmed one, or a reader's copy.
   */
  private take(): Write {
    const { keys, store, readOnly } = this.host;
    const body = this.editor?.body() ?? { html: readDraft(keys, store).html ?? EMPTY_PAGE_HTML };
    const taken = ++this.taken;
    const written = readOnly
      ? writeKey(keys.base, body.html, store)
      : writeDirtyDraft(keys, body.html, this.document.revision, store);
    if (written) this.storedTaken = taken;
    else this.host.notify(STORAGE_FULL, "error");
    this.readFailedShown = false;
    if (!readOnly) this.update(() => (this.failure = null));
    return { html: body.html, json: body.json, taken };
  }

  private succeeded(saved: PageContent, sent: Write, unsaved: boolean): void {
    const { keys, store } = this.host;
    if (unsaved) {
      // A draft stored after this write holds more than it and goes on from its revision; one stored before it
      // (a later one refused by storage) is older than what the service now holds and no longer work of its own.
      const ahead = this.storedTaken > sent.taken;
      writeKey(keys.dirty, ahead ? "1" : null, store);
      writeKey(keys.revision, ahead ? String(saved.revision) : null, store);
      return;
    }
    writeCleanDraft(keys, saved.html, store);
  }

  private failed(error: unknown, conflict: boolean, sent: Write): void {
    if (!conflict) {
      this.update(() => (this.failure = classifySaveFailure(error)));
      return;
    }
    const html = this.editor?.body().html ?? sent.html;
    const { keys, store } = this.host;
    const baseRevision = this.document.revision;
    writeDirtyDraft(keys, html, baseRevision, store);
    const backupWritten = stashBackup(keys, html, sameContent, store);
    this.update(() => {
      this.failure = null;
      this.conflict = { at: this.host.now(), baseRevision, backupWritten };
    });
  }
}
