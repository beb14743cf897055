import { parseCollectionView, type CustomElement, type ElementPatch } from "@vindra/board";
import { TableIcon } from "lucide-react";
import { lazy, Suspense } from "react";
import { useTranslate, type DocumentMetadata } from "../outside";
import type { DocumentOpener } from "./document-reference-card";

// The collection view's code arrives with the first collection card a board shows.
const BoardCollectionViewBody = lazy(() =>
  import("../../collections").then((feature) => ({ default: feature.BoardCollectionViewBody })),
);

export interface BoardCollectionViewCardProps {
  document: DocumentMetadata | undefined;
  workspaceId: string;
  openDocument: DocumentOpener;
  element: CustomElement;
  update?: (patch: ElementPatch) => void;
  readOnly: boolean;
}

/** A collection of the workspace placed on the board: its chosen view and records, or a card saying it is gone. */
export function BoardCollectionViewCard({
  document,
  workspaceId,
  openDocument,
  element,
  update,
  readOnly,
}: BoardCollectionViewCardProps) {
  const tr = useTranslate();
  const data = parseCollectionView(element.data);
  const collection = data.collectionId !== "" && document?.kind === "collection" ? document : undefined;
  if (collection === undefined) {
    return (
      <div className="flex h-full flex-col gap-2 rounded-[10px] border bg-background p-3" data-collection-view="">
        <div className="flex min-w-0 items-center gap-2">
          <TableIcon aria-hidden className="size-4 shrink-0 text-muted-foreground" />
          <div className="flex min-w-0 flex-1 flex-col">
            <span className="text-[10px] tracking-wide text-muted-foreground uppercase">{tr("Coleção referenciada")}</span>
            <span className="truncate text-sm font-semibold">{tr("Coleção indisponível")}</span>
          </div>
        </div>
        <p className="text-xs text-muted-foreground">{tr("Coleção indisponível — sem acesso ou excluída.")}</p>
      </div>
    );
  }
  const skeleton = (
    <div className="h-full rounded-[10px] border bg-background p-3">
      <div role="status" aria-label={tr("Carregando visão da coleção")} className="h-full animate-pulse rounded bg-muted" />
    </div>
  );
  return (
    <Suspense fallback={skeleton}>
      <BoardCollectionViewBody
        collection={collection}
        workspaceId={workspaceId}
        openDocument={openDocument}
        viewId={data.viewId ?? null}
        {...(readOnly || update === undefined
          ? {}
          : { onChooseView: (viewId: string) => update({ data: { ...element.data, collectionId: collection.id, viewId } }) })}
      />
    </Suspense>
  );
}
