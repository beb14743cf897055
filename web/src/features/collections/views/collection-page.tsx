import { useQuery } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { ArchiveIcon, ColumnsIcon, PlusIcon, TrashIcon, TriangleAlertIcon } from "lucide-react";
import { useState } from "react";
import {
  apiErrorMessage,
  Button,
  cn,
  collectionDetailQuery,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Spinner,
  useNotice,
  useTranslate,
  type CollectionViewState,
  type DocumentMetadata,
} from "../outside";
import type { FieldEditorTarget } from "../manage/field-form";
import { CollectionManageSurfaces } from "../manage/manage-surfaces";
import { useCollectionPermissions } from "../manage/permissions";
import type { ViewChange } from "../sync/collection-session";
import { exportCollectionCsv } from "../sync/export-csv";
import { CollectionPresenceBadge, useCollectionEvents, useCollectionPresence } from "../sync/use-collection-sync";
import { useCollectionSession } from "./use-collection-session";
import { ChoiceSelect } from "./choice-select";
import { LAYOUT_ICONS, LAYOUT_LABELS, NewViewPopover, ViewOptionsMenu } from "./view-menus";
import { RecordSearchField } from "./record-search-field";
import { RecordsQuerySummary } from "./records-query-summary";
import { RecordsSetAsideNotice } from "./records-set-aside-notice";
import { ColumnsDialog, ViewFilterEditor, ViewSortControl } from "./view-tools";
import { useRecordSearch } from "./use-debounced";
import { RecordsLayout } from "./records-layout";
import { RecordsBody, RecordsStatus, useScreenRecords, type RecordsSelection } from "./records-pages";
import { dateFieldOf, groupFieldOf } from "./view-rules";
import { SessionRecordSurfaces } from "./session-record-surfaces";

export interface CollectionPageProps {
  workspaceId: string;
  document: DocumentMetadata;
  readOnly: boolean;
  /** The property editor of a field kind to create, or of a field to edit; the screen offers the entries when given. */
  onEditProperty?: (target: FieldEditorTarget) => void;
}

/** The collection screen: its views as tabs, the selected view's tools, search, trash and records. */
export function CollectionPage(props: CollectionPageProps) {
  const { workspaceId } = props;
  const collectionId = props.document.id;
  const tr = useTranslate();
  const navigate = useNavigate();
  const { notify } = useNotice();
  const detail = useQuery(collectionDetailQuery(workspaceId, collectionId));
  const { canEdit, canManage, canRestore } = useCollectionPermissions(workspaceId, collectionId, props.readOnly);

  const [selectedViewId, setSelectedViewId] = useState<string | null>(null);
  const search = useRecordSearch();
  const appliedSearch = search.applied;
  const [filterOpen, setFilterOpen] = useState(false);
  const [columnsOpen, setColumnsOpen] = useState(false);
  const [manageSurface, setManageSurface] = useState<"archived" | "import" | null>(null);

  const views = detail.data?.views ?? [];
  const view = views.find((candidate) => candidate.id === selectedViewId) ?? views[0];
  const opened = useCollectionSession({ workspaceId, collectionId, fields: detail.data?.fields, view, canEdit, canManage });
  const { session, state, active, shown, conditions, layout, viewTools } = opened;
  const archivedCount = (detail.data?.fields.length ?? 0) - active.length;
  const { showingTrash: trash, creating } = state;
  const selection: RecordsSelection = { workspaceId, collectionId, viewId: view?.id ?? null, trash, search: appliedSearch };
  const records = useScreenRecords(selection, view !== undefined);
  session.configure({
    texts: {
      saveViewFailed: tr("Não foi possível salvar a visão."),
      createFailed: tr("Não foi possível criar o registro."),
      createdBeyond: tr("Registro criado e aberto no painel: pela ordem da visão, ele fica mais abaixo na tabela."),
      moveFailed: tr("Não foi possível mover o cartão."),
      trashed: tr("Registro movido para a lixeira da coleção."),
      trashFailed: tr("Não foi possível excluir o registro."),
    },
    tell: notify,
    records,
    canCreate: canEdit && view !== undefined,
    newRecordHidden: () =>
      search.typed.trim() !== "" || appliedSearch !== "" || conditions > 0
        ? tr("Registro criado fora da visão atual — aberto no painel. Limpe a busca ou os filtros para vê-lo na tabela.")
        : null,
    opensNewInPanel: true,
    quietWrites: false,
  });
  const syncStatus = useCollectionEvents(workspaceId, collectionId, session.remoteChanges);
  const presence = useCollectionPresence(workspaceId, collectionId, syncStatus);

  const selectView = (id: string) => {
    setSelectedViewId(id);
    session.leaveTrash();
    setFilterOpen(false);
  };

  const saveView = (change: ViewChange, fallback?: string) =>
    view ? session.saveView(view, change, fallback) : Promise.resolve(false);

  if (detail.isPending) return <p className="p-6 text-sm text-muted-foreground">{tr("Carregando coleção…")}</p>;
  if (detail.isError || !view) {
    return (
      <div role="alert" className="m-6 flex flex-col items-start gap-2 rounded-md border p-4">
        <p className="font-medium">{tr("Não foi possível abrir a coleção")}</p>
        <p className="text-sm text-muted-foreground">
          {apiErrorMessage(detail.error, tr("Atualize a página e tente novamente."))}
        </p>
        <Button type="button" variant="outline" onClick={() => void detail.refetch()}>
          {tr("Tentar novamente")}
        </Button>
      </div>
    );
  }

  const groupField = groupFieldOf(view, active);
  const dateField = dateFieldOf(view, active);
  const invalid = view.invalidFieldIds.length > 0;
  const conditionWord = conditions === 1 ? tr("condição") : tr("condições");

  return (
    <div data-document-screen="collection" className="flex min-h-64 flex-1 flex-col gap-3 px-4 py-3 md:px-8">
      <div className="flex flex-wrap items-center gap-2 border-b pb-1">
        <div role="tablist" aria-label={tr("Visões da coleção")} className="flex flex-wrap items-center gap-1">
          {views.map((candidate: CollectionViewState) => {
            const Icon = LAYOUT_ICONS[candidate.layout];
            const selected = candidate.id === view.id;
            return (
              <button
                key={candidate.id}
                type="button"
                role="tab"
                aria-selected={selected}
                title={tr(LAYOUT_LABELS[candidate.layout])}
                className={cn(
                  "flex h-8 items-center gap-1.5 rounded-md px-2.5 text-sm",
                  selected ? "bg-accent font-medium" : "text-muted-foreground hover:bg-muted",
                )}
                onClick={() => selectView(candidate.id)}
              >
                <Icon className="size-4" aria-hidden />
                {candidate.name}
                {candidate.invalidFieldIds.length > 0 && (
                  <TriangleAlertIcon className="size-3.5 text-amber-600" aria-label={tr("Revisar")} />
                )}
              </button>
            );
          })}
        </div>
        {canManage && (
          <NewViewPopover
            view={view}
            fields={active}
            onCreate={async (input) => {
              const created = await session.createView(input, tr("Não foi possível criar a visão."));
              if (created) selectView(created.id);
              return created !== null;
            }}
          />
        )}
        {canManage && (
          <span className="ml-auto">
            <ViewOptionsMenu
              key={view.id}
              workspaceId={workspaceId}
              collectionId={collectionId}
              view={view}
              viewCount={views.length}
              fields={active}
              onRename={(name) => saveView({ name })}
              onConvert={(layout, config) => saveView({ layout, config })}
              onDelete={async () => {
                const deleted = await session.deleteView(view, {
                  done: tr("Visão excluída."),
                  failed: tr("Não foi possível excluir a visão."),
                });
                if (deleted) {
                  setSelectedViewId(null);
                  setFilterOpen(false);
                }
                return deleted;
              }}
            />
          </span>
        )}
      </div>

      <div className="flex flex-wrap items-center gap-2">
        {canManage && (
          <ViewFilterEditor
            {...viewTools}
            view={view}
            open={filterOpen}
            onOpenChange={setFilterOpen}
            onSave={(filter) => saveView({ config: { filter } }, tr("Não foi possível salvar os filtros."))}
          />
        )}
        {canManage && active.length > 0 && (
          <ViewSortControl fields={active} sort={view.config.sort} onChange={(sort) => saveView({ config: { sort } })} />
        )}
        {canManage && view.layout === "kanban" && (
          <ChoiceSelect
            aria-label={tr("Agrupar por")}
            placeholder={tr("Campo")}
            value={groupField?.id}
            options={active.filter((field) => field.kind === "select").map((field) => ({ value: field.id, label: field.label }))}
            onValueChange={(groupFieldId) => void saveView({ config: { groupFieldId } })}
          />
        )}
        {canManage && view.layout === "calendar" && (
          <ChoiceSelect
            aria-label={tr("Data por")}
            placeholder={tr("Campo")}
            value={dateField?.id}
            options={active.filter((field) => field.kind === "date").map((field) => ({ value: field.id, label: field.label }))}
            onValueChange={(dateFieldId) => void saveView({ config: { dateFieldId } })}
          />
        )}
        {canManage && (
          <Button
            type="button"
            size="sm"
            variant="ghost"
            aria-label={tr("Colunas da visão ({{value1}} de {{value2}})", { value1: shown.length, value2: active.length })}
            onClick={() => setColumnsOpen(true)}
          >
            <ColumnsIcon className="size-4" />
            {tr("Colunas")} {shown.length}
          </Button>
        )}
        {canEdit && !trash && (
          <Button
            type="button"
            size="sm"
            variant="ghost"
            title={tr("Ver lixeira da coleção")}
            onClick={() => session.showTrash(true)}
          >
            <TrashIcon className="size-4" />
            {tr("Lixeira")}
          </Button>
        )}
        {(canEdit || canManage) && (
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button type="button" size="sm" variant="ghost">
                <ArchiveIcon className="size-4" />
                {tr("Gerenciar")}
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent>
              {canManage && props.onEditProperty && archivedCount > 0 && (
                <DropdownMenuItem onSelect={() => setManageSurface("archived")}>
                  {tr("Propriedades arquivadas")} ({archivedCount})
                </DropdownMenuItem>
              )}
              {canEdit && (
                <DropdownMenuItem disabled={trash} onSelect={() => setManageSurface("import")}>
                  {tr("Importar CSV")}
                </DropdownMenuItem>
              )}
              <DropdownMenuItem onSelect={() => void exportCollectionCsv(workspaceId, collectionId, view.id, notify)}>
                {tr("Exportar CSV")}
              </DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        )}
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <RecordSearchField
          {...search.field}
          className="w-64"
          label={tr("Buscar registros…")}
          placeholder={tr("Buscar registros…")}
        />
        <RecordsStatus selection={selection}>
          {presence.known && <CollectionPresenceBadge participants={presence.participants} status={presence.status} />}
        </RecordsStatus>
        <span className="ml-auto">
          {trash ? (
            <Button type="button" size="sm" variant="outline" onClick={() => session.showTrash(false)}>
              {tr("Sair da lixeira")}
            </Button>
          ) : (
            canEdit && (
              <Button type="button" size="sm" disabled={creating} onClick={() => void session.create()}>
                {creating ? <Spinner className="size-3.5" /> : <PlusIcon className="size-4" />}
                {tr("Novo")}
              </Button>
            )
          )}
        </span>
      </div>

      <RecordsQuerySummary
        appliedSearch={trash ? "" : appliedSearch}
        onClearSearch={search.clear}
        searchBox={search.box}
        filters={
          trash || conditions === 0 ? null : canManage ? (
            <>
              <Button type="button" size="xs" variant="outline" onClick={() => setFilterOpen(true)}>
                {tr("Ver filtros ({{value1}} {{value2}})", { value1: conditions, value2: conditionWord })}
              </Button>
              <Button type="button" size="xs" variant="ghost" onClick={() => void saveView({ config: { filter: null } })}>
                {tr("Limpar filtros da visão")}
              </Button>
            </>
          ) : (
            <Button type="button" size="xs" variant="outline" disabled>
              {tr("Filtros ativos ({{value1}} {{value2}})", { value1: conditions, value2: conditionWord })}
            </Button>
          )
        }
      />

      <RecordsSetAsideNotice count={detail.data?.recordsSetAside ?? 0} />
      {invalid && (
        <p role="status" className="text-sm text-amber-700 dark:text-amber-400">
          {tr("A visão usa campos arquivados.")}{" "}
          {canManage ? (
            <>
              {tr("Revise as colunas, filtros ou ordenação em")}{" "}
              <button type="button" className="underline" onClick={() => setFilterOpen(true)}>
                {tr("Filtrar")}
              </button>
              .
            </>
          ) : (
            tr("Peça a um gestor da coleção para revisar colunas, filtros ou ordenação.")
          )}
        </p>
      )}
      {trash && <p className="text-sm text-muted-foreground">{tr("Mostrando os registros na lixeira da coleção.")}</p>}

      <RecordsBody selection={selection} canManage={canManage} onAdjustFilters={() => setFilterOpen(true)}>
        {(loaded, busy) => (
          <RecordsLayout
            {...layout}
            view={view}
            records={loaded}
            busy={busy}
            appliedSearch={appliedSearch}
            trash={trash}
            onSaveConfig={(config) => void saveView({ config })}
            onOpenFull={(record) =>
              void navigate({
                to: "/w/$workspaceId/d/$documentId/r/$recordId",
                params: { workspaceId, documentId: collectionId, recordId: record.id },
              })
            }
            onRestore={(record) => void session.restore(record, tr("Não foi possível restaurar o registro."))}
            onEditProperty={props.onEditProperty}
          />
        )}
      </RecordsBody>

      <SessionRecordSurfaces
        session={session}
        state={state}
        collectionTitle={props.document.title}
        canEdit={canEdit}
        canRestore={canRestore}
      />
      <CollectionManageSurfaces
        workspaceId={workspaceId}
        collectionId={collectionId}
        surface={manageSurface}
        canManage={canManage}
        onEditProperty={props.onEditProperty}
        onClose={() => setManageSurface(null)}
      />
      {columnsOpen && (
        <ColumnsDialog
          fields={active}
          visible={shown}
          onOpenChange={setColumnsOpen}
          onApply={(visibleFieldIds) => saveView({ config: { visibleFieldIds } })}
        />
      )}
    </div>
  );
}
