import { useInfiniteQuery, useQuery } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { ArrowDownIcon, ArrowUpIcon, ArrowUpRightIcon, TableIcon } from "lucide-react";
import { useMemo, useState } from "react";
import {
  Button,
  collectionDetailQuery,
  isApiRequestError,
  recordsListQuery,
  Spinner,
  useTranslate,
  type DocumentMetadata,
} from "../outside";
import { ChoiceSelect } from "../views/choice-select";
import { CollectionTable } from "../views/collection-table";
import { useDebounced } from "../views/use-debounced";
import { activeFields, visibleFields } from "../views/view-rules";
import { RecordSearchField } from "../views/record-search-field";
import { EMBED_PAGE_SIZE, embedCountText } from "./embed-rules";
import { MoreRecords } from "./more-records";

export interface BoardCollectionViewBodyProps {
  collection: DocumentMetadata;
  workspaceId: string;
  openDocument: (documentId: string) => void;
  /** The view the element names; the collection's first view when none. */
  viewId: string | null;
  /** Keeps another view on the element; absent on a read-only board, where the choice stays in the card. */
  onChooseView?: (viewId: string) => void;
}

const SEARCH_DELAY_MS = 250;
const NO_OP = () => undefined;
const unavailable = (error: unknown) => isApiRequestError(error) && (error.status === 403 || error.status === 404);

/** A collection's view on a board: read-only records, eight at a time, with their own search. */
export function BoardCollectionViewBody(props: BoardCollectionViewBodyProps) {
  const { workspaceId, collection } = props;
  const tr = useTranslate();
  const navigate = useNavigate();
  const [localViewId, setLocalViewId] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [appliedSearch] = useDebounced(search.trim(), SEARCH_DELAY_MS);
  const detail = useQuery(collectionDetailQuery(workspaceId, collection.id));
  const views = detail.data?.views ?? [];
  const chosenId = props.onChooseView ? props.viewId : (localViewId ?? props.viewId);
  const view = chosenId === null ? views[0] : views.find((candidate) => candidate.id === chosenId);
  const active = useMemo(() => activeFields(detail.data?.fields ?? []), [detail.data?.fields]);
  const shown = useMemo(() => (view ? visibleFields(view, active) : []), [view, active]);
  const records = useInfiniteQuery({
    ...recordsListQuery(workspaceId, collection.id, {
      viewId: view?.id ?? null,
      pageSize: EMBED_PAGE_SIZE,
      search: appliedSearch,
    }),
    enabled: view !== undefined,
  });
  const loaded = useMemo(() => (records.data?.pages ?? []).flatMap((page) => page.records), [records.data]);
  const title = collection.title.trim() || tr("Sem título");
  const conditions = view?.config.filter?.conditions.length ?? 0;
  const sort = view?.config.sort ?? null;
  const sortField = sort ? active.find((field) => field.id === sort.fieldId) : undefined;
  const viewGone = detail.isSuccess && view === undefined;
  const searching = appliedSearch !== "";
  const stale = records.isPlaceholderData;
  const openCollection = () => props.openDocument(collection.id);

  const failure = detail.error ?? (records.data === undefined ? records.error : null);
  let body;
  if (viewGone || unavailable(failure)) {
    body = (
      <p className="text-sm text-muted-foreground">
        {viewGone
          ? tr("A visão usada neste quadro não está mais disponível.")
          : tr("Coleção indisponível — sem acesso ou excluída.")}
      </p>
    );
  } else if (failure) {
    body = (
      <div role="alert" className="flex items-center gap-2 text-sm">
        {tr("Não foi possível carregar a visão.")}
        <Button
          type="button"
          size="xs"
          variant="outline"
          aria-label={tr("Tentar carregar visão novamente")}
          onClick={() => {
            void detail.refetch();
            void records.refetch();
          }}
        >
          {tr("Tentar de novo")}
        </Button>
      </div>
    );
  } else if (detail.isPending || records.isPending || stale) {
    body = <BoardCollectionSkeleton />;
  } else if (loaded.length === 0) {
    body = (
      <p className="text-sm text-muted-foreground">
        {searching
          ? tr("Nenhum registro encontrado para “{{value1}}”.", { value1: appliedSearch })
          : conditions > 0
            ? tr("Nenhum registro nesta visão.")
            : tr("Nenhum registro por aqui.")}
      </p>
    );
  } else {
    body = (
      <CollectionTable
        workspaceId={workspaceId}
        fields={shown}
        records={loaded}
        canEdit={false}
        canManage={false}
        trash={false}
        sort={sort}
        appliedSearch={appliedSearch}
        filtered={conditions > 0}
        busy={records.isFetching}
        creating={false}
        openRecordId={null}
        autoEditRecordId={null}
        onSaveCell={() => Promise.resolve(false)}
        onSaveTitle={() => Promise.resolve(false)}
        onOpen={(record) =>
          void navigate({
            to: "/w/$workspaceId/d/$documentId/r/$recordId",
            params: { workspaceId, documentId: collection.id, recordId: record.id },
          })
        }
        onTrash={NO_OP}
        onRestore={NO_OP}
        onAutoEditHandled={NO_OP}
        onCreate={NO_OP}
        onHideField={NO_OP}
        onSortField={NO_OP}
      />
    );
  }

  return (
    <div
      className="nodrag flex h-full min-h-0 flex-col gap-2 rounded-[10px] border bg-background p-3"
      data-collection-view=""
      onPointerDown={(event) => event.stopPropagation()}
    >
      <div className="flex min-w-0 items-center gap-2">
        <TableIcon aria-hidden className="size-4 shrink-0 text-muted-foreground" />
        <div className="flex min-w-0 flex-1 flex-col">
          <span className="text-[10px] tracking-wide text-muted-foreground uppercase">{tr("Coleção referenciada")}</span>
          <span className="truncate text-sm font-semibold">{title}</span>
        </div>
        {views.length > 1 && view && (
          <ChoiceSelect
            aria-label={tr("Trocar visão da coleção")}
            className="max-w-36"
            value={view.id}
            options={views.map((candidate) => ({ value: candidate.id, label: candidate.name }))}
            onValueChange={(id) => (props.onChooseView ? props.onChooseView(id) : setLocalViewId(id))}
          />
        )}
        <button
          type="button"
          className="inline-flex size-7 shrink-0 items-center justify-center rounded hover:bg-accent"
          aria-label={tr("Abrir coleção {{value1}}", { value1: title })}
          onClick={openCollection}
        >
          <ArrowUpRightIcon aria-hidden className="size-4" />
        </button>
      </div>
      {view && (
        <div className="flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
          <span>{view.name || tr("Tabela")}</span>
          {conditions > 0 && (
            <span>
              {conditions} {conditions === 1 ? tr("filtro ativo") : tr("filtros ativos")} {tr("nesta visão")}
            </span>
          )}
          {sort && (
            <span
              className="flex items-center gap-0.5"
              title={tr("Ordenado por {{value1}}", { value1: sortField?.label ?? tr("campo indisponível") })}
            >
              {sort.direction === "asc" ? <ArrowUpIcon className="size-3" /> : <ArrowDownIcon className="size-3" />}
              {sortField?.label ?? tr("Ordenação")}
            </span>
          )}
          <RecordSearchField
            compact
            className="w-40"
            label={tr("Buscar registros")}
            placeholder={tr("Buscar…")}
            value={search}
            onChange={setSearch}
          />
          <span>{embedCountText(loaded.length, records.hasNextPage, searching)}</span>
          {records.isFetching && <Spinner className="size-3.5" aria-label={tr("Atualizando registros")} />}
        </div>
      )}
      <section
        aria-label={tr("Registros de {{value1}}", { value1: title })}
        className="flex min-h-0 flex-1 flex-col overflow-auto"
      >
        {body}
      </section>
      <footer className="flex flex-wrap items-center gap-2 text-xs">
        {records.hasNextPage && <MoreRecords records={records} />}
        <Button type="button" size="xs" variant="ghost" onClick={openCollection}>
          {tr("Abrir coleção")}
        </Button>
      </footer>
    </div>
  );
}

/** Shown while the card's view or records load. */
function BoardCollectionSkeleton() {
  const tr = useTranslate();
  return (
    <div role="status" aria-label={tr("Carregando visão da coleção")} className="flex flex-col gap-2">
      {[0, 1, 2].map((row) => (
        <div key={row} className="h-6 animate-pulse rounded bg-muted" />
      ))}
    </div>
  );
}
