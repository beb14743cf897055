import type { JSONContent } from "@tiptap/core";
import { idleSlice, type PageRoom } from "../outside";
import { pageDraftKeys, stashBackup } from "../persistence/drafts";
import { storedContent, type EditorBody } from "../persistence/page-persistence";
import { sameContent } from "../persistence/same-content";
import type { RestoredVersion } from "../persistence/restored";
import { ProjectionWriter } from "../shared/projection";
import { isEmptySeed } from "../shared/rules";

/*
 * A page on its shared document: seeding a room nobody seeded yet with the page's content, putting a
 * restored version or a promoted backup into the room as one change, the readers' copy written beside it,
 * and this browser's copy of the page kept up with it. The editor on the shared document is attached once it
 * exists.
 */

/** What the shared page needs of the editor on the shared document. */
export interface SharedEditor {
  body(): EditorBody;
  /**
   * The body as it is now, built over several turns of the page's other work when the page is long; rejects
   * with the signal's reason once it aborts.
   */
  bodyInTurns(signal?: AbortSignal): Promise<EditorBody>;
  /**
   * Replaces the document as one change of this user's, labelled for the editor's modules; `undoable` when
   * the person asked for it (a restore), not when the page is only being put in place (its room seeded).
   */
  replace(content: JSONContent | string, label: string, options: { undoable: boolean }): void;
}

export interface SharedPageHost {
  document: { id: string; workspaceId: string; generation: number; contentSchemaVersion: number };
  subject: string;
  room: PageRoom;
  /** The page's content handed over at the switch; none when the saving editor was never built. */
  seedContent: EditorBody | null;
  fetchContent(): Promise<EditorBody>;
  putProjection(payload: unknown): Promise<void>;
  /** Makes the HTML this browser's confirmed copy of the page, the one an open without the service shows. */
  keepLocalCopy(html: string): void;
  notify(message: string, tone?: "error" | "info"): void;
  projectionFailed(message: string | null): void;
}

const LOAD_FAILED = "Não foi possível carregar a página.";
const SEED_FAILED = "Não foi possível inicializar a colaboração desta página.";
const UNSENT_KEPT = "Não foi possível salvar as alterações não enviadas; uma cópia da página ficou no backup deste navegador.";

export class SharedPage {
  private editor: SharedEditor | null = null;
  private seeding = false;
  private appliedRevision: number | null = null;
  private pendingRestore: RestoredVersion | null = null;
  /**
   * This browser's copy of the page, taken from the shared document: owed to an idle moment, being built in
   * one, owed to the readers' copy this person's edits will bring, or current.
   */
  private copy: "owed" | "building" | "owedToReaders" | "current" = "owed";
  private cancelQuietCopy: () => void = () => undefined;
  private readonly projection: ProjectionWriter;
  private readonly offDropped: () => void;

  constructor(private readonly host: SharedPageHost) {
    this.projection = new ProjectionWriter(
      host.document,
      () => this.bodyForReaders(),
      (payload) => host.putProjection(payload),
      (message) => host.projectionFailed(message),
    );
    // Edits the service never confirmed cannot follow the page into a new lineage: a copy stays as the backup.
    this.offDropped = host.room.dropped.on("unsent", () => {
      if (this.editor === null) return;
      stashBackup(pageDraftKeys(host.subject, host.document.id), this.editor.body().html, sameContent);
      host.notify(UNSENT_KEPT);
    });
  }

  attach(editor: SharedEditor | null, maySeed: boolean): void {
    this.editor = editor;
    if (editor === null) return;
    this.seedIfAllowed(maySeed);
    if (this.pendingRestore !== null) this.restore(this.pendingRestore);
    this.takeQuietCopy();
  }

  /** The room changed: a room nobody seeded may now take this page's content, a synced one gives its copy. */
  roomChanged(maySeed: boolean): void {
    this.seedIfAllowed(maySeed);
    this.takeQuietCopy();
  }

  /** This person changed the shared document; `writable` when the room takes their edits. */
  changed(writable: boolean): void {
    if (!writable) return;
    // The page's body is built again for the readers once the typing stops and the copy comes with it; one
    // being built stops here, as it would stand between the next keys and their frames.
    this.copy = "owedToReaders";
    this.cancelQuietCopy();
    this.projection.changed();
  }

  flush(): void {
    this.projection.flush();
  }

  /**
   * A version restored from the history replaces the shared document in one change made here, so it reaches
   * everyone in the room, the room's stored state and, through the projection, the readers' copy.
   */
  restore(version: RestoredVersion): void {
    this.pendingRestore = version;
    const editor = this.editor;
    if (editor === null || this.appliedRevision === version.revision) return;
    this.appliedRevision = version.revision;
    this.pendingRestore = null;
    editor.replace(storedContent(version), "restore-version", { undoable: true });
  }

  /** A local backup becomes the page: one change of the shared document. False without an editor to take it. */
  promote(html: string): boolean {
    if (this.editor === null) return false;
    this.editor.replace(storedContent({ html }), "promote-backup", { undoable: true });
    this.projection.flush();
    return true;
  }

  dispose(): void {
    this.cancelQuietCopy();
    this.projection.flush();
    this.projection.dispose();
    this.offDropped();
    this.editor = null;
  }

  /**
   * The page's body for the readers' copy. When the service holds all of it, it also becomes this browser's
   * copy of the page, so a page this person edits keeps a current copy without being built a second time.
   */
  private bodyForReaders(): Promise<EditorBody> | null {
    const editor = this.editor;
    if (editor === null) return null;
    const body = editor.bodyInTurns();
    if (this.copy === "owedToReaders") {
      // Built over edits still on their way, it is not the copy: an idle moment takes it once they are confirmed.
      if (!this.roomConfirmsAll()) this.copy = "owed";
      else {
        this.copy = "current";
        void body.then(
          (built) => this.keepCopy(built.html),
          () => (this.copy = "owed"),
        );
      }
    }
    return body;
  }

  /**
   * Once the room's document is synced with nothing of this person's left unconfirmed, it becomes this
   * browser's copy of the page: beside a seeded room the stored copy is not read, and an open without the
   * service shows this copy. Taken when the window is idle, the page's body built in turns: never on the way
   * of the open, and a key typed meanwhile stops it.
   */
  private takeQuietCopy(): void {
    if (this.copy !== "owed" || this.editor === null || !this.roomConfirmsAll()) return;
    this.copy = "building";
    const building = new AbortController();
    const cancelSlice = idleSlice(() => {
      const editor = this.editor;
      // The body is the document as it is now: an edit typed since the room settled waits for its confirmation,
      // and an editor gone waits for the next one; the room's next change takes the copy then.
      if (editor === null || !this.roomConfirmsAll()) {
        this.copy = "owed";
        return;
      }
      editor.bodyInTurns(building.signal).then(
        (body) => {
          this.copy = "current";
          // A page left while its body was built keeps the copy it had.
          if (this.editor !== null) this.keepCopy(body.html);
        },
        () => undefined,
      );
    });
    this.cancelQuietCopy = () => {
      cancelSlice();
      building.abort();
    };
  }

  /** A room ended meanwhile (a sign-out, which removed this person's drafts) leaves no copy. */
  private keepCopy(html: string): void {
    if (!this.host.room.destroyed) this.host.keepLocalCopy(html);
  }

  /** The room's document is live, seeded and synced, and the service holds every edit of this person's. */
  private roomConfirmsAll(): boolean {
    if (this.host.room.destroyed) return false;
    const room = this.host.room.getSnapshot();
    if (!room.seeded || !room.documentReady || room.seedConflict) return false;
    return room.synced && room.status === "saved" && !room.unsaved;
  }

  /** Seeds a room nobody seeded with the page's content, once. */
  private seedIfAllowed(maySeed: boolean): void {
    const room = this.host.room.getSnapshot();
    if (this.editor === null || this.seeding || !maySeed || room.seeded || !room.seedAllowed) return;
    this.seeding = true;
    void this.seed();
  }

  private async seed(): Promise<void> {
    let content = this.host.seedContent;
    if (content === null) {
      try {
        content = await this.host.fetchContent();
      } catch {
        return this.host.notify(LOAD_FAILED);
      }
    }
    const editor = this.editor;
    if (editor === null) return;
    const empty = isEmptySeed(content);
    if (!empty) {
      try {
        editor.replace(storedContent(content), "seed", { undoable: false });
      } catch {
        return this.host.notify(SEED_FAILED);
      }
    }
    const room = this.host.room;
    if (!room.claimSeed()) return;
    // After the seed's own updates, so nobody syncs an empty page.
    if (empty) room.sendSeedComplete();
    else setTimeout(() => room.sendSeedComplete(), 0);
  }
}
