import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { ExternalLinkIcon, FileQuestionIcon, FileTextIcon, LayoutDashboardIcon, TableIcon, Trash2Icon } from "lucide-react";
import { DocumentReference } from "../../model";
import { Button, cn, useTranslate } from "../../outside";
import { useEmbedHost } from "../board-embed/host";
import { keepEditorFocus } from "../node-view";
import { useNodeViewActions } from "../node-view-actions";

/* A card pointing at another document of the workspace: its title and kind, and a way to open it. */

const REFERENCE_ICONS = { page: FileTextIcon, board: LayoutDashboardIcon, collection: TableIcon } as const;
const REFERENCE_WORDS = {
  page: "Página referenciada",
  board: "Quadro referenciado",
  collection: "Coleção referenciada",
} as const;

function DocumentReferenceView(props: ReactNodeViewProps) {
  const tr = useTranslate();
  const host = useEmbedHost();
  const { remove } = useNodeViewActions(props);
  const targetId = typeof props.node.attrs.targetId === "string" ? props.node.attrs.targetId : null;
  const target = targetId === null ? undefined : host.documents.find((document) => document.id === targetId);
  const Icon = target === undefined ? FileQuestionIcon : REFERENCE_ICONS[target.kind];
  const title = target === undefined ? tr("Documento indisponível") : target.title.trim() || tr("Sem título");
  const subtitle = target === undefined ? tr("O documento pode ter sido removido") : tr(REFERENCE_WORDS[target.kind]);

  return (
    <NodeViewWrapper
      className={cn("vd-reference-card", props.selected && "is-selected")}
      data-reference-state={target === undefined ? "missing" : "present"}
      contentEditable={false}
      onMouseDown={keepEditorFocus}
    >
      <div className="flex items-center gap-3 rounded-lg border bg-background px-3 py-2">
        <Icon aria-hidden className="size-5 shrink-0 text-muted-foreground" />
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-medium">{title}</div>
          <div className="truncate text-xs text-muted-foreground">{subtitle}</div>
        </div>
        {target !== undefined && (
          <Button size="xs" variant="ghost" onClick={() => host.openDocument(target.id)}>
            <ExternalLinkIcon />
            {tr("Abrir")}
          </Button>
        )}
        {!host.readOnly && (
          <Button
            size="xs"
            variant="ghost"
            aria-label={tr("Remover referência")}
            title={tr("Remover referência")}
            onClick={remove}
          >
            <Trash2Icon />
          </Button>
        )}
      </div>
    </NodeViewWrapper>
  );
}

/** The reference card with its view; its controls keep their events from the editor. */
export const DocumentReferenceWithView = DocumentReference.extend({
  addNodeView() {
    return ReactNodeViewRenderer(DocumentReferenceView, {
      className: "vd-reference-block",
      attrs: { "data-vindra-reference": "" },
      stopEvent: ({ event }) =>
        event.target instanceof Element && event.target.closest("button, input, textarea, select") !== null,
    });
  },
});
