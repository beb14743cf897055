import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { LayoutDashboardIcon, Trash2Icon } from "lucide-react";
import { Suspense, useCallback, useMemo, type ReactNode } from "react";
import { BoardEmbed, readEmbedHeight, readEmbedMode } from "../../model";
import { Button, cn, useTranslate } from "../../outside";
import { useNearView } from "../near-view";
import { keepEditorFocus } from "../node-view";
import { useNodeViewActions } from "../node-view-actions";
import { useEmbedHost } from "./host";
import type { EmbeddedBoardAttributes } from "./embedded-board";

/*
 * The board embed as the page shows it: the board found in the workspace's list, shown and edited in place
 * once the board's code has arrived, or a card saying it is gone.
 */

const textOrNull = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

function BoardEmbedCard({
  title,
  subtitle,
  children,
  height,
}: {
  title: string;
  subtitle: string;
  children?: ReactNode;
  height?: number;
}) {
  return (
    <div className="vd-board-embed flex flex-col overflow-hidden rounded-lg border bg-background">
      <header className="flex items-center gap-2 border-b px-3 py-2">
        <LayoutDashboardIcon aria-hidden className="size-4 text-muted-foreground" />
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-medium">{title}</div>
          <div className="truncate text-xs text-muted-foreground">{subtitle}</div>
        </div>
      </header>
      {height === undefined ? (
        children
      ) : (
        <div className="flex items-center justify-center bg-muted/30 text-sm text-muted-foreground" style={{ height }}>
          {children}
        </div>
      )}
    </div>
  );
}

function BoardEmbedView({ node, editor, getPos, selected }: ReactNodeViewProps) {
  const tr = useTranslate();
  const host = useEmbedHost();
  const boardId = textOrNull(node.attrs.boardId);
  const storedTitle = typeof node.attrs.boardTitle === "string" ? node.attrs.boardTitle.trim() : "";
  const board = boardId === null ? undefined : host.documents.find((doc) => doc.id === boardId && doc.kind === "board");
  // The host's flag, not the editor's: the editor takes a new flag only after the render that brings it.
  const editable = !host.readOnly;
  const frameId = textOrNull(node.attrs.frameId);
  const height = readEmbedHeight(node.attrs.height);
  const mode = readEmbedMode(node.attrs.mode);
  const attributes = useMemo<EmbeddedBoardAttributes>(() => ({ frameId, height, mode }), [frameId, height, mode]);

  const { update, remove } = useNodeViewActions({ editor, getPos });
  const updateAttributes = useCallback(
    (change: Partial<EmbeddedBoardAttributes>) =>
      update({ ...change, ...(change.height === undefined ? {} : { height: readEmbedHeight(change.height) }) }),
    [update],
  );

  // The board's canvas is made once the block comes near the view; the card of its height stands until then.
  const { ref, near } = useNearView<HTMLDivElement>();
  const Loaded = near ? host.boardEmbed : undefined;
  const loading = (
    <BoardEmbedCard title={board?.title.trim() || tr("Quadro")} subtitle={tr("Quadro incorporado")} height={height}>
      {tr("Abrindo quadro…")}
    </BoardEmbedCard>
  );

  return (
    <NodeViewWrapper
      ref={ref}
      className={cn("vd-board-embed-view", selected && "is-selected")}
      data-board-embed-state={board === undefined ? "missing" : "present"}
      contentEditable={false}
    >
      {board === undefined ? (
        <BoardEmbedCard title={storedTitle || tr("Quadro incorporado")} subtitle={tr("Quadro indisponível")}>
          <div className="flex items-center gap-3 px-3 py-3 text-sm text-muted-foreground">
            <span className="flex-1">{tr("O quadro pode ter sido excluído ou você não tem mais acesso a ele.")}</span>
            {editable && (
              <Button size="xs" variant="ghost" onMouseDown={keepEditorFocus} onClick={remove}>
                <Trash2Icon />
                {tr("Remover quadro incorporado")}
              </Button>
            )}
          </div>
        </BoardEmbedCard>
      ) : Loaded === undefined ? (
        loading
      ) : (
        <Suspense fallback={loading}>
          <Loaded
            document={board}
            documents={host.documents}
            workspaceId={host.workspaceId}
            openDocument={host.openDocument}
            pageReadOnly={!editable}
            attributes={attributes}
            updateAttributes={updateAttributes}
            {...(editable ? { onDelete: remove } : {})}
          />
        </Suspense>
      )}
    </NodeViewWrapper>
  );
}

/**
 * The board embed with its view. Every event inside stays with the board: the block is neither dragged from
 * its body nor edited as text.
 */
export const PageBoardEmbedWithView = BoardEmbed.extend({
  addNodeView() {
    return ReactNodeViewRenderer(BoardEmbedView, {
      className: "vd-board-embed-block",
      attrs: { "data-type": "boardEmbed" },
      stopEvent: () => true,
    });
  },
});
