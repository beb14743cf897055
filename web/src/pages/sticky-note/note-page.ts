import { roleCanEdit, type DocumentMetadata, type WorkspaceSummary } from "@vindra/contract";
import type { PageContent } from "@vindra/contract/content";
import { isApiRequestError } from "../../api/client/error";
import { apiErrorMessage } from "../../api/client/messages";
import { apiRequest } from "../../api/client/request";
import { retryReadOnce } from "../../api/read-retry";
import { resources } from "../../api/resources";
import { readStickyDraft, removeStickyDraft, writeStickyDraft } from "../../frame/session/sticky-drafts";
import { pageContent } from "../../features/page";
import type { StickyNoteAddress } from "./address";
import { alignIds, newLineId, noteLinesOf, type NoteLine } from "./note-blocks";
import { NoteEditor, type NoteEditorHost } from "./note-editor";
import { startNoteSignIn } from "./note-sign-in";
import { keepsAsPlainText, noteDocFromText, noteHtmlFromText } from "./note-text";
import { isAccessRefusal, isLostAccess, noteView, splashView, unavailableView, type Texts, type View } from "./note-view";

/*
 * The sticky-note window's page: who is signed in, then the note's document in its workspace's list (a listed
 * page that is not deleted), its content and whether this person may edit it, then the note over its editor.
 */

const isAddressed = (address: StickyNoteAddress) => address.workspaceId !== "" && address.documentId !== "";

/** How long a failed read waits before it is tried again, as the main window's reads wait. */
const RETRY_DELAY_MS = 1_000;

/** A read, tried once more a moment after a failure unless the service refused it. */
async function read<T>(request: () => Promise<T>): Promise<T> {
  try {
    return await request();
  } catch (error) {
    if (!retryReadOnce(0, error)) throw error;
    await new Promise((resolve) => setTimeout(resolve, RETRY_DELAY_MS));
    return request();
  }
}

const listDocuments = (workspaceId: string) =>
  read(async () => (await apiRequest<{ documents: DocumentMetadata[] }>(resources.documents(workspaceId))).documents);

const readWorkspace = (workspaceId: string) => read(() => apiRequest<WorkspaceSummary>(resources.workspace(workspaceId)));

/** The editor of one note, fed the document's metadata and whether it may be written now. */
function createEditor(address: StickyNoteAddress, note: DocumentMetadata, content: PageContent, locked: boolean): NoteEditor {
  const { documentId } = address;
  const port = pageContent(note);
  // The page's lines as last read or written, with the block ids each keeps.
  let lines: NoteLine[] = noteLinesOf(content);
  const host: NoteEditorHost = {
    readOnly: () => locked,
    put: async (baseRevision, text) => {
      const written = text.replace(/\r\n?/g, "\n").split("\n");
      const ids = alignIds(lines, written, newLineId);
      const saved = await port.write(baseRevision, {
        html: noteHtmlFromText(text, ids),
        json: noteDocFromText(text, ids),
      });
      lines = written.map((line, at) => ({ text: line, id: ids[at] ?? null }));
      return saved;
    },
    get: async () => {
      const fresh = await port.read();
      lines = noteLinesOf(fresh);
      return fresh;
    },
    drafts: {
      read: () => readStickyDraft(documentId),
      write: (draft) => writeStickyDraft(documentId, draft),
      remove: () => removeStickyDraft(documentId),
    },
    isConflict: (error) => isApiRequestError(error) && error.status === 409,
  };
  return new NoteEditor(host);
}

export interface NotePage {
  /** Draws what shows again, in the texts of the current language. */
  update(): void;
}

/** Starts the note page in `root`: each step shows its view there, replacing the one before. */
export function startNotePage(
  root: HTMLElement,
  address: StickyNoteAddress,
  t: Texts,
  notify: (message: string) => void,
  signedIn: () => void,
): NotePage {
  let current: View | null = null;
  let title: string | null = null;
  let ended = false;
  const show = (view: View) => {
    current?.dispose();
    current = view;
    root.prepend(view.element);
    for (const child of [...root.children]) if (child !== view.element && child.hasAttribute("data-view")) child.remove();
    view.element.setAttribute("data-view", "");
  };
  const update = () => {
    // The native window takes its title from the page's.
    document.title = title || t("desktop.stickyTitle");
    current?.update();
  };
  const unavailable = (message: () => string) => show(unavailableView(t, message));
  const sessionEnded = () => {
    ended = true;
    unavailable(() => t("desktop.stickySignIn"));
  };

  async function open(): Promise<void> {
    if ((await startNoteSignIn(sessionEnded)) === "signed-out") return unavailable(() => t("desktop.stickySignIn"));
    signedIn();
    if (!isAddressed(address)) return unavailable(() => t("desktop.stickyUnavailable"));
    const listed = await listDocuments(address.workspaceId).then(
      (documents) => documents.find((candidate) => candidate.id === address.documentId),
      () => null,
    );
    if (ended) return;
    if (listed === null) return unavailable(() => t("desktop.stickyUnavailable"));
    const note = listed !== undefined && listed.deletedAt === null && listed.kind === "page" ? listed : undefined;
    if (note === undefined) return unavailable(() => t("desktop.stickyUnavailable"));
    title = note.title.trim() || null;
    update();
    // A listing without the document's own permission leaves it to the role in the workspace.
    const byRole = note.permission === undefined;
    const workspace = byRole ? readWorkspace(address.workspaceId).catch(() => null) : Promise.resolve(null);
    let content: PageContent;
    try {
      content = await pageContent(note).read();
    } catch (error) {
      if (ended) return;
      const refused = isAccessRefusal(error, [401, 403, 404]);
      return unavailable(() => (refused ? t("desktop.stickyUnavailable") : apiErrorMessage(error, t("desktop.stickyLoadError"))));
    }
    const role = (await workspace)?.role;
    if (ended) return;
    const readOnly = byRole ? role === undefined || !roleCanEdit(role) : note.permission === "view";
    const locked = readOnly || !keepsAsPlainText({ html: content.html, json: content.json });
    const editor = createEditor(address, note, content, locked);
    const view = noteView({ editor, address, locked, t, notify });
    show(view);
    editor.start(content);
    // A save or reload refused for lost access leaves the note for the reason it is gone.
    const stop = editor.subscribe(() => {
      if (!isLostAccess(editor.snapshot().error)) return;
      stop();
      unavailable(() => t("desktop.stickyUnavailable"));
    });
  }

  show(splashView(() => t("desktop.stickyLoading")));
  update();
  void open();
  return { update };
}
