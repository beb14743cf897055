import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import type { Editor } from "@tiptap/core";
import { XIcon } from "lucide-react";
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { ensureBlockIdAtSelection } from "../editor/block-id";
import { copyToClipboard, findBlock, listBlocks, blockIdOf } from "../model";
import {
  apiErrorMessage,
  Button,
  cn,
  COMMENT_BODY_LIMITS,
  ConfirmDialog,
  createCommentMutation,
  deleteCommentMutation,
  dispatchWindowEvent,
  DOCUMENT_COMMENT_MAX_DEPTH,
  documentCommentsQuery,
  formatDateTime,
  initials,
  resolveCommentMutation,
  useLocale,
  useNotice,
  useTranslate,
  type DocumentComment,
} from "../outside";
import { CommentMentionField } from "../mentions/comment-mention-field";
import { mentionSegments } from "../mentions/rules";
import {
  buildThreads,
  commentedBlockIds,
  commentLink,
  cutText,
  filterShows,
  filterThreads,
  isResolved,
  threadCounts,
  threadOf,
  type CommentFilter,
  type CommentNode,
} from "./threads";
import "./comments.css";

export interface PageCommentsProps {
  editor: Editor;
  workspaceId: string;
  documentId: string;
  readOnly: boolean;
  /** The comment a link points at (the route's `comment`), if any. */
  targetCommentId: string | null;
  clearTarget: () => void;
  onClose: () => void;
  /**
   * Resolves once the page's edits so far are with the service: a new thread is sent only then, since the service
   * takes comments only on blocks the page holds, and the block may be new.
   */
  settle?: () => Promise<void>;
}

const FILTERS: readonly { value: CommentFilter; label: string }[] = [
  { value: "all", label: "Todos" },
  { value: "open", label: "Abertos" },
  { value: "resolved", label: "Resolvidos" },
];

const reducedMotion = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

/** Re-renders with every change of the editor's document or selection. */
function useEditorTick(editor: Editor): number {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    const bump = () => setTick((value) => value + 1);
    editor.on("update", bump);
    editor.on("selectionUpdate", bump);
    return () => {
      editor.off("update", bump);
      editor.off("selectionUpdate", bump);
    };
  }, [editor]);
  return tick;
}

/** The text of the innermost block at the selection that can carry an id; none outside such a block. */
function selectionBlockText(editor: Editor): string | null {
  const { selection } = editor.state;
  const selected = (selection as { node?: { type: { name: string }; textContent: string } }).node;
  if (selected) return selected.textContent;
  const { $from } = selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const node = $from.node(depth);
    if (blockIdOf(node) !== null || node.isTextblock) return node.textContent;
  }
  return null;
}

/** The comments panel of a page: composer, filters, threads, and the comment a link points at. */
export function PageComments({
  editor,
  workspaceId,
  documentId,
  readOnly,
  targetCommentId,
  clearTarget,
  onClose,
  settle,
}: PageCommentsProps) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const { notify } = useNotice();
  const client = useQueryClient();
  const comments = useQuery(documentCommentsQuery(workspaceId, documentId));
  const create = useMutation(createCommentMutation(client, workspaceId, documentId));
  const resolve = useMutation(resolveCommentMutation(client, workspaceId, documentId));
  const remove = useMutation(deleteCommentMutation(client, workspaceId, documentId));
  const tick = useEditorTick(editor);

  const region = useRef<HTMLElement>(null);
  const cards = useRef(new Map<string, HTMLElement>());
  const [filter, setFilter] = useState<CommentFilter>("all");
  const [draft, setDraft] = useState("");
  const [replyTo, setReplyTo] = useState<string | null>(null);
  const [reply, setReply] = useState("");
  const [pendingDelete, setPendingDelete] = useState<DocumentComment | null>(null);
  // From the click until the comment is created: first the page's edits reach the service, then the comment.
  const [sending, setSending] = useState(false);
  const target = useRef<{ id: string | null; switched: boolean; focused: boolean }>({
    id: null,
    switched: false,
    focused: false,
  });

  // The page beside the open panel narrows (page-editor.css) by this mark on its `main`, set before the panel is
  // first painted so the page never lies under it.
  useLayoutEffect(() => {
    const main = region.current?.closest("main");
    if (!main) return;
    main.setAttribute("data-page-comments-open", "");
    return () => main.removeAttribute("data-page-comments-open");
  }, []);

  const list = comments.data;
  const threads = useMemo(() => buildThreads(list ?? []), [list]);
  const counts = useMemo(() => threadCounts(threads), [threads]);
  const shown = useMemo(() => filterThreads(threads, filter), [threads, filter]);
  // The tick stands for the editor's state: the list is read again only when the editor changed.
  const blocks = useMemo(() => new Map(listBlocks(editor.state.doc).map((entry) => [entry.id, entry])), [editor, tick]);
  const currentText = selectionBlockText(editor);
  const highlighted = useMemo(() => commentedBlockIds(threads).join("\n"), [threads]);

  useEffect(() => {
    region.current?.focus();
  }, []);

  useEffect(() => {
    if (!editor.isDestroyed) editor.commands.setCommentedBlocks(highlighted === "" ? [] : highlighted.split("\n"));
  }, [editor, highlighted]);
  useEffect(
    () => () => {
      if (!editor.isDestroyed) editor.commands.setCommentedBlocks([]);
    },
    [editor],
  );

  // A link's comment: its thread's filter once, then the card in view and focused once.
  if (target.current.id !== targetCommentId) target.current = { id: targetCommentId, switched: false, focused: false };
  const targetThread = targetCommentId !== null && list !== undefined ? threadOf(threads, targetCommentId) : null;
  useEffect(() => {
    const state = target.current;
    if (targetCommentId === null || targetThread === null) return;
    if (!state.switched) {
      state.switched = true;
      if (!filterShows(filter, targetThread)) {
        setFilter(isResolved(targetThread) ? "resolved" : "open");
        return;
      }
    }
    if (state.focused || !filterShows(filter, targetThread)) return;
    const card = cards.current.get(targetCommentId);
    if (!card) return;
    state.focused = true;
    card.scrollIntoView({ block: "nearest", behavior: reducedMotion() ? "auto" : "smooth" });
    card.focus({ preventScroll: true });
  }, [targetCommentId, targetThread, filter]);

  const showAll = () => {
    setFilter("all");
    clearTarget();
  };

  const sendComment = async () => {
    const body = draft.trim();
    if (body === "" || sending) return;
    const blockId = ensureBlockIdAtSelection(editor);
    if (blockId === null) {
      notify(tr("Selecione um bloco de texto para comentar."), "info");
      return;
    }
    setSending(true);
    try {
      await settle?.();
      await create.mutateAsync({ blockId, body });
      setDraft("");
      dispatchWindowEvent("vindra:flush-save");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível criar o comentário.")));
    } finally {
      setSending(false);
    }
  };

  const sendReply = async (parent: DocumentComment) => {
    const body = reply.trim();
    if (body === "" || create.isPending) return;
    try {
      await create.mutateAsync({ blockId: parent.blockId, parentCommentId: parent.id, body });
      setReplyTo(null);
      setReply("");
      dispatchWindowEvent("vindra:flush-save");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível responder ao comentário.")));
    }
  };

  const toggleResolved = async (comment: DocumentComment) => {
    try {
      await resolve.mutateAsync({ commentId: comment.id, resolved: comment.resolvedAt === null });
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível atualizar o comentário.")));
    }
  };

  const confirmDelete = async () => {
    if (pendingDelete === null) return;
    try {
      await remove.mutateAsync(pendingDelete.id);
      setReplyTo(null);
      setPendingDelete(null);
    } catch (error) {
      setPendingDelete(null);
      notify(apiErrorMessage(error, tr("Não foi possível excluir o comentário.")));
    }
  };

  const copyLink = async (comment: DocumentComment) => {
    const link = commentLink(window.location.href, comment.id);
    if (await copyToClipboard(link)) notify(tr("Link do comentário copiado."), "success");
    else notify(tr("Não foi possível copiar automaticamente. Link: {{value1}}", { value1: link }), "info");
  };

  const jumpTo = (blockId: string) => {
    const entry = findBlock(editor.state.doc, blockId);
    if (entry === null) {
      notify(tr("O bloco deste comentário não existe mais nesta página."), "info");
      return;
    }
    const at = Math.min(entry.pos + 1, editor.state.doc.content.size);
    editor.chain().focus().setTextSelection(at).scrollIntoView().run();
  };

  const onRegionKey = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "Escape" || event.defaultPrevented || pendingDelete !== null) return;
    event.preventDefault();
    onClose();
  };

  const allComments = list?.length ?? 0;
  const summary =
    list === undefined
      ? tr("Carregando…")
      : allComments === 0
        ? tr("Nenhum ainda")
        : filter === "all"
          ? tr("{{value1}} no documento", { value1: String(allComments) })
          : tr("{{value1}} de {{value2}} conversas", { value1: String(shown.length), value2: String(counts.all) });
  const conversations = (count: number) => `${count} ${count === 1 ? tr("conversa") : tr("conversas")}`;

  const renderBody = (comment: DocumentComment) => {
    const names = new Map(comment.mentions.map((mention) => [mention.userId.toLowerCase(), mention.displayName]));
    return mentionSegments(comment.body).map((segment, index) =>
      segment.kind === "text" ? (
        <span key={index}>{segment.text}</span>
      ) : (
        <span key={index} className="comment-mention" data-user-id={segment.userId}>
          @{names.get(segment.userId.toLowerCase()) ?? segment.displayName}
        </span>
      ),
    );
  };

  const renderNode = (node: CommentNode, thread: CommentNode): ReactNode => {
    const { comment } = node;
    const first = node === thread;
    const block = blocks.get(comment.blockId);
    const date = formatDateTime(locale, comment.createdAt, { dateStyle: "short", timeStyle: "short" }) || comment.createdAt;
    const isTarget = comment.id === targetCommentId;
    return (
      <li key={comment.id} className="grid gap-2">
        <article
          id={`comment-${comment.id}`}
          ref={(element) => {
            if (element) cards.current.set(comment.id, element);
            else cards.current.delete(comment.id);
          }}
          tabIndex={-1}
          data-comment-card=""
          data-target={isTarget || undefined}
          className={cn(
            "grid gap-1.5 rounded-md border p-2.5 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring/60",
            isTarget && "border-primary bg-primary/5",
          )}
        >
          <header className="flex items-center gap-2">
            <span
              aria-hidden
              className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary/15 text-[11px] font-semibold text-primary"
            >
              {initials(comment.authorName, locale)}
            </span>
            <span className="min-w-0 truncate font-medium">{comment.authorName}</span>
            <time dateTime={comment.createdAt} className="shrink-0 text-xs text-muted-foreground">
              {date}
            </time>
            {first && isResolved(thread) && <span className="ml-auto rounded bg-muted px-1.5 text-xs">{tr("Resolvido")}</span>}
          </header>
          <button
            type="button"
            title={tr("Ir para o bloco comentado")}
            disabled={block === undefined}
            className="truncate rounded-sm border-l-2 border-amber-400 px-2 text-left text-xs text-muted-foreground hover:bg-accent disabled:cursor-default disabled:hover:bg-transparent"
            onClick={() => jumpTo(comment.blockId)}
          >
            {block === undefined ? tr("Bloco removido") : cutText(block.text, 70)}
          </button>
          {/* Isolated, its direction its own: a right-to-left override in a body cannot reorder the card around it. */}
          <p className="break-words whitespace-pre-wrap [unicode-bidi:isolate]" dir="auto" data-comment-body="">
            {renderBody(comment)}
          </p>
          <div className="flex flex-wrap gap-1">
            {!readOnly && comment.depth < DOCUMENT_COMMENT_MAX_DEPTH && (
              <Button
                variant="ghost"
                size="xs"
                aria-expanded={replyTo === comment.id}
                onClick={() => {
                  setReply("");
                  setReplyTo(replyTo === comment.id ? null : comment.id);
                }}
              >
                {tr("Responder")}
              </Button>
            )}
            {!readOnly && first && (
              <Button variant="ghost" size="xs" disabled={resolve.isPending} onClick={() => void toggleResolved(comment)}>
                {comment.resolvedAt === null ? tr("Resolver") : tr("Reabrir")}
              </Button>
            )}
            <Button
              variant="ghost"
              size="xs"
              aria-label={tr("Copiar link do comentário de {{value1}}", { value1: comment.authorName })}
              onClick={() => void copyLink(comment)}
            >
              {tr("Copiar link")}
            </Button>
            {!readOnly && (
              <Button variant="ghost" size="xs" className="text-destructive" onClick={() => setPendingDelete(comment)}>
                {tr("Excluir")}
              </Button>
            )}
          </div>
        </article>
        {replyTo === comment.id && !readOnly && (
          <ReplyForm
            workspaceId={workspaceId}
            author={comment.authorName}
            value={reply}
            onChange={setReply}
            sending={create.isPending}
            onCancel={() => setReplyTo(null)}
            onSend={() => void sendReply(comment)}
          />
        )}
        {node.replies.length > 0 && (
          <ul className="ml-3 grid gap-2 border-l pl-3">{node.replies.map((child) => renderNode(child, thread))}</ul>
        )}
      </li>
    );
  };

  const targetHint = (() => {
    if (targetCommentId === null || list === undefined) return null;
    if (targetThread === null) {
      return (
        <Hint
          text={tr("Comentário não encontrado")}
          detail={tr("Ele pode ter sido excluído ou você não tem acesso a ele.")}
          action={tr("Ver todos os comentários")}
          onAction={showAll}
        />
      );
    }
    if (filterShows(filter, targetThread))
      return <Hint text={tr("Comentário do link em destaque.")} action={tr("Ver todos")} onAction={showAll} />;
    return (
      <Hint
        text={tr("O comentário do link está em outro filtro.")}
        action={tr("Mostrar")}
        onAction={() => setFilter(isResolved(targetThread) ? "resolved" : "open")}
      />
    );
  })();

  const emptyText =
    filter === "open"
      ? tr("Nenhum comentário aberto.")
      : filter === "resolved"
        ? tr("Nenhum comentário resolvido.")
        : readOnly
          ? tr("Ainda não há comentários nesta página.")
          : tr("Selecione um bloco e escreva o primeiro comentário. Ele ficará ancorado a este trecho.");

  return (
    <aside
      ref={region}
      role="region"
      aria-label={tr("Comentários")}
      tabIndex={-1}
      data-page-comments=""
      className="fixed top-[var(--vd-workspace-header-height,3rem)] right-0 bottom-0 z-30 flex w-[min(380px,100vw)] flex-col border-l bg-background shadow-lg outline-none"
      onKeyDown={onRegionKey}
    >
      <div className="flex items-center gap-2 border-b px-3 py-2">
        <div className="grid min-w-0 flex-1">
          <h2 className="text-sm font-semibold">{tr("Comentários")}</h2>
          <p aria-live="polite" className="truncate text-xs text-muted-foreground" data-comments-summary="">
            {summary}
          </p>
        </div>
        <Button variant="ghost" size="icon-sm" aria-label={tr("Fechar comentários")} onClick={onClose}>
          <XIcon />
        </Button>
      </div>
      <div className="grid flex-1 content-start gap-3 overflow-y-auto p-3">
        {!readOnly && (
          <form
            className="grid gap-2"
            onSubmit={(event) => {
              event.preventDefault();
              void sendComment();
            }}
          >
            <p className="truncate text-xs text-muted-foreground">
              {tr("Comentar em:")}{" "}
              <span className="text-foreground">{currentText?.trim() ? cutText(currentText, 60) : tr("Bloco atual")}</span>
            </p>
            <CommentMentionField
              workspaceId={workspaceId}
              value={draft}
              onChange={setDraft}
              placeholder={tr("Escreva um comentário sobre este bloco… Use @ para mencionar")}
              label={tr("Novo comentário")}
              rows={3}
              onKeyDown={(event) => {
                if (event.key === "Escape") onClose();
              }}
            />
            <div className="flex items-center justify-between gap-2">
              <span className="text-xs text-muted-foreground tabular-nums">
                {draft.length}/{COMMENT_BODY_LIMITS.max}
              </span>
              <Button type="submit" size="sm" disabled={draft.trim() === "" || sending}>
                {tr("Comentar")}
              </Button>
            </div>
          </form>
        )}
        <div role="group" aria-label={tr("Filtrar comentários")} className="flex gap-1">
          {FILTERS.map((option) => (
            <Button
              key={option.value}
              variant={filter === option.value ? "secondary" : "ghost"}
              size="xs"
              aria-pressed={filter === option.value}
              aria-label={tr("{{value1}}: {{value2}}", { value1: tr(option.label), value2: conversations(counts[option.value]) })}
              onClick={() => setFilter(option.value)}
            >
              {tr(option.label)} <span className="tabular-nums text-muted-foreground">{counts[option.value]}</span>
            </Button>
          ))}
        </div>
        {targetHint}
        {comments.isPending ? (
          <p className="text-sm text-muted-foreground">{tr("Carregando comentários…")}</p>
        ) : comments.isError ? (
          <div className="grid gap-1 text-sm" role="alert">
            <p className="font-medium">{tr("Não foi possível carregar os comentários")}</p>
            <p className="text-muted-foreground">{apiErrorMessage(comments.error)}</p>
            <div>
              <Button variant="outline" size="sm" onClick={() => void comments.refetch()}>
                {tr("Tentar novamente")}
              </Button>
            </div>
          </div>
        ) : shown.length === 0 ? (
          targetCommentId !== null && targetThread === null ? null : (
            <p className="text-sm text-muted-foreground">{emptyText}</p>
          )
        ) : (
          <ul className="grid gap-3" data-comment-threads="">
            {shown.map((thread) => renderNode(thread, thread))}
          </ul>
        )}
      </div>
      <ConfirmDialog
        open={pendingDelete !== null}
        onOpenChange={(open) => !open && !remove.isPending && setPendingDelete(null)}
        title={tr("Excluir comentário?")}
        description={tr(
          "Esta ação remove o comentário permanentemente. Respostas encadeadas também serão removidas. O histórico de versões não é afetado.",
        )}
        confirmLabel={tr("Excluir comentário")}
        destructive
        busy={remove.isPending}
        closeOnConfirm={false}
        onConfirm={() => void confirmDelete()}
      />
    </aside>
  );
}

function Hint({ text, detail, action, onAction }: { text: string; detail?: string; action: string; onAction: () => void }) {
  return (
    <div className="flex items-start gap-2 rounded-md border border-primary/30 bg-primary/5 p-2 text-sm" data-comment-hint="">
      <div className="grid flex-1 gap-0.5">
        <p className="font-medium">{text}</p>
        {detail && <p className="text-xs text-muted-foreground">{detail}</p>}
      </div>
      <Button variant="link" size="xs" onClick={onAction}>
        {action}
      </Button>
    </div>
  );
}

function ReplyForm(props: {
  workspaceId: string;
  author: string;
  value: string;
  onChange: (value: string) => void;
  sending: boolean;
  onCancel: () => void;
  onSend: () => void;
}) {
  const tr = useTranslate();
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => field.current?.focus(), []);
  return (
    <form
      className="ml-3 grid gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        props.onSend();
      }}
    >
      <CommentMentionField
        workspaceId={props.workspaceId}
        value={props.value}
        onChange={props.onChange}
        placeholder={tr("Responder a {{value1}}… Use @ para mencionar", { value1: props.author })}
        label={tr("Responder a {{value1}}… Use @ para mencionar", { value1: props.author })}
        rows={2}
        fieldRef={field}
        onKeyDown={(event) => {
          if (event.key !== "Escape") return;
          event.preventDefault();
          props.onCancel();
        }}
      />
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs text-muted-foreground tabular-nums">
          {props.value.length}/{COMMENT_BODY_LIMITS.max}
        </span>
        <div className="flex gap-1">
          <Button type="button" variant="ghost" size="sm" onClick={props.onCancel}>
            {tr("Cancelar")}
          </Button>
          <Button type="submit" size="sm" disabled={props.value.trim() === "" || props.sending}>
            {tr("Responder")}
          </Button>
        </div>
      </div>
    </form>
  );
}
