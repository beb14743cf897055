import { useInfiniteQuery, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { ColumnsIcon, PlusIcon } from "lucide-react";
import { useMemo, useState } from "react";
import {
  apiErrorMessage,
  Button,
  collectionDetailQuery,
  documentAccessQuery,
  DOCUMENT_TITLE_MAX,
  recordsListQuery,
  Spinner,
  updateDocumentMutation,
  useTranslate,
  type CollectionViewConfig,
  type DocumentMetadata,
} from "../outside";
import { ChoiceSelect } from "../views/choice-select";
import { RecordsLayout } from "../views/records-layout";
import { useRecordSearch } from "../views/use-debounced";
import { LAYOUT_ICONS } from "../views/view-menus";
import { RecordSearchField } from "../views/record-search-field";
import { RecordsQuerySummary } from "../views/records-query-summary";
import { RecordsSetAsideNotice } from "../views/records-set-aside-notice";
import { ColumnsDialog, ViewFilterEditor, ViewSortControl } from "../views/view-tools";
import { EMBED_PAGE_SIZE, embedCountText } from "./embed-rules";
import { MoreRecords } from "./more-records";
import { SessionRecordSurfaces } from "../views/session-record-surfaces";
import { useCollectionSession } from "../views/use-collection-session";

export interface CollectionViewBlockAttributes {
  collectionId: string | null;
  viewId: string | null;
  title: string;
}

export interface CollectionViewBlockProps {
  attributes: CollectionViewBlockAttributes;
  workspaceId: string;
  documents: readonly DocumentMetadata[];
  readOnly: boolean;
  /** Opens a document, or one of a collection's records. */
  openDocument: (documentId: string, recordId?: string) => void;
  /** Writes the block's view through the editor. */
  onChooseView: (viewId: string) => void;
}

/** A collection's view inside a page: its own search, its records eight at a time, and the record flows. */
export function CollectionViewBlock(props: CollectionViewBlockProps) {
  const { workspaceId } = props;
  const collectionId = props.attributes.collectionId ?? "";
  const tr = useTranslate();
  const client = useQueryClient();
  const known = collectionId !== "";
  const detail = useQuery({ ...collectionDetailQuery(workspaceId, collectionId), enabled: known });
  const access = useQuery({ ...documentAccessQuery(workspaceId, collectionId), enabled: known });
  const canEdit = !props.readOnly && access.data?.effectivePermission === "edit";
  const canManage = canEdit && access.data?.canManage === true;
  const listed = props.documents.find((document) => document.id === collectionId && document.kind === "collection");
  const title = listed?.title || props.attributes.title || tr("Coleção");

  const search = useRecordSearch();
  const appliedSearch = search.applied;
  const [message, setMessage] = useState("");
  const [renaming, setRenaming] = useState<string | null>(null);
  const [filterOpen, setFilterOpen] = useState(false);
  const [columnsOpen, setColumnsOpen] = useState(false);
  const rename = useMutation(updateDocumentMutation(client, workspaceId));

  const views = detail.data?.views ?? [];
  const view = props.attributes.viewId === null ? views[0] : views.find((candidate) => candidate.id === props.attributes.viewId);
  const viewGone = detail.isSuccess && view === undefined;

  const records = useInfiniteQuery({
    ...recordsListQuery(workspaceId, collectionId, {
      viewId: view?.id ?? null,
      pageSize: EMBED_PAGE_SIZE,
      search: appliedSearch,
    }),
    enabled: view !== undefined,
  });
  const loaded = useMemo(() => (records.data?.pages ?? []).flatMap((page) => page.records), [records.data]);
  const more = records.hasNextPage;

  const opened = useCollectionSession({ workspaceId, collectionId, fields: detail.data?.fields, view, canEdit, canManage });
  const { session, state, active, shown, conditions, layout, viewTools } = opened;
  const { creating } = state;
  session.configure({
    texts: {
      saveViewFailed: tr("Não foi possível salvar a visão. Tente novamente."),
      createFailed: tr("Não foi possível criar o registro. Tente novamente."),
      createdBeyond: tr("Registro criado, mas ele não aparece nos primeiros registros desta visão."),
      moveFailed: tr("Não foi possível mover o cartão. Tente novamente."),
      trashed: tr("Registro movido para a lixeira da coleção."),
      trashFailed: tr("Não foi possível mover o registro para a lixeira."),
    },
    // One line of status under the block, whatever the tone.
    tell: (text: string) => setMessage(text),
    records: {
      schemaVersion: () => records.data?.pages[0]?.schemaVersion,
      refetch: async () => (await records.refetch()).data?.pages ?? [],
    },
    canCreate: canEdit,
    opensNewInPanel: false,
    quietWrites: true,
  });

  const saveView = (config: Partial<CollectionViewConfig>) =>
    view && canManage ? session.saveView(view, { config }) : Promise.resolve(false);

  const commitRename = (text: string) => {
    setRenaming(null);
    const next = text.trim();
    if (next === "" || listed === undefined || next === listed.title) return;
    rename.mutate(
      { documentId: listed.id, version: listed.version, title: next },
      { onError: (error) => setMessage(apiErrorMessage(error, tr("Não foi possível renomear a coleção. Tente novamente."))) },
    );
  };

  const openCollection = () => props.openDocument(collectionId);
  const failed = !known || detail.isError || (records.isError && records.data === undefined) || viewGone;
  const searching = appliedSearch !== "";
  const sortField = view?.config.sort ? active.find((field) => field.id === view.config.sort?.fieldId) : undefined;
  const LayoutIcon = LAYOUT_ICONS[view?.layout ?? "table"];

  return (
    <div className="flex flex-col gap-2 rounded-lg border bg-background p-3" data-collection-block="">
      <header className="flex flex-wrap items-center gap-2">
        {renaming !== null ? (
          <input
            autoFocus
            aria-label={tr("Nome da coleção")}
            maxLength={DOCUMENT_TITLE_MAX}
            value={renaming}
            className="h-8 rounded-md border bg-background px-2 text-sm font-semibold"
            onChange={(event) => setRenaming(event.target.value)}
            onBlur={() => commitRename(renaming)}
            onKeyDown={(event) => {
              if (event.key === "Enter") commitRename(renaming);
              if (event.key === "Escape") setRenaming(null);
            }}
          />
        ) : canEdit ? (
          <button
            type="button"
            title={tr("Renomear coleção")}
            aria-label={tr("Renomear coleção {{value1}}", { value1: title })}
            className="truncate text-base font-semibold hover:underline"
            onClick={() => setRenaming(title)}
          >
            {title}
          </button>
        ) : (
          <button
            type="button"
            title={tr("Abrir coleção")}
            aria-label={tr("Abrir coleção {{value1}}", { value1: title })}
            className="truncate text-base font-semibold hover:underline"
            onClick={openCollection}
          >
            {title}
          </button>
        )}
        <Button type="button" size="xs" variant="ghost" onClick={openCollection}>
          {tr("Abrir como página")}
        </Button>
        {view && views.length > 1 ? (
          <span className="flex items-center gap-1">
            <LayoutIcon aria-hidden className="size-4 text-muted-foreground" />
            <ChoiceSelect
              aria-label={tr("Trocar visão da coleção")}
              value={view.id}
              options={views.map((candidate) => ({ value: candidate.id, label: candidate.name }))}
              onValueChange={(id) => {
                setMessage("");
                session.openRecord(null);
                props.onChooseView(id);
              }}
            />
          </span>
        ) : (
          view && <span className="text-sm text-muted-foreground">{view.name || tr("Tabela")}</span>
        )}
      </header>

      {failed ? (
        <div role="alert" className="flex flex-wrap items-center gap-2 text-sm text-muted-foreground">
          {viewGone
            ? tr("A visão usada nesta página não está mais disponível.")
            : tr("A coleção ou a visão não está disponível. O conteúdo continua na página de origem.")}
          {known && (
            <Button type="button" size="xs" variant="outline" onClick={openCollection}>
              {tr("Abrir coleção")}
            </Button>
          )}
        </div>
      ) : !view || records.isPending ? (
        <p className="text-sm text-muted-foreground">{tr("Abrindo visão…")}</p>
      ) : (
        <>
          <div className="flex flex-wrap items-center gap-2">
            {canManage ? (
              <>
                <ViewFilterEditor
                  {...viewTools}
                  view={view}
                  open={filterOpen}
                  onOpenChange={setFilterOpen}
                  onSave={(filter) => saveView({ filter })}
                />
                {active.length > 0 && (
                  <ViewSortControl fields={active} sort={view.config.sort} onChange={(sort) => saveView({ sort })} />
                )}
                <Button
                  type="button"
                  size="xs"
                  variant="ghost"
                  title={tr("Colunas da visão")}
                  aria-label={tr("Colunas da visão ({{value1}} de {{value2}})", { value1: shown.length, value2: active.length })}
                  onClick={() => setColumnsOpen(true)}
                >
                  <ColumnsIcon />
                  {shown.length}
                </Button>
              </>
            ) : (
              <>
                {conditions > 0 && (
                  <span
                    className="text-xs text-muted-foreground"
                    title={tr("{{value1}} {{value2}} nesta visão", {
                      value1: conditions,
                      value2: conditions === 1 ? tr("filtro ativo") : tr("filtros ativos"),
                    })}
                  >
                    {conditions} {conditions === 1 ? tr("filtro ativo") : tr("filtros ativos")} {tr("nesta visão")}
                  </span>
                )}
                {view.config.sort && (
                  <span
                    className="text-xs text-muted-foreground"
                    title={tr("Ordenado por {{value1}}", { value1: sortField?.label ?? tr("campo indisponível") })}
                  >
                    {sortField?.label ?? tr("Ordenação")},{" "}
                    {view.config.sort.direction === "asc" ? tr("crescente") : tr("decrescente")}
                  </span>
                )}
              </>
            )}
            <RecordSearchField {...search.field} className="w-52" label={tr("Buscar registros")} placeholder={tr("Buscar…")} />
            <span className="text-sm text-muted-foreground">{embedCountText(loaded.length, more, searching)}</span>
            {records.isFetching && <Spinner className="size-4" aria-label={tr("Atualizando registros")} />}
            {canEdit && (
              <Button type="button" size="xs" className="ml-auto" disabled={creating} onClick={() => void session.create()}>
                {creating ? <Spinner className="size-3.5" /> : <PlusIcon />}
                {tr("Novo registro")}
              </Button>
            )}
          </div>

          <RecordsQuerySummary
            appliedSearch={appliedSearch}
            onClearSearch={search.clear}
            searchBox={search.box}
            filters={
              canManage && conditions > 0 ? (
                <>
                  <Button
                    type="button"
                    size="xs"
                    variant="outline"
                    aria-label={tr("Ver filtros ({{value1}})", { value1: conditions })}
                    onClick={() => setFilterOpen(true)}
                  >
                    {conditions}
                  </Button>
                  <Button type="button" size="xs" variant="ghost" onClick={() => void saveView({ filter: null })}>
                    {tr("Limpar filtros da visão")}
                  </Button>
                </>
              ) : null
            }
          />

          <RecordsSetAsideNotice count={detail.data?.recordsSetAside ?? 0} />
          <RecordsLayout
            {...layout}
            view={view}
            records={loaded}
            busy={records.isFetching}
            appliedSearch={appliedSearch}
            onSaveConfig={(config) => void saveView(config)}
          />
        </>
      )}

      <p role="status" className="min-h-4 text-xs text-muted-foreground">
        {message}
      </p>
      {!failed && more && (
        <div className="flex flex-wrap items-center gap-2 text-sm">
          <MoreRecords records={records} />
          <Button type="button" size="xs" variant="ghost" onClick={openCollection}>
            {tr("Abrir coleção")}
          </Button>
        </div>
      )}

      <SessionRecordSurfaces session={session} state={state} collectionTitle={title} canEdit={canEdit} canRestore={canEdit} />
      {columnsOpen && view && (
        <ColumnsDialog
          fields={active}
          visible={shown}
          description={tr(
            active.length === 1
              ? "{{value1}} de {{value2}} coluna ativa. O título é sempre exibido."
              : "{{value1}} de {{value2}} colunas ativas. O título é sempre exibido.",
            { value1: shown.length, value2: active.length },
          )}
          onOpenChange={setColumnsOpen}
          onApply={(visibleFieldIds) => saveView({ visibleFieldIds })}
        />
      )}
    </div>
  );
}
