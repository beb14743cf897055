import type { PageSaveState } from "../editor/meta-line";
import { ExternalStore } from "../editor/store";
import { holdUnsavedWork, type PageRoom, type RoomSnapshot, type RoomUser } from "../outside";
import { migrateLegacyDraft, pageDraftKeys, readKey, refreshConfirmedCopy, writeKey } from "../persistence/drafts";
import {
  PagePersistence,
  storedContent,
  type EditorBody,
  type LoadedContent,
  type PersistenceEditor,
  type PersistenceView,
} from "../persistence/page-persistence";
import { readRestoredVersion, type RestoredVersion } from "../persistence/restored";
import { displayedSaveState, savingModeSettled, storedContentWanted, switchDecision, type PageRoomView } from "../shared/rules";
import type { PageContentPort } from "./page-content";
import { SharedPage, type SharedEditor } from "./shared-page";

/*
 * One open page: its loading, the local draft and the saving of the whole page while it edits alone, its
 * room, the switch to the shared document once the room is ready, restores and promoted backups on either
 * road, and what happens when the page is left. Hosts read its state with `subscribe` and `getSnapshot`; the
 * screen reads `getScreenSnapshot`, which stays the same while only the saving goes on, and what shows the saving
 * reads `saveState` and `roomSaving`. At a person's typing pace every key flips them.
 */

export interface PageSessionState {
  /** What the saving mode's editor starts with; null while loading. */
  loaded: LoadedContent | null;
  persistence: PersistenceView;
  room: PageRoomView;
  /** The page edits the shared document. */
  collaborative: boolean;
  /** Edited here before the room was ready: this tab keeps saving alone. */
  stayLocal: boolean;
  /** The saving mode's editor may be built: the page stays there for now, or the room took too long. */
  savingSettled: boolean;
  projectionError: string | null;
}

/** The room's status as the screen tells it: saving and saved are one, "connected". */
export type ScreenRoomStatus = Exclude<RoomSnapshot["status"], "saving" | "saved"> | "connected";

/** What the page screen draws: the session's state without what only the save indicators show. */
export interface PageScreenState extends Omit<PageSessionState, "persistence" | "room"> {
  persistence: Omit<PersistenceView, "saveState">;
  room: Omit<PageRoomView, "status" | "unsaved"> & { status: ScreenRoomStatus };
}

/** How the room's saving stands, as the presence badge shows it. */
export type RoomSaving = Pick<RoomSnapshot, "status" | "unsaved">;

export interface PageAccess {
  user: RoomUser | null;
  authPending: boolean;
  readOnly: boolean;
}

export interface PageSessionHost {
  document: { id: string; workspaceId: string; generation: number; contentSchemaVersion: number };
  subject: string;
  readOnly: boolean;
  store: Storage | null;
  content: PageContentPort;
  putProjection(payload: unknown): Promise<void>;
  openRoom(user: RoomUser, readOnly: boolean): { room: PageRoom; release: () => void };
  /** Shows a notice; the text is the source text, translated by the host. */
  notify(message: string, tone?: "error" | "info"): void;
  reloadWindow(): void;
}

const ROOM_PATIENCE_MS = 3_000;
const REVOKED = "Seu acesso de edição foi removido. A página está em somente leitura.";
const PROMOTED_TO_ROOM = "Backup restaurado. A página compartilhada agora tem o conteúdo dele.";

/** Nobody, the same list each time: the screen compares the room's presence by identity. */
const NOBODY: RoomSnapshot["presence"] = [];

const closedRoom = (authPending: boolean): PageRoomView => ({
  enabled: false,
  authPending,
  status: "idle",
  unsaved: false,
  presence: NOBODY,
  seedAllowed: false,
  seeded: false,
  synced: false,
  documentReady: false,
  seedConflict: false,
  error: null,
});

export class PageSession {
  private readonly listeners = new Set<() => void>();
  private readonly persistence: PagePersistence;
  private abort = new AbortController();
  private loaded: LoadedContent | null = null;
  private room: { room: PageRoom; release: () => void; off: () => void; key: string } | null = null;
  private access: PageAccess;
  private shared: SharedPage | null = null;
  private collaborative = false;
  private stayLocal = false;
  private savingSettled = false;
  /** The stored content was asked for since the last start. */
  private contentAsked = false;
  private projectionError: string | null = null;
  /** A version restored while the room holds (or may yet hold) the page: the shared document must take it too. */
  private restored: RestoredVersion | null = null;
  private savingEditor: PersistenceEditor | null = null;
  private patience: ReturnType<typeof setTimeout> | null = null;
  private snapshot: PageSessionState;
  private screenSnapshot: PageScreenState;
  /** What the meta line shows of the saving. */
  readonly saveState: ExternalStore<PageSaveState>;
  readonly roomSaving: ExternalStore<RoomSaving>;
  private detach: () => void = () => undefined;

  constructor(private readonly host: PageSessionHost) {
    migrateLegacyDraft(host.document.id, host.subject, host.store);
    this.access = { user: null, authPending: false, readOnly: host.readOnly };
    this.persistence = new PagePersistence({
      document: host.document,
      readOnly: host.readOnly,
      keys: pageDraftKeys(host.subject, host.document.id),
      store: host.store,
      write: (baseRevision, body) => host.content.write(baseRevision, body),
      notify: (message, tone) => host.notify(message, tone),
      changed: () => this.changed(),
      now: () => Date.now(),
      reloadWindow: () => host.reloadWindow(),
    });
    this.snapshot = this.compose();
    this.screenSnapshot = screenState(this.snapshot);
    this.saveState = new ExternalStore(savedStateOf(this.snapshot));
    this.roomSaving = new ExternalStore(roomSavingOf(this.snapshot.room));
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): PageSessionState => this.snapshot;

  readonly getScreenSnapshot = (): PageScreenState => this.screenSnapshot;

  get pageRoom(): PageRoom | null {
    return this.room?.room ?? null;
  }

  /** Loads the page, and listens for the window's leaving, flush requests, restores and promotions. Starts again after `dispose`. */
  start(): void {
    this.abort = new AbortController();
    this.contentAsked = false;
    // A draft never confirmed is weighed against the stored content at once; else the room decides (see changed).
    if (this.persistence.holdsUnconfirmedDraft()) this.readContent();
    this.patience = setTimeout(() => ((this.savingSettled = true), this.changed()), ROOM_PATIENCE_MS);
    if (typeof window !== "undefined") this.listen();
  }

  /** Reads the page's stored content for the saving mode, once a start. */
  private readContent(): void {
    if (this.contentAsked) return;
    this.contentAsked = true;
    const signal = this.abort.signal;
    void this.persistence
      .load(() => this.host.content.read(signal))
      .then((content) => {
        if (signal.aborted) return;
        this.loaded = content;
        this.changed();
      });
  }

  /** Who may open the room, and whether the page is read-only for them; the room follows. */
  setAccess(access: PageAccess): void {
    const key = access.user === null ? "" : `${access.user.id}:${access.user.name}:${access.readOnly}`;
    this.access = access;
    if (this.room !== null && this.room.key !== key) this.closeRoom();
    if (this.room === null && access.user !== null) {
      const opened = this.host.openRoom(access.user, access.readOnly);
      this.room = { ...opened, key, off: opened.room.subscribe(() => this.changed()) };
    }
    this.changed();
  }

  attachSavingEditor(editor: PersistenceEditor | null): void {
    this.savingEditor = editor;
    this.persistence.attach(editor);
  }

  /** A change of the user's in the saving mode's editor. */
  userChanged(): void {
    this.persistence.scheduleSave();
  }

  /** The editor lost the focus. */
  blurred(): void {
    if (this.collaborative) this.shared?.flush();
    else this.persistence.flushSave();
  }

  /** Resolves once the page's edits so far are with the service (or can no longer get there). */
  settled(): Promise<void> {
    if (this.collaborative && this.room !== null) return this.room.room.waitForIdle().catch(() => undefined);
    return this.persistence.flushed();
  }

  attachSharedEditor(editor: SharedEditor | null): void {
    this.shared?.attach(editor, this.maySeed());
  }

  /** A change of the shared document: `own` when this person made it, not when it was drawn from the room. */
  sharedChanged(own: boolean): void {
    const room = this.snapshot.room;
    const writable =
      !this.access.readOnly &&
      room.seeded &&
      !room.seedConflict &&
      ["saving", "saved", "offline", "syncing"].includes(room.status);
    this.shared?.changed(writable && own);
  }

  retryRoom(): void {
    if (this.room === null) this.host.reloadWindow();
    else this.room.room.retry();
  }

  retrySave(): void {
    this.persistence.retrySave();
  }
  dismissSaveFailure(): void {
    this.persistence.dismissSaveFailure();
  }
  reloadFromServer(): void {
    this.persistence.reloadFromServer();
  }

  /**
   * Makes this browser's backup the page. Alone, it becomes the unconfirmed draft the next load saves
   * ("reload"); on the shared document it goes into the room at once as one change ("applied").
   */
  promoteBackup(promoteAlone: () => boolean): "reload" | "applied" | "failed" {
    if (this.collaborative && this.shared !== null && !this.access.readOnly) {
      const keys = pageDraftKeys(this.host.subject, this.host.document.id);
      const backup = readKey(keys.backup, this.host.store);
      if (backup === null || backup === "" || !this.shared.promote(backup)) return "failed";
      writeKey(keys.backup, null, this.host.store);
      this.host.notify(PROMOTED_TO_ROOM, "info");
      return "applied";
    }
    if (!promoteAlone()) return "failed";
    this.persistence.promotedElsewhere();
    return "reload";
  }

  dispose(): void {
    this.abort.abort();
    if (this.patience !== null) clearTimeout(this.patience);
    this.detach();
    this.persistence.flushSave();
    this.persistence.dispose();
    this.shared?.dispose();
    this.shared = null;
    this.closeRoom();
  }

  private listen(): void {
    const flush = () => this.persistence.flushSave();
    const hidden = () => {
      if (window.document.visibilityState === "hidden") flush();
    };
    const restored = (event: Event) => this.restore((event as CustomEvent<unknown>).detail);
    const promoted = () => this.persistence.promotedElsewhere();
    window.addEventListener("beforeunload", flush);
    window.addEventListener("vindra:flush-save", flush);
    window.addEventListener("vindra:page-restored", restored);
    window.addEventListener("vindra:page-draft-promoted", promoted);
    window.document.addEventListener("visibilitychange", hidden);
    // The program quitting waits until what is typed is with the service, or kept as the local draft.
    const release = holdUnsavedWork(() => {
      this.blurred();
      return this.settled();
    });
    this.detach = () => {
      release();
      window.removeEventListener("beforeunload", flush);
      window.removeEventListener("vindra:flush-save", flush);
      window.removeEventListener("vindra:page-restored", restored);
      window.removeEventListener("vindra:page-draft-promoted", promoted);
      window.document.removeEventListener("visibilitychange", hidden);
    };
  }

  private restore(detail: unknown): void {
    const version = readRestoredVersion(detail);
    if (version === null || version.documentId !== this.host.document.id) return;
    this.persistence.restored(version);
    if (this.stayLocal) return;
    this.restored = version;
    if (this.shared !== null && !this.access.readOnly) this.shared.restore(version);
  }

  private maySeed(): boolean {
    return !this.access.readOnly && this.snapshot.room.status !== "revoked";
  }

  private closeRoom(): void {
    const room = this.room;
    this.room = null;
    if (room === null) return;
    room.off();
    room.release();
  }

  /** After every change of the room or of the content's readiness: the switch to the shared document. */
  private evaluate(room: PageRoomView): void {
    if (this.collaborative || this.stayLocal || this.room === null) return;
    const view = this.persistence.view();
    // Ready once the load handed its content over (the persistence tells of the load a moment before): a room
    // nobody seeded takes that content, a draft this browser never confirmed among it. Never when the read
    // failed: this browser's draft or an empty page would become the page for everyone, over what it holds.
    const decision = switchDecision(room, this.loaded !== null && !this.persistence.readFailed, this.persistence.edited);
    if (decision === "stay-local") this.stayLocal = true;
    if (decision !== "switch") return;
    const editor = this.savingEditor;
    // Only a room nobody seeded takes the page's content; reading a long page whole costs time, and a room
    // that loses its seed later fetches the page's stored content, which an unedited page holds.
    const seedContent: EditorBody | null = room.seeded
      ? null
      : editor !== null
        ? editor.body()
        : this.loadedSeed(this.restored === null ? this.loaded : storedContent(this.restored));
    // A room nobody seeded takes the restored content with the seed; a seeded one gets it once it is shown.
    if (!room.seeded) this.restored = null;
    this.collaborative = true;
    // What the saving mode holds unsent goes to the service.
    if (!this.access.readOnly && view.contentReady) this.persistence.flushSave();
    this.persistence.disable();
    const { document, subject } = this.host;
    this.shared = new SharedPage({
      document,
      subject,
      room: this.room.room,
      seedContent,
      fetchContent: async () => {
        const stored = await this.host.content.read();
        return { html: stored.html, ...(stored.json === null ? {} : { json: storedContent(stored) as EditorBody["json"] }) };
      },
      putProjection: (payload) => this.host.putProjection(payload),
      keepLocalCopy: (html) => void refreshConfirmedCopy(pageDraftKeys(subject, document.id), html, this.host.store),
      notify: (message, tone) => this.host.notify(message, tone),
      projectionFailed: (message) => {
        this.projectionError = message;
        this.changed();
      },
    });
    if (this.restored !== null && !this.access.readOnly) this.shared.restore(this.restored);
  }

  private loadedSeed(content: LoadedContent | null): EditorBody | null {
    if (content === null) return null;
    return typeof content === "string" ? { html: content } : { html: "", json: content };
  }

  private compose(): PageSessionState {
    const room: PageRoomView =
      this.room === null
        ? closedRoom(this.access.authPending)
        : { ...this.room.room.getSnapshot(), enabled: true, authPending: false };
    return {
      loaded: this.loaded,
      persistence: this.persistence.view(),
      room,
      collaborative: this.collaborative,
      stayLocal: this.stayLocal,
      savingSettled: this.savingSettled,
      projectionError: this.projectionError,
    };
  }

  private changed(): void {
    const previous = this.snapshot;
    let next = this.compose();
    this.evaluate(next.room);
    next = this.compose();
    // Once shown, the saving editor stays: a room reconnecting later must not rebuild it from the loaded content.
    const readFailed = this.loaded !== null && this.persistence.readFailed;
    if (!this.savingSettled && savingModeSettled(next.room, this.stayLocal, readFailed)) {
      this.savingSettled = true;
      next = { ...next, savingSettled: true };
    }
    if (!this.collaborative && storedContentWanted(next.room, this.savingSettled)) this.readContent();
    if (next.room.status === "revoked" && previous.room.status !== "revoked" && !this.host.readOnly) {
      this.host.notify(REVOKED, "error");
    }
    this.snapshot = next;
    const screen = screenState(next);
    if (!sameScreenState(screen, this.screenSnapshot)) this.screenSnapshot = screen;
    this.saveState.set(savedStateOf(next));
    const saving = roomSavingOf(next.room);
    const shown = this.roomSaving.get();
    if (saving.status !== shown.status || saving.unsaved !== shown.unsaved) this.roomSaving.set(saving);
    this.shared?.roomChanged(this.maySeed());
    for (const listener of [...this.listeners]) listener();
  }
}

const savedStateOf = (state: PageSessionState): PageSaveState =>
  displayedSaveState(state.collaborative, state.persistence.saveState, state.room);

const roomSavingOf = (room: PageRoomView): RoomSaving => ({ status: room.status, unsaved: room.unsaved });

function screenState(state: PageSessionState): PageScreenState {
  const { saveState: _saveState, ...persistence } = state.persistence;
  const { status, unsaved: _unsaved, ...room } = state.room;
  return {
    ...state,
    persistence,
    room: { ...room, status: status === "saving" || status === "saved" ? "connected" : status },
  };
}

const sameFields = <T extends object>(a: T, b: T, same: (key: keyof T) => boolean = (key) => a[key] === b[key]) =>
  (Object.keys(a) as (keyof T)[]).every(same);

function sameScreenState(a: PageScreenState, b: PageScreenState): boolean {
  return sameFields(a, b, (key) =>
    key === "persistence"
      ? sameFields(a.persistence, b.persistence)
      : key === "room"
        ? sameFields(a.room, b.room)
        : a[key] === b[key],
  );
}
