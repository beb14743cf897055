import { useQuery } from "@tanstack/react-query";
import { useRouter } from "@tanstack/react-router";
import type { Editor, Extensions, JSONContent } from "@tiptap/core";
import Collaboration from "@tiptap/extension-collaboration";
import CollaborationCaret from "@tiptap/extension-collaboration-caret";
import { EditorContent, useEditor } from "@tiptap/react";
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import { CommentsHost } from "./comments/host";
import { Backlinks } from "./editor/backlinks";
import { BlockHandle } from "./editor/block-handle";
import { BlockRangeBar } from "./editor/block-range/bar";
import { useBoardEmbedFlows } from "./editor/board-embed/flows";
import type { EmbeddedBoard } from "./editor/board-embed/embedded-board";
import { EmbedHostProvider, type EmbedHost } from "./editor/board-embed/host";
import { ColumnChrome } from "./editor/column-chrome";
import { TableChrome } from "./editor/table-chrome";
import { BubbleToolbar } from "./editor/bubble";
import { useBlockLinkNavigation } from "./editor/block-link";
import { pageContextMenu } from "./editor/context-menu";
import { pageEditorExtensions, placeholderText } from "./editor/extensions";
import { FindPanel } from "./editor/find/panel";
import { ImageBatchPill } from "./editor/image-files/pill";
import { useImageFileInsertion } from "./editor/image-files/use-image-files";
import { useMediaDialog } from "./editor/media-dialog";
import type { PageInsertionFlows } from "./editor/flows";
import { MentionPicker } from "./editor/mention/picker";
import type { MentionPickerState } from "./editor/mention";
import { INITIALIZED, isUserTransaction, MARK_DIRTY, UI_EVENT } from "./editor/meta";
import { MetaLine, type PageSaveState } from "./editor/meta-line";
import { PageNoticeBar, usePageNotice } from "./editor/notices";
import { PageOutline } from "./editor/outline";
import { ShortcutsDialog } from "./editor/shortcuts";
import { SlashMenu } from "./editor/slash/menu";
import { slashCommands, type SlashMenuState } from "./editor/slash";
import { ExternalStore } from "./editor/store";
import { PageToolbar } from "./editor/toolbar";
import {
  clearAssetCache,
  getPageContent,
  EditorContentSkeleton,
  membersQuery,
  translateKey,
  useAuth,
  useContextMenu,
  useLocale,
  useNotice,
  useTranslate,
  useWindowEvent,
  PresenceBadge,
  presenceColour,
  putPageProjection,
  useCollaboration,
  type CollaborationClient,
  type DocumentMetadata,
  type Room,
  type WorkspaceMember,
} from "./outside";
import { pageDraftKeys, stashBackup } from "./persistence/drafts";
import { exportPageHtml, usePageFiles } from "./export/page-files";
import { sameContent } from "./persistence/same-content";
import { storedContent, type EditorBody, type LoadedContent } from "./persistence/page-persistence";
import { CollaborationHint } from "./shared/collaboration-hint";
import { buildPagePayload } from "./model";
import { ProjectionWriter } from "./shared/projection";
import { displayedSaveState, isEmptySeed, savingModeSettled, switchDecision } from "./shared/rules";
import { ConflictNotice, SaveErrorNotice } from "./persistence/save-notices";
import {
  persistenceEditor,
  readRestoredVersion,
  usePagePersistence,
  type RestoredVersion,
} from "./persistence/use-page-persistence";
import "./editor/page-editor.css";

export interface PageScreenProps {
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  readOnly: boolean;
  /** Shows a board inside the page; without it, board embeds stay on their loading card. */
  boardEmbed?: EmbeddedBoard;
}

type Loaded = { content: LoadedContent } | null;

const ROOM_PATIENCE_MS = 3_000;

/** The loaded content as seed content, when the saving mode's editor was never built. */
function loadedSeed(loaded: Loaded): EditorBody | null {
  if (loaded === null) return null;
  return typeof loaded.content === "string" ? { html: loaded.content } : { html: "", json: loaded.content };
}

const UNSENT_KEPT = "Não foi possível salvar as alterações não enviadas; uma cópia da página ficou no backup deste navegador.";
const REVOKED = "Seu acesso de edição foi removido. A página está em somente leitura.";

/**
 * The page screen: the content in the rich-text editor with its toolbars, menus, find panel, outline and the
 * pages that link here. The page is saved as a whole with a local draft until its shared room is ready; then
 * the shared document takes over and everyone in the room edits it together.
 */
export default function PageScreen({ document, documents, openDocument, readOnly, boardEmbed }: PageScreenProps) {
  const tr = useTranslate();
  const pageNotice = usePageNotice();
  const { user } = useAuth();
  const [loaded, setLoaded] = useState<Loaded>(null);
  const { persistence, view, load } = usePagePersistence(document, user?.sub ?? "", readOnly, pageNotice.show);
  const editorRef = useRef<Editor | null>(null);
  const room = useCollaboration(document, readOnly ? "read" : "write");
  const [collaborative, setCollaborative] = useState(false);
  const [stayLocal, setStayLocal] = useState(false);
  const seedContent = useRef<EditorBody | null>(null);
  const [projectionError, setProjectionError] = useState<string | null>(null);
  // A version restored while the room holds (or may yet hold) the page: the service has it as a revision, but
  // the shared document must take it too, or the room keeps the old content and its next copy for readers
  // writes over the restore.
  const [restored, setRestored] = useState<RestoredVersion | null>(null);
  useWindowEvent("vindra:page-restored", (detail) => {
    const version = readRestoredVersion(detail);
    if (version !== null && version.documentId === document.id && !stayLocal) setRestored(version);
  });

  useEffect(() => {
    const abort = new AbortController();
    void load(abort.signal).then((content) => {
      if (!abort.signal.aborted) setLoaded({ content });
    });
    return () => abort.abort();
    // One load per page screen; the screen is keyed by the document.
  }, []);
  useEffect(() => () => clearAssetCache(), []);

  // The switch to the shared document, checked whenever the room or the content's readiness changes.
  useEffect(() => {
    if (collaborative || stayLocal) return;
    const decision = switchDecision(room, view.contentReady, persistence.edited);
    if (decision === "stay-local") setStayLocal(true);
    if (decision !== "switch") return;
    const editor = editorRef.current;
    if (editor !== null) seedContent.current = { html: editor.getHTML(), json: editor.getJSON() };
    else seedContent.current = loadedSeed(restored === null ? loaded : { content: storedContent(restored) });
    // A room nobody seeded takes the restored content with the seed; a seeded one gets it once it is shown.
    if (!room.seeded) setRestored(null);
    if (!readOnly && view.contentReady) persistence.flushSave();
    persistence.disable();
    setCollaborative(true);
  }, [room, view.contentReady, collaborative, stayLocal, persistence, readOnly, loaded, restored]);

  // The editor of the saving mode is built once it is clear the page stays there for now, so a page whose
  // shared document is ready is not laid out twice; a room that takes long to answer does not hold it back.
  const [waitedForRoom, setWaitedForRoom] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setWaitedForRoom(true), ROOM_PATIENCE_MS);
    return () => clearTimeout(timer);
  }, []);
  // Once shown, the saving editor stays: a room reconnecting later must not rebuild it from the loaded content.
  const savingSettled = useRef(false);
  savingSettled.current ||= waitedForRoom || savingModeSettled(room, stayLocal);
  const savingEditorShown = loaded !== null && savingSettled.current;

  const revoked = room.status === "revoked";
  useEffect(() => {
    if (revoked && !readOnly) pageNotice.show(tr(REVOKED), "error");
  }, [revoked]);

  const onEditor = useCallback(
    (editor: Editor | null) => {
      editorRef.current = editor;
      persistence.attach(editor === null ? null : persistenceEditor(editor));
    },
    [persistence],
  );
  const exportHtml = () => {
    if (editorRef.current !== null) void exportPageHtml(document, documents, editorRef.current.getJSON());
  };
  const shownReadOnly = readOnly || revoked || room.seedConflict || (collaborative && !room.seeded);
  const pageFiles = usePageFiles({
    document,
    documents,
    editor: () => editorRef.current,
    readOnly: shownReadOnly,
    keepCurrent: collaborative
      ? (body) => putPageProjection(document.workspaceId, document.id, buildPagePayload(document, body), { keepVersion: true })
      : undefined,
  });
  const saveState = displayedSaveState(collaborative, view.saveState, room);
  const slot = window.document.getElementById("page-presence-slot");
  const badge = room.enabled && room.presence.length > 0 && (
    <PresenceBadge participants={room.presence} status={room.status} pending={room.pending} variant="stack" />
  );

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
        stayLocal={stayLocal}
        onReload={() => window.location.reload()}
      />
      {collaborative && projectionError !== null && (
        <div
          role="alert"
          data-projection-error=""
          className="mb-3 rounded-md border border-destructive/40 bg-destructive/5 px-3 py-2 text-sm"
        >
          {tr(projectionError)}
        </div>
      )}
      {!collaborative && !readOnly && view.conflict !== null && (
        <ConflictNotice
          conflict={view.conflict}
          documentId={document.id}
          onReload={() => persistence.reloadFromServer()}
          onExport={exportHtml}
        />
      )}
      {!collaborative && !readOnly && view.conflict === null && view.failure !== null && (
        <SaveErrorNotice
          failure={view.failure}
          onRetry={() => persistence.retrySave()}
          onDismiss={() => persistence.dismissSaveFailure()}
        />
      )}
      {collaborative && room.client !== null ? (
        <SharedPageEditor
          key="shared"
          document={document}
          documents={documents}
          openDocument={openDocument}
          {...(boardEmbed === undefined ? {} : { boardEmbed })}
          readOnly={shownReadOnly}
          maySeed={!readOnly && !revoked}
          room={room}
          client={room.client}
          seedContent={seedContent.current}
          restored={restored}
          notify={pageNotice.show}
          onEditor={(editor) => (editorRef.current = editor)}
          onProjectionError={setProjectionError}
          saveState={saveState}
        />
      ) : !savingEditorShown || loaded === null ? (
        <EditorContentSkeleton />
      ) : (
        <PageEditor
          key="saving"
          document={document}
          documents={documents}
          openDocument={openDocument}
          {...(boardEmbed === undefined ? {} : { boardEmbed })}
          readOnly={shownReadOnly}
          content={loaded.content}
          notify={pageNotice.show}
          onEditor={onEditor}
          onUserChange={(editor) => persistence.scheduleSave(editor.getHTML())}
          onBlur={() => persistence.flushSave()}
          saveState={saveState}
          navigationReady={savingSettled.current}
        />
      )}
    </div>
  );
}

/** The documents the page's blocks show and open. */
interface DocumentsAround {
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  boardEmbed?: EmbeddedBoard;
}

interface SharedPageEditorProps extends DocumentsAround {
  document: DocumentMetadata;
  readOnly: boolean;
  /** Whether this person may put the page's content into a room nobody seeded (the editor is read-only meanwhile). */
  maySeed: boolean;
  room: Room;
  client: CollaborationClient;
  seedContent: EditorBody | null;
  /** The latest version restored from the history, to become the shared document's content. */
  restored: RestoredVersion | null;
  notify: (message: string, tone?: "error" | "info") => void;
  onEditor: (editor: Editor | null) => void;
  onProjectionError: (message: string | null) => void;
  saveState: PageSaveState;
}

/** The editor on the shared document: seeds a room nobody seeded yet and writes the readers' copy. */
function SharedPageEditor({
  document,
  documents,
  openDocument,
  boardEmbed,
  readOnly,
  maySeed,
  room,
  client,
  seedContent,
  restored,
  notify,
  onEditor,
  onProjectionError,
  saveState,
}: SharedPageEditorProps) {
  const tr = useTranslate();
  const { user } = useAuth();
  const [editor, setEditor] = useState<Editor | null>(null);
  const seeding = useRef(false);
  const collaboration = useMemo(() => {
    const id = user?.sub ?? "";
    const caretUser = { id, name: user?.name?.trim() || "Pessoa do Vindra", color: presenceColour(id) };
    return [
      Collaboration.configure({ document: client.doc, field: "body" }),
      CollaborationCaret.configure({ provider: { awareness: client.awareness }, user: caretUser }),
    ];
  }, [client, user?.sub, user?.name]);
  const projection = useMemo(
    () =>
      new ProjectionWriter(
        document,
        () => (editor === null || editor.isDestroyed ? null : { html: editor.getHTML(), json: editor.getJSON() }),
        (payload) => putPageProjection(document.workspaceId, document.id, payload),
        onProjectionError,
      ),
    [editor],
  );
  useEffect(() => () => (projection.flush(), projection.dispose()), [projection]);

  // Edits the service never confirmed cannot follow the page into a new lineage: a copy stays as the backup.
  useEffect(
    () =>
      client.on("unsentDropped", () => {
        if (editor === null || editor.isDestroyed) return;
        stashBackup(pageDraftKeys(user?.sub ?? "", document.id), editor.getHTML(), sameContent);
        notify(tr(UNSENT_KEPT));
      }),
    [client, editor],
  );

  // Seeds a room nobody seeded with the page's content, once per client.
  useEffect(() => {
    if (editor === null || seeding.current || !maySeed || room.seeded || !room.seedAllowed) return;
    seeding.current = true;
    void (async () => {
      let content = seedContent;
      if (content === null) {
        try {
          const stored = await getPageContent(document.workspaceId, document.id);
          content = { html: stored.html, ...(stored.json === null ? {} : { json: storedContent(stored) as JSONContent }) };
        } catch {
          notify(tr("Não foi possível carregar a página."));
          return;
        }
      }
      const empty = isEmptySeed(content);
      if (!empty) {
        try {
          editor.chain().setMeta(UI_EVENT, "seed").setContent(storedContent(content)).run();
        } catch {
          notify(tr("Não foi possível inicializar a colaboração desta página."));
          return;
        }
      }
      if (!client.claimSeed()) return;
      if (empty) client.sendSeedComplete();
      else setTimeout(() => client.sendSeedComplete(), 0);
    })();
  }, [editor, room.seeded, room.seedAllowed, maySeed]);

  // A restored version replaces the shared document in one change made here, so it reaches everyone in the room,
  // the room's stored state and, through the projection, the readers' copy. Each restore is a new revision.
  const appliedRevision = useRef<number | null>(null);
  useEffect(() => {
    if (editor === null || editor.isDestroyed || restored === null || readOnly) return;
    if (appliedRevision.current === restored.revision) return;
    appliedRevision.current = restored.revision;
    editor.chain().setMeta(UI_EVENT, "restore-version").setContent(storedContent(restored)).run();
  }, [editor, restored, readOnly]);

  const writable =
    !readOnly &&
    room.seeded &&
    (room.status === "saving" || room.status === "saved" || room.status === "offline" || room.status === "syncing");
  return (
    <PageEditor
      document={document}
      documents={documents}
      openDocument={openDocument}
      {...(boardEmbed === undefined ? {} : { boardEmbed })}
      readOnly={readOnly}
      content={null}
      collaboration={collaboration}
      notify={notify}
      onEditor={(created) => {
        setEditor(created);
        onEditor(created);
      }}
      onDocumentChange={() => {
        if (writable) projection.changed();
      }}
      onBlur={() => projection.flush()}
      saveState={saveState}
      navigationReady={room.seeded}
      collaborative
    />
  );
}

interface PageEditorProps extends DocumentsAround {
  document: DocumentMetadata;
  readOnly: boolean;
  /** The starting content; none on the shared document, which brings its own. */
  content: JSONContent | string | null;
  /** The shared document's extensions, in collaborative mode. */
  collaboration?: Extensions;
  collaborative?: boolean;
  /** Every change of the document, whoever made it. */
  onDocumentChange?: () => void;
  /** Whether the content stays in this editor, so going to a linked block is worth it. */
  navigationReady?: boolean;
  notify: (message: string, tone?: "error" | "info") => void;
  /** Insertion flows that open dialogs or create documents; their commands show once they are given. */
  flows?: PageInsertionFlows & { openLinkDialog?: (editor: Editor) => void };
  /** Called for every change the user made, and when an id handed out makes the page worth saving. */
  onUserChange?: (editor: Editor) => void;
  /** The save state the meta line shows; none while the page is not saved anywhere. */
  saveState?: PageSaveState | null;
  /** Told of the editor once it exists, and of its end. */
  onEditor?: (editor: Editor | null) => void;
  /** The editor lost the focus. */
  onBlur?: () => void;
}

const NO_FLOWS: PageInsertionFlows = {};

function PageEditor({
  document,
  documents,
  openDocument,
  boardEmbed,
  readOnly,
  content,
  collaboration,
  collaborative = false,
  onDocumentChange,
  navigationReady = true,
  notify,
  flows: givenFlows = NO_FLOWS,
  onUserChange,
  saveState = null,
  onEditor,
  onBlur,
}: PageEditorProps) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const { user } = useAuth();
  const { notify: notifyApp } = useNotice();
  const contextMenu = useContextMenu();
  const router = useRouter();
  const workspaceId = document.workspaceId;
  const media = useMediaDialog(workspaceId, document.id);
  const boards = useBoardEmbedFlows({ workspaceId, pageId: document.id, documents, notify });
  const flows = useMemo(() => ({ ...media.flows, ...boards.flows, ...givenFlows }), [media.flows, boards.flows, givenFlows]);
  const embedHost = useMemo<EmbedHost>(
    () => ({ workspaceId, documents, openDocument, readOnly, ...(boardEmbed === undefined ? {} : { boardEmbed }) }),
    [workspaceId, documents, openDocument, readOnly, boardEmbed],
  );
  const stores = useMemo(
    () => ({
      slash: new ExternalStore<SlashMenuState | null>(null),
      mention: new ExternalStore<MentionPickerState | null>(null),
    }),
    [],
  );
  const members = useQuery({ ...membersQuery(workspaceId), enabled: !readOnly });
  const memberList = useRef<readonly WorkspaceMember[]>([]);
  memberList.current = members.data ?? [];
  const latestUserChange = useRef(onUserChange);
  latestUserChange.current = onUserChange;
  const latestDocumentChange = useRef(onDocumentChange);
  latestDocumentChange.current = onDocumentChange;
  const placeholder = useRef("");
  placeholder.current = placeholderText(locale, tr);

  const [findOpen, setFindOpen] = useState(false);
  const [commentsOpen, setCommentsOpen] = useState(false);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  const shortcutsReturn = useRef<HTMLElement | null>(null);
  const commands = useMemo(() => slashCommands(flows), [flows]);
  const openLinkFlow = flows.openLinkDialog;
  const imageFiles = useImageFileInsertion(workspaceId, document.id, notify);

  const editor = useEditor(
    {
      extensions: pageEditorExtensions({
        workspaceId,
        placeholder: () => placeholder.current,
        flows,
        slashStore: stores.slash,
        mentionStore: stores.mention,
        members: () => memberList.current,
        ...(collaboration === undefined ? {} : { collaboration }),
        insertImageFiles: imageFiles.insert,
      }),
      ...(content === null ? {} : { content }),
      editable: !readOnly,
      immediatelyRender: false,
      shouldRerenderOnTransaction: false,
      editorProps: {
        attributes: { class: "vindra-editor", spellcheck: "true", "aria-label": tr("Conteúdo da página") },
      },
      onCreate: ({ editor: created }) => {
        setTimeout(() => {
          if (!created.isDestroyed)
            created.view.dispatch(created.state.tr.setMeta(INITIALIZED, true).setMeta("addToHistory", false));
        });
      },
      onTransaction: ({ editor: current, transaction }) => {
        if (transaction.docChanged) latestDocumentChange.current?.();
        if (!transaction.docChanged && !transaction.getMeta(MARK_DIRTY)) return;
        const focused = current.view.hasFocus() || current.view.dom.contains(window.document.activeElement);
        if (isUserTransaction(transaction, focused)) latestUserChange.current?.(current);
      },
    },
    // One editor for the page's content, or for the shared document; the screen is keyed by the document.
    [content, collaboration],
  );

  useEffect(() => {
    if (editor && !editor.isDestroyed && editor.isEditable === readOnly) editor.setEditable(!readOnly);
  }, [editor, readOnly]);
  imageFiles.editorRef.current = editor;

  useEffect(() => {
    if (!editor) return;
    onEditor?.(editor);
    const blurred = () => onBlur?.();
    editor.on("blur", blurred);
    return () => {
      editor.off("blur", blurred);
      onEditor?.(null);
    };
    // The callbacks are the screen's own, stable for its life.
  }, [editor]);

  const openFind = useCallback(() => setFindOpen(true), []);
  const openLink = editor && !readOnly ? () => openLinkFlow(editor) : undefined;
  const openShortcuts = useCallback(() => {
    shortcutsReturn.current = window.document.activeElement instanceof HTMLElement ? window.document.activeElement : null;
    setShortcutsOpen(true);
  }, []);

  useEffect(() => {
    if (!editor) return;
    editor.setOptions({
      editorProps: {
        ...editor.options.editorProps,
        handleKeyDown: (_view, event) => {
          if (!(event.ctrlKey || event.metaKey) || event.altKey) return false;
          const key = event.key.toLowerCase();
          if (key === "f") {
            event.preventDefault();
            openFind();
            return true;
          }
          if (key === "k" && openLink) {
            event.preventDefault();
            openLink();
            return true;
          }
          return false;
        },
      },
    });
  }, [editor, openFind, openLink]);

  // Ctrl or ⌘ with "/" opens the shortcuts anywhere; "?" too, outside fields.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing) return;
      const target = event.target as HTMLElement | null;
      const inField = !!target && (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key === "/") {
        event.preventDefault();
        openShortcuts();
      } else if (event.key === "?" && !event.ctrlKey && !event.metaKey && !event.altKey && !inField) {
        event.preventDefault();
        openShortcuts();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [openShortcuts]);

  useWindowEvent("vindra:toggle-find", () => setFindOpen((open) => !open));
  useWindowEvent("vindra:append-page-paragraph", () => {
    if (!editor || readOnly) return;
    const end = editor.state.doc.content.size;
    editor
      .chain()
      .focus()
      .setMeta("uiEvent", "append-paragraph")
      .insertContentAt(end, { type: "paragraph" })
      .setTextSelection(end + 1)
      .scrollIntoView()
      .run();
  });

  useBlockLinkNavigation(editor, editor !== null && navigationReady, (message) => notify(message, "info"));

  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (!editor || (event.target as HTMLElement).closest?.(".vd-board-embed-block")) return;
    const pos = editor.view.posAtCoords({ left: event.clientX, top: event.clientY })?.pos ?? editor.state.selection.from;
    contextMenu.openContextMenu(event, {
      ariaLabel: translateKey("contextMenu.pageFormatting"),
      allowEditable: true,
      items: pageContextMenu(
        {
          editor,
          readOnly,
          commands,
          openFind,
          openLink,
          openComments: () => setCommentsOpen(true),
          notify: (message, tone) => notifyApp(message, tone),
        },
        pos,
      ),
    });
  };

  const openLinked = (documentId: string, block?: string) => {
    const path = `/w/${workspaceId}/d/${documentId}`;
    void router.navigate({ href: block ? `${path}?block=${encodeURIComponent(block)}` : path });
  };

  if (!editor) return <EditorContentSkeleton />;
  return (
    <>
      {!readOnly && <PageToolbar editor={editor} commands={commands} openLink={openLink} openShortcuts={openShortcuts} />}
      <div onContextMenu={onContextMenu} data-page-surface="">
        <EmbedHostProvider value={embedHost}>
          <EditorContent editor={editor} />
        </EmbedHostProvider>
      </div>
      {!readOnly && <BubbleToolbar editor={editor} openLink={openLink} />}
      {!readOnly && <SlashMenu store={stores.slash} />}
      {!readOnly && <MentionPicker store={stores.mention} />}
      <CommentsHost
        editor={editor}
        workspaceId={workspaceId}
        documentId={document.id}
        readOnly={readOnly}
        open={commentsOpen}
        setOpen={setCommentsOpen}
      />
      <ImageBatchPill store={imageFiles.progress} />
      {media.element}
      {boards.element}
      <BlockHandle editor={editor} readOnly={readOnly} />
      <BlockRangeBar editor={editor} readOnly={readOnly} />
      <TableChrome editor={editor} readOnly={readOnly} />
      <ColumnChrome editor={editor} readOnly={readOnly} />
      {findOpen && (
        <FindPanel editor={editor} readOnly={readOnly} onClose={() => (setFindOpen(false), editor.commands.focus())} />
      )}
      <ShortcutsDialog
        open={shortcutsOpen}
        onOpenChange={setShortcutsOpen}
        onClosed={() => {
          const back = shortcutsReturn.current;
          const fallback =
            window.document.querySelector<HTMLElement>('[data-toolbar-item="more-format"]') ??
            window.document.querySelector<HTMLElement>(".vindra-editor");
          (back?.isConnected ? back : fallback)?.focus();
        }}
      />
      <MetaLine editor={editor} readOnly={readOnly} saveState={saveState} collaborative={collaborative} />
      <PageOutline editor={editor} subject={user?.sub ?? ""} documentId={document.id} />
      <Backlinks workspaceId={workspaceId} documentId={document.id} open={openLinked} />
    </>
  );
}
