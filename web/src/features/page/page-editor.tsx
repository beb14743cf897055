import { useQuery } from "@tanstack/react-query";
import { useRouter } from "@tanstack/react-router";
import type { Editor, Extensions, JSONContent } from "@tiptap/core";
import type { Transaction } from "@tiptap/pm/state";
import { EditorContent, useEditor } from "@tiptap/react";
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { CommentsHost } from "./comments/host";
import { Backlinks } from "./editor/backlinks";
import { BlockHandle } from "./editor/block-handle";
import { BlockRangeBar } from "./editor/block-range/bar";
import { usePagePickerFlows } from "./editor/page-picker/flows";
import { useCollectionEmbedFlows } from "./editor/collection-view/flows";
import type { EmbeddedCollection } from "./editor/collection-view/embedded-collection";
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
import { offerLoadedMembers, type MentionPickerState } from "./editor/mention";
import { PAGE_CONTENT_FITTED } from "./editor/limits";
import { INITIALIZED, isUserTransaction, MARK_DIRTY } from "./editor/meta";
import { MetaLine, type PageSaveState } from "./editor/meta-line";
import { PageOutline } from "./editor/outline";
import { ShortcutsDialog } from "./editor/shortcuts";
import { SlashMenu } from "./editor/slash/menu";
import { slashCommands, type SlashMenuState } from "./editor/slash";
import { ExternalStore, type ReadableStore } from "./editor/store";
import { PageToolbar } from "./editor/toolbar";
import { PAGE_EDITOR_CLASS } from "./editor/surface";
import {
  EditorContentSkeleton,
  formatNumber,
  membersQuery,
  translateKey,
  useAuth,
  useContextMenu,
  useLocale,
  useNotice,
  useTranslate,
  useWindowEvent,
  type DocumentMetadata,
  type WorkspaceMember,
} from "./outside";
import { fitPageContent } from "./model";

/** The documents the page's blocks show and open. */
export interface DocumentsAround {
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  boardEmbed?: EmbeddedBoard;
  collectionEmbed?: EmbeddedCollection;
}

export interface PageEditorProps extends DocumentsAround {
  document: DocumentMetadata;
  readOnly: boolean;
  /** The starting content; none on the shared document, which brings its own. */
  content: JSONContent | string | null;
  /** The shared document's extensions, in collaborative mode. */
  collaboration?: Extensions;
  collaborative?: boolean;
  /** Every change of the document, whoever made it. */
  onDocumentChange?: (transaction: Transaction) => void;
  /** Whether the content stays in this editor, so going to a linked block is worth it. */
  navigationReady?: boolean;
  notify: (message: string, tone?: "error" | "info") => void;
  /** Insertion flows that open dialogs or create documents; their commands show once they are given. */
  flows?: PageInsertionFlows & { openLinkDialog?: (editor: Editor) => void };
  /** Called for every change the user made, and when an id handed out makes the page worth saving. */
  onUserChange?: (editor: Editor) => void;
  /** The save state the meta line shows. */
  saveState: ReadableStore<PageSaveState>;
  /** Told of the editor once it exists, and of its end. */
  onEditor?: (editor: Editor | null) => void;
  /** The editor lost the focus. */
  onBlur?: () => void;
  /** Resolves once the page's edits so far are with the service (or can no longer get there). */
  settle?: () => Promise<void>;
}

const NO_FLOWS: PageInsertionFlows = {};

/** The page's rich-text editor with its toolbars, menus, find panel, comments, outline and the pages that link here. */
export function PageEditor({
  document,
  documents,
  openDocument,
  boardEmbed,
  collectionEmbed,
  readOnly,
  content,
  collaboration,
  collaborative = false,
  onDocumentChange,
  navigationReady = true,
  notify,
  flows: givenFlows = NO_FLOWS,
  onUserChange,
  saveState,
  onEditor,
  onBlur,
  settle,
}: PageEditorProps) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const { user } = useAuth();
  const { notify: notifyApp } = useNotice();
  const contextMenu = useContextMenu();
  const router = useRouter();
  const workspaceId = document.workspaceId;
  const media = useMediaDialog(workspaceId, document.id);
  const boards = usePagePickerFlows({ workspaceId, pageId: document.id, documents, notify });
  const collections = useCollectionEmbedFlows({ workspaceId, page: document, embed: collectionEmbed, notify });
  const flows = useMemo(
    () => ({ ...media.flows, ...boards.flows, ...collections.flows, ...givenFlows }),
    [media.flows, boards.flows, collections.flows, givenFlows],
  );
  const embedHost = useMemo<EmbedHost>(
    () => ({
      workspaceId,
      documents,
      openDocument,
      readOnly,
      ...(boardEmbed === undefined ? {} : { boardEmbed }),
      ...(collectionEmbed === undefined ? {} : { collectionEmbed }),
    }),
    [workspaceId, documents, openDocument, readOnly, boardEmbed, collectionEmbed],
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
  useEffect(() => {
    if (members.data) offerLoadedMembers(stores.mention, members.data);
  }, [stores.mention, members.data]);
  const latestUserChange = useRef(onUserChange);
  latestUserChange.current = onUserChange;
  const latestDocumentChange = useRef(onDocumentChange);
  latestDocumentChange.current = onDocumentChange;
  const placeholder = useRef("");
  placeholder.current = placeholderText(locale, tr);
  const notifyLimits = useRef((_text: string, _values: readonly number[]) => {});
  notifyLimits.current = (text, values) =>
    notify(tr(text, Object.fromEntries(values.map((value, at) => [`value${at + 1}`, formatNumber(locale, value)]))));
  // Stored content past the page's limits is fitted before the editor first draws it.
  const fitted = useMemo(() => (content === null ? null : fitPageContent(content)), [content]);
  useEffect(() => {
    if (fitted?.fitted) notify(tr(PAGE_CONTENT_FITTED), "info");
  }, [fitted]);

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
        notifyLimits: (text, values) => notifyLimits.current(text, values),
      }),
      ...(fitted === null ? {} : { content: fitted.content }),
      editable: !readOnly,
      immediatelyRender: false,
      shouldRerenderOnTransaction: false,
      editorProps: {
        attributes: { class: PAGE_EDITOR_CLASS, spellcheck: "true", "aria-label": tr("Conteúdo da página") },
      },
      onCreate: ({ editor: created }) => {
        setTimeout(() => {
          if (!created.isDestroyed)
            created.view.dispatch(created.state.tr.setMeta(INITIALIZED, true).setMeta("addToHistory", false));
        });
      },
      onTransaction: ({ editor: current, transaction }) => {
        if (transaction.docChanged) latestDocumentChange.current?.(transaction);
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
  // The same function while the editor is: the key handling below is handed to the editor again when it changes.
  const openLink = useMemo(
    () => (editor && !readOnly ? () => openLinkFlow(editor) : undefined),
    [editor, readOnly, openLinkFlow],
  );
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

  // Enter in the title goes on at the start of the text.
  useWindowEvent("vindra:focus-page-start", () => {
    if (!editor?.isEditable) return;
    // The focus command moves the focus a frame later; keys typed in between would land nowhere.
    editor.view.focus();
    editor.commands.focus("start");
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
        {...(settle === undefined ? {} : { settle })}
      />
      <ImageBatchPill store={imageFiles.progress} />
      {media.element}
      {collections.element}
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
