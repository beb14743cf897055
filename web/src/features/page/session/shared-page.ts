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
 * and this browser's copy of the page brought up to it once an open. The editor on the shared document is
 * attached once it exists.
 */

/** What the shared page needs of the editor on the shared document. */
export interface SharedEditor {
  body(): EditorBody;
  /** The body as it is now, built over several turns of the page's other work when the page is long. */
  bodyInTurns(): Promise<EditorBody>;
  /** Replaces the document as one change of this user's, labelled for the editor's modules. */
  replace(content: JSONContent | string, label: string): void;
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
  /** This browser's copy follows the shared document once an open; taken, or on its way. */
  private copyTaken = false;
  private cancelCopy: () => void = () => undefined;
  private readonly projection: ProjectionWriter;
  private readonly offDropped: () => void;

  constructor(private readonly host: SharedPageHost) {
    this.projection = new ProjectionWriter(
      host.document,
      () => this.editor?.bodyInTurns() ?? null,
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
    this.keepCopyOnceSynced();
  }

  /** The room changed: a room nobody seeded may now take this page's content, a synced one gives its copy. */
  roomChanged(maySeed: boolean): void {
    this.seedIfAllowed(maySeed);
    this.keepCopyOnceSynced();
  }

  /** This person changed the shared document; `writable` when the room takes their edits. */
  changed(writable: boolean): void {
    if (writable) this.projection.changed();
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
    editor.replace(storedContent(version), "restore-version");
  }

  /** A local backup becomes the page: one change of the shared document. False without an editor to take it. */
  promote(html: string): boolean {
    if (this.editor === null) return false;
    this.editor.replace(storedContent({ html }), "promote-backup");
    this.projection.flush();
    return true;
  }

  dispose(): void {
    this.cancelCopy();
    this.projection.flush();
    this.projection.dispose();
    this.offDropped();
    this.editor = null;
  }

  /**
   * Once the room's document is synced with nothing of this person's left unconfirmed, it becomes this
   * browser's copy of the page: beside a seeded room the stored copy is not read, and an open without the
   * service shows this copy. Once an open, when the window is idle, the page's body built in turns: never on
   * the way of a key or of the open.
   */
  private keepCopyOnceSynced(): void {
    if (this.copyTaken || this.editor === null || !this.roomConfirmsAll()) return;
    this.copyTaken = true;
    this.cancelCopy = idleSlice(() => {
      const editor = this.editor;
      // The body is the document as it is now: an edit typed since the room settled waits for its confirmation,
      // and an editor gone waits for the next one; the room's next change takes the copy then.
      if (editor === null || !this.roomConfirmsAll()) {
        this.copyTaken = false;
        return;
      }
      void editor.bodyInTurns().then((body) => {
        // A page left while its body was built keeps the copy it had; a room ended meanwhile (a sign-out, which
        // removed this person's drafts) leaves none.
        if (this.editor !== null && !this.host.room.destroyed) this.host.keepLocalCopy(body.html);
      });
    });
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
        editor.replace(storedContent(content), "seed");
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
