import {
  DOCUMENT_REFERENCE_PREVIEW_SIZE,
  DOCUMENT_REFERENCE_SIZE,
  pagePreviewBlocks,
  parseDocumentReference,
  type CustomElement,
  type ElementPatch,
  type PreviewBlock,
} from "@vindra/board";
import { ArrowUpRightIcon, EyeIcon, EyeOffIcon, FileQuestionIcon, FileTextIcon, LayoutDashboardIcon } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { cn, getPageContent, isApiRequestError, useTranslate, type DocumentMetadata } from "../outside";

/** Opens a document of the workspace by id. */
export type DocumentOpener = (documentId: string) => void;

export interface DocumentReferenceCardProps {
  document: DocumentMetadata | undefined;
  openDocument: DocumentOpener;
  element: CustomElement;
  update?: (patch: ElementPatch) => void;
  readOnly: boolean;
  workspaceId: string;
}

type PreviewState =
  { status: "loading" } | { status: "unavailable" } | { status: "failed" } | { status: "ready"; blocks: PreviewBlock[] };

/** Reads the page's current content; only the latest request's answer counts. */
function usePagePreview(workspaceId: string, documentId: string | null): [PreviewState, () => void] {
  const [state, setState] = useState<PreviewState>({ status: "loading" });
  const [attempt, setAttempt] = useState(0);
  const latest = useRef(0);
  useEffect(() => {
    if (documentId === null) {
      setState({ status: "unavailable" });
      return;
    }
    const request = ++latest.current;
    const controller = new AbortController();
    setState({ status: "loading" });
    getPageContent(workspaceId, documentId, controller.signal).then(
      (content) => {
        if (request === latest.current) setState({ status: "ready", blocks: pagePreviewBlocks(content.json, content.html) });
      },
      (error: unknown) => {
        if (request !== latest.current || controller.signal.aborted) return;
        const gone = isApiRequestError(error) && (error.status === 403 || error.status === 404);
        setState({ status: gone ? "unavailable" : "failed" });
      },
    );
    return () => controller.abort();
  }, [workspaceId, documentId, attempt]);
  return [state, useCallback(() => setAttempt((n) => n + 1), [])];
}

function PreviewBody({ blocks }: { blocks: PreviewBlock[] }) {
  const groups: ReactNode[] = [];
  for (let at = 0; at < blocks.length; at++) {
    const block = blocks[at]!;
    if (block.kind === "list-item") {
      const items: string[] = [];
      while (at < blocks.length && blocks[at]!.kind === "list-item") items.push(blocks[at++]!.text);
      at--;
      groups.push(
        <ul key={at} className="list-disc pl-4">
          {items.map((text, index) => (
            <li key={index}>{text}</li>
          ))}
        </ul>,
      );
    } else if (block.kind === "heading") {
      groups.push(
        <p key={at} role="heading" aria-level={block.level} data-level={block.level} className="font-semibold">
          {block.text}
        </p>,
      );
    } else if (block.kind === "quote") {
      groups.push(
        <blockquote key={at} className="border-l-2 pl-2 italic">
          {block.text}
        </blockquote>,
      );
    } else if (block.kind === "code") {
      groups.push(
        <pre key={at} className="overflow-hidden rounded bg-muted px-2 py-1 font-mono text-xs whitespace-pre-wrap">
          {block.text}
        </pre>,
      );
    } else {
      groups.push(<p key={at}>{block.text}</p>);
    }
  }
  return <>{groups}</>;
}

/** A reference to a page or board of the workspace, with an optional text preview of a page. */
export function DocumentReferenceCard({
  document,
  openDocument,
  element,
  update,
  readOnly,
  workspaceId,
}: DocumentReferenceCardProps) {
  const tr = useTranslate();
  const data = parseDocumentReference(element.data);
  const preview = data.showPreview === true && data.kind === "page";
  const listedKind = document?.kind;
  const label =
    listedKind === "board"
      ? tr("Quadro referenciado")
      : listedKind === "page" || (document === undefined && data.kind === "page")
        ? tr("Página referenciada")
        : tr("Referência");
  const title = document === undefined ? tr("Documento indisponível") : document.title.trim() || tr("Sem título");
  const Icon = document === undefined ? FileQuestionIcon : document.kind === "board" ? LayoutDashboardIcon : FileTextIcon;
  const canToggle = document?.kind === "page" && update !== undefined;

  const toggle = () => {
    if (readOnly || !update) return;
    if (preview) {
      update({ data: { ...element.data, showPreview: false }, ...DOCUMENT_REFERENCE_SIZE });
      return;
    }
    const width = element.width > 0 ? element.width : DOCUMENT_REFERENCE_SIZE.width;
    const height = element.height > 0 ? element.height : DOCUMENT_REFERENCE_SIZE.height;
    update({
      data: { ...element.data, showPreview: true },
      width: Math.max(width, DOCUMENT_REFERENCE_PREVIEW_SIZE.width),
      height: Math.max(height, DOCUMENT_REFERENCE_PREVIEW_SIZE.height),
    });
  };
  const openName =
    document?.kind === "board"
      ? tr("Abrir quadro {{value1}}", { value1: title })
      : tr("Abrir página {{value1}}", { value1: title });

  const header = (
    <div className="flex min-w-0 items-center gap-2">
      <Icon aria-hidden className="size-4 shrink-0 text-muted-foreground" />
      <div className="flex min-w-0 flex-1 flex-col">
        <span className="text-[10px] uppercase tracking-wide text-muted-foreground">{label}</span>
        <span className="truncate text-sm font-semibold">{title}</span>
      </div>
      {canToggle && (
        <button
          type="button"
          className="nodrag inline-flex size-7 shrink-0 items-center justify-center rounded hover:bg-accent disabled:opacity-50"
          aria-label={preview ? tr("Mostrar só a referência") : tr("Mostrar prévia da página")}
          aria-pressed={preview}
          title={readOnly ? tr("Somente leitura — a prévia não pode ser alterada") : undefined}
          disabled={readOnly}
          onPointerDown={(event) => event.stopPropagation()}
          onClick={toggle}
        >
          {preview ? <EyeOffIcon aria-hidden className="size-4" /> : <EyeIcon aria-hidden className="size-4" />}
        </button>
      )}
      {document !== undefined && (
        <button
          type="button"
          className="nodrag inline-flex size-7 shrink-0 items-center justify-center rounded hover:bg-accent"
          aria-label={openName}
          onPointerDown={(event) => event.stopPropagation()}
          onClick={() => openDocument(document.id)}
        >
          <ArrowUpRightIcon aria-hidden className="size-4" />
        </button>
      )}
    </div>
  );

  if (!preview) {
    return (
      <div className="flex h-full items-center rounded-[10px] border bg-background px-3" data-document-reference="">
        {header}
      </div>
    );
  }
  return (
    <div className="flex h-full flex-col gap-2 rounded-[10px] border bg-background p-3" data-document-reference="">
      {header}
      <PagePreview workspaceId={workspaceId} documentId={document?.kind === "page" ? document.id : null} title={title} />
      {document !== undefined && (
        <button
          type="button"
          className="nodrag self-start text-xs font-medium text-primary hover:underline"
          onPointerDown={(event) => event.stopPropagation()}
          onClick={() => openDocument(document.id)}
        >
          {tr("Abrir página")}
        </button>
      )}
    </div>
  );
}

function PagePreview({ workspaceId, documentId, title }: { workspaceId: string; documentId: string | null; title: string }) {
  const tr = useTranslate();
  const [state, retry] = usePagePreview(workspaceId, documentId);
  let body: ReactNode;
  if (state.status === "loading") {
    body = (
      <div role="status" aria-label={tr("Carregando prévia da página")} className="flex flex-col gap-1.5">
        {[80, 100, 60].map((width) => (
          <div key={width} className="h-3 animate-pulse rounded bg-muted" style={{ width: `${width}%` }} />
        ))}
      </div>
    );
  } else if (state.status === "unavailable") {
    body = <p className="text-muted-foreground">{tr("Documento indisponível — sem acesso ou excluído.")}</p>;
  } else if (state.status === "failed") {
    body = (
      <div className="flex flex-col items-start gap-1">
        <p className="text-muted-foreground">{tr("Não foi possível carregar a prévia.")}</p>
        <button
          type="button"
          className="nodrag text-xs font-medium text-primary hover:underline"
          aria-label={tr("Tentar carregar prévia novamente")}
          onPointerDown={(event) => event.stopPropagation()}
          onClick={retry}
        >
          {tr("Tentar de novo")}
        </button>
      </div>
    );
  } else if (state.blocks.length === 0) {
    body = <p className="text-muted-foreground">{tr("Página vazia — abra o original para escrever.")}</p>;
  } else {
    body = <PreviewBody blocks={state.blocks} />;
  }
  return (
    <div
      aria-live="polite"
      aria-label={tr("Prévia de {{value1}}", { value1: title })}
      className={cn("nowheel flex min-h-0 flex-1 flex-col gap-1 overflow-auto text-xs")}
      data-page-preview=""
    >
      {body}
    </div>
  );
}
