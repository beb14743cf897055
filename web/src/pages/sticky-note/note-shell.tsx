import type { DocumentMetadata } from "@vindra/contract";
import type { PageContent } from "@vindra/contract/content";
import { ExternalLinkIcon, InfoIcon, PinIcon, XIcon } from "lucide-react";
import { useEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent, type ReactNode } from "react";
import { isApiRequestError } from "../../api/client/error";
import { apiErrorMessage } from "../../api/client/messages";
import { closeStickyNote, openDesktopDocument, setStickyNotePinned } from "../../desktop/bridge";
import { useNotice } from "../../frame/notices/notice-provider";
import { readStickyDraft, removeStickyDraft, writeStickyDraft } from "../../frame/session/local-drafts";
import { keysArrived } from "../../frame/arriving-keys";
import { holdUnsavedWork } from "../../frame/unsaved-work";
import { useLocale } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { pageContent } from "../../features/page";
import { alignIds, newLineId, noteLinesOf, type NoteLine } from "./note-blocks";
import { NoteEditor, type NoteEditorHost, type NoteStatus } from "./note-editor";
import { noteDocFromText, noteHtmlFromText } from "./note-text";
import type { StickyNoteAddress } from "./address";
import { isLostAccess, UnavailableView, useCloseRequested } from "./unavailable-view";

interface NoteEditorViewProps {
  address: StickyNoteAddress;
  note: DocumentMetadata;
  content: PageContent;
  readOnly: boolean;
  /** Whether the page is plain paragraphs the note can write back unchanged. */
  plain: boolean;
}

/** The editor of one note, made once for the page's life and fed what the latest render knows. */
function useNoteEditor({ address, note, content, readOnly, plain }: NoteEditorViewProps): NoteEditor {
  const latest = useRef({ note, locked: readOnly || !plain });
  latest.current = { note, locked: readOnly || !plain };
  const [editor] = useState(() => {
    const { documentId } = address;
    // The page's lines as last read or written, with the block ids each keeps.
    let lines: NoteLine[] = noteLinesOf(content);
    const host: NoteEditorHost = {
      readOnly: () => latest.current.locked,
      put: async (baseRevision, text) => {
        const written = text.replace(/\r\n?/g, "\n").split("\n");
        const ids = alignIds(lines, written, newLineId);
        const saved = await pageContent(latest.current.note).write(baseRevision, {
          html: noteHtmlFromText(text, ids),
          json: noteDocFromText(text, ids),
        });
        lines = written.map((line, at) => ({ text: line, id: ids[at] ?? null }));
        return saved;
      },
      get: async () => {
        const read = await pageContent(latest.current.note).read();
        lines = noteLinesOf(read);
        return read;
      },
      drafts: {
        read: () => readStickyDraft(documentId),
        write: (draft) => writeStickyDraft(documentId, draft),
        remove: () => removeStickyDraft(documentId),
      },
      isConflict: (error) => isApiRequestError(error) && error.status === 409,
    };
    return new NoteEditor(host);
  });
  useEffect(() => {
    editor.start(content);
    return () => editor.dispose();
  }, [editor, content]);
  return editor;
}

export function NoteEditorView(props: NoteEditorViewProps) {
  const { t } = useLocale();
  const editor = useNoteEditor(props);
  const state = useSyncExternalStore(editor.subscribe, editor.snapshot);
  if (isLostAccess(state.error)) {
    return <UnavailableView message={t("desktop.stickyUnavailable")} />;
  }
  return <NoteShell editor={editor} address={props.address} locked={props.readOnly || !props.plain} />;
}

const STATUS_KEYS = {
  loading: "common.loading",
  saved: "common.saved",
  saving: "common.saving",
  dirty: "desktop.stickyDirty",
  error: "desktop.stickySaveError",
  conflict: "desktop.stickyConflictStatus",
} as const satisfies Record<NoteStatus, string>;

const DOT_CLASSES: Record<NoteStatus, string> = {
  loading: "bg-muted-foreground",
  saved: "bg-success",
  saving: "bg-primary",
  dirty: "bg-primary",
  error: "bg-destructive",
  conflict: "bg-destructive",
};

const STRIP = "px-4 py-1.5 text-[11.5px] leading-snug";

function NoteShell({ editor, address, locked }: { editor: NoteEditor; address: StickyNoteAddress; locked: boolean }) {
  const { t } = useLocale();
  const { notify } = useNotice();
  const state = useSyncExternalStore(editor.subscribe, editor.snapshot);
  const [pinned, setPinned] = useState(address.pinned);
  const [closing, setClosing] = useState(false);
  const [closeFailed, setCloseFailed] = useState(false);
  const closingRef = useRef(false);

  /** `keys`: the key releases to wait for first, the last keys maybe typed into the note. */
  const close = async (keys = 0) => {
    if (closingRef.current) return;
    closingRef.current = true;
    setCloseFailed(false);
    try {
      // The text area takes the keys still on their way before it stops taking any.
      await keysArrived(keys);
      setClosing(true);
      if (!locked) await editor.flush();
      await closeStickyNote();
    } catch {
      closingRef.current = false;
      setClosing(false);
      setCloseFailed(true);
    }
  };
  useCloseRequested((keys) => void close(keys));
  // The program quitting saves the note as it is; the window stays open to come back at the next start.
  useEffect(() => (locked ? undefined : holdUnsavedWork(() => editor.flush())), [editor, locked]);

  const togglePin = async () => {
    const next = !pinned;
    try {
      await editor.flush();
    } catch {
      notify(t("desktop.stickyPinError"));
      return;
    }
    setPinned(next);
    // On success the window is made again with the new setting, and this page with it.
    setStickyNotePinned(next).catch(() => {
      setPinned(!next);
      notify(t("desktop.stickyPinError"));
    });
  };

  const openPage = () => {
    openDesktopDocument({ workspaceId: address.workspaceId, documentId: address.documentId }).catch(() =>
      notify(t("desktop.openError")),
    );
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && !event.altKey && (key === "z" || key === "y")) {
      // The note's own history: the engine's is not offered on these keys in the program's web view.
      event.preventDefault();
      if (key === "z" && !event.shiftKey) editor.undo();
      else editor.redo();
      return;
    }
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "s") {
      event.preventDefault();
      editor.flush().catch(() => undefined);
    }
  };

  const { status } = state;
  const failing = status === "error" || status === "conflict";
  const placeholder = t("desktop.stickyPlaceholder");
  return (
    <main data-sticky-note="" data-status={status} className="flex h-full flex-col bg-background">
      {locked && <div className={cn(STRIP, "bg-muted text-muted-foreground")}>{t("desktop.stickyReadOnly")}</div>}
      {state.staleDraft !== null && (
        <div role="status" className={cn(STRIP, "flex flex-wrap items-center gap-2 bg-accent text-accent-foreground")}>
          <InfoIcon aria-hidden className="size-3.5 shrink-0" />
          <span className="grow">{t("desktop.stickyDraftFound")}</span>
          <Button size="xs" variant="outline" onClick={() => editor.useDraft()}>
            {t("desktop.stickyUseDraft")}
          </Button>
          <Button size="xs" variant="ghost" onClick={() => editor.discardDraft()}>
            {t("desktop.stickyDiscardDraft")}
          </Button>
        </div>
      )}
      <textarea
        value={state.text}
        onChange={(event) => editor.change(event.target.value)}
        onKeyDown={onKeyDown}
        readOnly={locked || status === "conflict" || status === "loading" || closing}
        placeholder={placeholder}
        aria-label={placeholder}
        spellCheck
        className="min-h-0 grow resize-none border-0 bg-transparent px-5 pt-[18px] pb-6 text-[14px] leading-[1.62] outline-none placeholder:text-muted-foreground"
      />
      {status === "error" && (
        <div role="alert" className={cn(STRIP, "bg-destructive/10 text-destructive")}>
          {apiErrorMessage(state.error, t("desktop.stickySaveError"))}
        </div>
      )}
      {status === "conflict" && (
        <div role="alert" className={cn(STRIP, "bg-destructive/10 text-destructive")}>
          {t("desktop.stickyConflict")}
        </div>
      )}
      {closeFailed && (
        <div role="alert" className={cn(STRIP, "bg-destructive/10 text-destructive")}>
          {t("desktop.stickyCloseError")}
        </div>
      )}
      <footer className="flex items-center gap-1 border-t px-3 py-1.5">
        <div
          role="status"
          aria-live="polite"
          className={cn("flex grow items-center gap-2 text-xs text-muted-foreground", failing && "text-destructive")}
        >
          <span aria-hidden className={cn("size-2 rounded-full", DOT_CLASSES[status])} />
          <span data-sticky-status="">{t(STATUS_KEYS[status])}</span>
        </div>
        {status === "error" && (
          <Button size="xs" variant="ghost" onClick={() => void editor.flush().catch(() => undefined)}>
            {t("common.retry")}
          </Button>
        )}
        {status === "conflict" && (
          <Button size="xs" variant="outline" onClick={() => void editor.reload()}>
            {t("desktop.stickyReload")}
          </Button>
        )}
        <IconButton label={t("desktop.stickyOpenPage")} disabled={closing} onClick={openPage}>
          <ExternalLinkIcon />
        </IconButton>
        <IconButton
          label={pinned ? t("desktop.stickyUnpin") : t("desktop.stickyPin")}
          pressed={pinned}
          disabled={closing}
          onClick={() => void togglePin()}
        >
          <PinIcon />
        </IconButton>
        <IconButton label={t("desktop.stickyClose")} disabled={closing} onClick={() => void close()}>
          <XIcon />
        </IconButton>
      </footer>
    </main>
  );
}

function IconButton(props: { label: string; pressed?: boolean; disabled: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <Button
      variant="ghost"
      className={cn("size-7 p-0", props.pressed === true && "text-primary")}
      aria-label={props.label}
      title={props.label}
      aria-pressed={props.pressed}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      {props.children}
    </Button>
  );
}
