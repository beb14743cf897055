import { parseCollectionView, type CustomElement } from "@vindra/board";
import { ArrowUpRightIcon, TableIcon } from "lucide-react";
import { useTranslate, type DocumentMetadata } from "../outside";
import type { DocumentOpener } from "./document-reference-card";

export interface BoardCollectionViewCardProps {
  document: DocumentMetadata | undefined;
  openDocument: DocumentOpener;
  element: CustomElement;
}

/** A collection of the workspace placed on the board: its title and a way to open it. */
export function BoardCollectionViewCard({ document, openDocument, element }: BoardCollectionViewCardProps) {
  const tr = useTranslate();
  const { collectionId } = parseCollectionView(element.data);
  const collection = collectionId !== "" && document?.kind === "collection" ? document : undefined;
  const title = collection === undefined ? tr("Coleção indisponível") : collection.title.trim() || tr("Sem título");
  return (
    <div className="flex h-full flex-col gap-2 rounded-[10px] border bg-background p-3" data-collection-view="">
      <div className="flex min-w-0 items-center gap-2">
        <TableIcon aria-hidden className="size-4 shrink-0 text-muted-foreground" />
        <div className="flex min-w-0 flex-1 flex-col">
          <span className="text-[10px] uppercase tracking-wide text-muted-foreground">{tr("Coleção referenciada")}</span>
          <span className="truncate text-sm font-semibold">{title}</span>
        </div>
        {collection !== undefined && (
          <button
            type="button"
            className="nodrag inline-flex size-7 shrink-0 items-center justify-center rounded hover:bg-accent"
            aria-label={tr("Abrir coleção {{value1}}", { value1: title })}
            onPointerDown={(event) => event.stopPropagation()}
            onClick={() => openDocument(collection.id)}
          >
            <ArrowUpRightIcon aria-hidden className="size-4" />
          </button>
        )}
      </div>
      {collection === undefined && (
        <p className="text-xs text-muted-foreground">{tr("Coleção indisponível — sem acesso ou excluída.")}</p>
      )}
    </div>
  );
}
