import type { Editor } from "@tiptap/core";
import Collaboration from "@tiptap/extension-collaboration";
import CollaborationCaret from "@tiptap/extension-collaboration-caret";
import type { Transaction } from "@tiptap/pm/state";
import { ySyncPluginKey } from "@tiptap/y-tiptap";
import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import type { EmbeddedBoard } from "./editor/board-embed/embedded-board";
import type { EmbeddedCollection } from "./editor/collection-view/embedded-collection";
import { SERVER_CONTENT, UI_EVENT } from "./editor/meta";
import { PageNoticeBar, usePageNotice } from "./editor/notices";
import { editorBody, editorBodyInTurns } from "./editor/page-body";
import { exportPageHtml, usePageFiles } from "./export/page-files";
import {
  clearAssetCache,
  EditorContentSkeleton,
  PresenceBadge,
  presenceColour,
  putPageProjection,
  useAuth,
  useTranslate,
  type DocumentMetadata,
  type PageRoom,
  type RoomSnapshot,
} from "./outside";
import { buildPagePayload } from "./model";
import { PageEditor, type DocumentsAround } from "./page-editor";
import type { PersistenceEditor } from "./persistence/page-persistence";
import { ConflictNotice, SaveErrorNotice } from "./persistence/save-notices";
import type { PageSession, RoomSaving } from "./session/page-session";
import type { SharedEditor } from "./session/shared-page";
import { usePageSession } from "./session/use-page-session";
import { CollaborationHint } from "./shared/collaboration-hint";
import type { ReadableStore } from "./editor/store";
import type { PageSaveState } from "./editor/meta-line";
import "./editor/page-editor.css";

export interface PageScreenProps {
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  readOnly: boolean;
  /** Shows a board inside the page; without it, board embeds stay on their loading card. */
  boardEmbed?: EmbeddedBoard;
  /** Shows collection views inside the page and offers inserting them. */
  collectionEmbed?: EmbeddedCollection;
}

/** The saving mode's view of a tiptap editor. */
function savingEditor(editor: Editor): PersistenceEditor {
  return {
    body: () => editorBody(editor),
    // Reading the view's state applies a typed character's transaction that waits for its frame.
    settle: () => void editor.view.state,
    apply: (content) => {
      editor
        .chain()
        .setMeta(SERVER_CONTENT, true)
        .setMeta("addToHistory", false)
        .setContent(content, { emitUpdate: false })
        .run();
    },
  };
}

/**
 * Whether a change of the shared document is this person's: typed here, or their own undo. What the binding
 * draws from the shared document (the others' edits, the room's state) is not, and writes no readers' copy.
 */
function ownChange(transaction: Transaction): boolean {
  const sync = transaction.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean; isUndoRedoOperation?: boolean } | undefined;
  return sync?.isChangeOrigin !== true || sync.isUndoRedoOperation === true;
}

/** The shared page's view of a tiptap editor on the shared document. */
function sharedEditor(editor: Editor): SharedEditor {
  return {
    body: () => editorBody(editor),
    bodyInTurns: (signal) => editorBodyInTurns(editor, signal),
    replace: (content, label, { undoable }) =>
      void editor.chain().setMeta(UI_EVENT, label).setMeta("addToHistory", undoable).setContent(content).run(),
  };
}

/**
 * The page screen: the page's session shown in the rich-text editor. The page is saved as a whole with a local
 * draft until its shared room is ready; then the shared document takes over and everyone in the room edits it
 * together.
 */
export default function PageScreen({
  document,
  documents,
  openDocument,
  readOnly,
  boardEmbed,
  collectionEmbed,
}: PageScreenProps) {
  const pageNotice = usePageNotice();
  const { session, state } = usePageSession(document, readOnly, pageNotice.show);
  const editorRef = useRef<Editor | null>(null);
  useEffect(() => () => clearAssetCache(), []);

  const { room, persistence: view, collaborative } = state;
  const pageRoom = session.pageRoom;
  const revoked = room.status === "revoked";
  const shownReadOnly = readOnly || revoked || room.seedConflict || (collaborative && !room.seeded);
  const onSavingEditor = useCallback(
    (editor: Editor | null) => {
      editorRef.current = editor;
      session.attachSavingEditor(editor === null ? null : savingEditor(editor));
    },
    [session],
  );
  const exportHtml = () => {
    if (editorRef.current !== null) void exportPageHtml(document, documents, editorRef.current.getJSON());
  };
  const pageFiles = usePageFiles({
    document,
    documents,
    editor: () => editorRef.current,
    readOnly: shownReadOnly,
    // On the shared document an import replaces everyone's page: the current one is kept as a version first.
    keepCurrent: collaborative
      ? (body) => putPageProjection(document.workspaceId, document.id, buildPagePayload(document, body), { keepVersion: true })
      : undefined,
  });
  const slot = window.document.getElementById("page-presence-slot");
  const badge = room.enabled && room.presence.length > 0 && (
    <RoomPresence participants={room.presence} saving={session.roomSaving} />
  );
  const around: DocumentsAround = {
    documents,
    openDocument,
    ...(boardEmbed === undefined ? {} : { boardEmbed }),
    ...(collectionEmbed === undefined ? {} : { collectionEmbed }),
  };

  return (
    <div
      data-page-screen={document.id}
      data-read-only={shownReadOnly || undefined}
      data-collaborative={collaborative || undefined}
      className="relative pb-24"
    >
      {badge !== false && (slot === null ? <div className="mb-2 flex justify-end">{badge}</div> : createPortal(badge, slot))}
      <PageNoticeBar notice={pageNotice.notice} onDismiss={pageNotice.dismiss} />
      {pageFiles}
      <CollaborationHint
        room={room}
        collaborative={collaborative}
        stayLocal={state.stayLocal}
        onReload={() => window.location.reload()}
        onRetry={() => session.retryRoom()}
      />
      {collaborative && state.projectionError !== null && <ProjectionError message={state.projectionError} />}
      {!collaborative && !readOnly && view.conflict !== null && (
        <ConflictNotice
          conflict={view.conflict}
          documentId={document.id}
          onReload={() => session.reloadFromServer()}
          onExport={exportHtml}
        />
      )}
      {!collaborative && !readOnly && view.conflict === null && view.failure !== null && (
        <SaveErrorNotice
          failure={view.failure}
          onRetry={() => session.retrySave()}
          onDismiss={() => session.dismissSaveFailure()}
        />
      )}
      {collaborative && pageRoom !== null ? (
        <SharedPageEditor
          key="shared"
          document={document}
          {...around}
          readOnly={shownReadOnly}
          session={session}
          room={pageRoom}
          notify={pageNotice.show}
          onEditor={(editor) => (editorRef.current = editor)}
          saveState={session.saveState}
          navigationReady={room.seeded}
        />
      ) : !state.savingSettled || state.loaded === null ? (
        <EditorContentSkeleton />
      ) : (
        <PageEditor
          key="saving"
          document={document}
          {...around}
          readOnly={shownReadOnly}
          content={state.loaded}
          notify={pageNotice.show}
          onEditor={onSavingEditor}
          onUserChange={() => session.userChanged()}
          onBlur={() => session.blurred()}
          settle={() => session.settled()}
          saveState={session.saveState}
          navigationReady={state.savingSettled}
        />
      )}
    </div>
  );
}

/** The page's presence badge: it reads the room's saving itself, which flips with every key typed in the room. */
function RoomPresence({ participants, saving }: { participants: RoomSnapshot["presence"]; saving: ReadableStore<RoomSaving> }) {
  const { status, unsaved } = useSyncExternalStore(saving.subscribe, saving.get);
  return <PresenceBadge participants={participants} status={status} unsaved={unsaved} variant="stack" />;
}

function ProjectionError({ message }: { message: string }) {
  const tr = useTranslate();
  return (
    <div
      role="alert"
      data-projection-error=""
      className="mb-3 rounded-md border border-destructive/40 bg-destructive/5 px-3 py-2 text-sm"
    >
      {tr(message)}
    </div>
  );
}

interface SharedPageEditorProps extends DocumentsAround {
  document: DocumentMetadata;
  readOnly: boolean;
  session: PageSession;
  room: PageRoom;
  notify: (message: string, tone?: "error" | "info") => void;
  onEditor: (editor: Editor | null) => void;
  saveState: ReadableStore<PageSaveState>;
  navigationReady: boolean;
}

/** The editor on the shared document, bound to the room's document and presence; the session does the rest. */
function SharedPageEditor({ session, room, onEditor, ...editorProps }: SharedPageEditorProps) {
  const { user } = useAuth();
  const collaboration = useMemo(() => {
    const id = user?.sub ?? "";
    const caretUser = { id, name: user?.name?.trim() || "Pessoa do Vindra", color: presenceColour(id) };
    return [
      Collaboration.configure({ document: room.doc, field: "body" }),
      CollaborationCaret.configure({ provider: { awareness: room.caretAwareness }, user: caretUser }),
    ];
  }, [room, user?.sub, user?.name]);
  return (
    <PageEditor
      {...editorProps}
      content={null}
      collaboration={collaboration}
      onEditor={(created) => {
        session.attachSharedEditor(created === null ? null : sharedEditor(created));
        onEditor(created);
      }}
      onDocumentChange={(transaction) => session.sharedChanged(ownChange(transaction))}
      onBlur={() => session.blurred()}
      settle={() => session.settled()}
      collaborative
    />
  );
}
