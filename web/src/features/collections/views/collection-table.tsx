import { useVirtualizer } from "@tanstack/react-virtual";
import { ArrowDownIcon, ArrowUpIcon, MoreHorizontalIcon, PlusIcon, RotateCcwIcon, TypeIcon } from "lucide-react";
import { useEffect, useRef, useState, type MouseEvent } from "react";
import {
  Button,
  cn,
  COLLECTION_FIELD_KINDS,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Spinner,
  useContextMenu,
  useLocale,
  useTranslate,
  type CollectionField,
  type CollectionFieldKind,
  type CollectionRecord,
  type CollectionViewSort,
  type ContextMenuEntry,
  type ContextMenuSubmenuEntry,
} from "../outside";
import { CollectionCellEditor, type SaveCell } from "../cells/cell-editor";
import { useCommitOnLeave } from "../cells/commit-on-leave";
import { fieldKindLabel } from "../model/display";
import { fieldKindIcon } from "../model/field-icons";

export interface CollectionTableProps {
  workspaceId: string;
  fields: readonly CollectionField[];
  records: readonly CollectionRecord[];
  canEdit: boolean;
  canManage: boolean;
  trash: boolean;
  sort: CollectionViewSort | null;
  appliedSearch: string;
  filtered: boolean;
  busy: boolean;
  creating: boolean;
  openRecordId: string | null;
  autoEditRecordId: string | null;
  onSaveCell: SaveCell;
  onSaveTitle: (record: CollectionRecord, title: string, expectedRevision: number) => Promise<boolean>;
  onOpen: (record: CollectionRecord) => void;
  onOpenFull?: (record: CollectionRecord) => void;
  onTrash: (record: CollectionRecord) => void;
  onRestore: (record: CollectionRecord) => void;
  onAutoEditHandled: () => void;
  onCreate: () => void;
  /** The property editor's entries show only when a host offers it. */
  onAddField?: (kind: CollectionFieldKind) => void;
  onEditField?: (field: CollectionField) => void;
  onHideField: (field: CollectionField) => void;
  onSortField: (field: CollectionField, direction: "asc" | "desc") => void;
}

const ROW_HEIGHT = 37;
/** Rows drawn beyond the visible ones, above and below. */
const OVERSCAN = 10;

/** The records as rows and the fields as columns; only the rows in sight are drawn. */
export function CollectionTable(props: CollectionTableProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const menu = useContextMenu();
  const scroller = useRef<HTMLDivElement>(null);
  const editable = props.canEdit && !props.trash;
  const managing = props.canManage && !props.trash;
  const [renaming, setRenaming] = useState<string | null>(null);
  const rows = useVirtualizer({
    count: props.records.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
  });

  const autoEdit = props.autoEditRecordId;
  const autoIndex = autoEdit === null ? -1 : props.records.findIndex((record) => record.id === autoEdit);
  useEffect(() => {
    if (autoIndex < 0 || !editable) return;
    rows.scrollToIndex(autoIndex, { align: "auto" });
    setRenaming(props.records[autoIndex]!.id);
    // Scrolls once per record made.
  }, [autoIndex, editable]);

  const addFieldEntries = (idPrefix: string): ContextMenuSubmenuEntry[] =>
    COLLECTION_FIELD_KINDS.map((kind) => ({
      type: "item",
      id: `${idPrefix}${kind}`,
      label: fieldKindLabel(kind),
      onSelect: () => props.onAddField?.(kind),
    }));

  const onBackgroundMenu = (event: MouseEvent) => {
    if (!editable) return;
    const items: ContextMenuEntry[] = [
      { type: "item", id: "new-record", label: t("collection.newRecord"), disabled: props.creating, onSelect: props.onCreate },
    ];
    if (managing && props.onAddField)
      items.push({ type: "submenu", id: "add-field", label: t("contextMenu.addProperty"), items: addFieldEntries("add-field-") });
    menu.openContextMenu(event, { ariaLabel: t("collection.table"), items });
  };

  const fieldEntries = (field: CollectionField): ContextMenuEntry[] => [
    ...(props.onEditField
      ? [
          {
            type: "item" as const,
            id: "edit-field",
            label: t("contextMenu.editProperty"),
            onSelect: () => props.onEditField?.(field),
          },
        ]
      : []),
    ...(field.kind === "relation"
      ? []
      : ([
          { type: "item", id: "sort-asc", label: t("contextMenu.sortAsc"), onSelect: () => props.onSortField(field, "asc") },
          { type: "item", id: "sort-desc", label: t("contextMenu.sortDesc"), onSelect: () => props.onSortField(field, "desc") },
        ] as ContextMenuEntry[])),
    { type: "separator", id: "sep-field-hide" },
    { type: "item", id: "hide-field", label: t("contextMenu.hideInView"), onSelect: () => props.onHideField(field) },
  ];

  const recordEntries = (record: CollectionRecord): ContextMenuEntry[] => {
    if (props.trash)
      return [{ type: "item", id: "restore-record", label: t("common.restore"), onSelect: () => props.onRestore(record) }];
    const entries: ContextMenuEntry[] = [
      { type: "item", id: "open-record", label: t("contextMenu.openDetails"), onSelect: () => props.onOpen(record) },
    ];
    if (props.onOpenFull)
      entries.push({
        type: "item",
        id: "open-record-full",
        label: t("contextMenu.openFullScreen"),
        onSelect: () => props.onOpenFull?.(record),
      });
    if (editable) {
      entries.push(
        { type: "item", id: "rename-record", label: t("common.rename"), onSelect: () => setRenaming(record.id) },
        { type: "separator", id: "sep-record-del" },
        {
          type: "item",
          id: "delete-record",
          label: t("contextMenu.moveToTrash"),
          destructive: true,
          onSelect: () => props.onTrash(record),
        },
      );
    }
    return entries;
  };

  const showActions = props.records.length > 0 && (editable || props.trash);
  const addingFields = managing && props.onAddField !== undefined;
  const columnCount = 1 + props.fields.length + (addingFields ? 1 : 0) + (showActions ? 1 : 0);
  const items = rows.getVirtualItems();
  const padTop = items[0]?.start ?? 0;
  const padBottom = items.length > 0 ? rows.getTotalSize() - items[items.length - 1]!.end : 0;

  return (
    <div
      ref={scroller}
      className="max-h-[70vh] overflow-auto rounded-md border"
      onContextMenu={onBackgroundMenu}
      data-collection-table=""
    >
      <table className="w-full border-collapse text-sm" aria-busy={props.busy} aria-rowcount={props.records.length + 1}>
        <caption className="sr-only">{props.trash ? tr("Registros na lixeira") : tr("Registros da coleção")}</caption>
        <thead className="sticky top-0 z-20 bg-background">
          <tr aria-rowindex={1} className="border-b">
            <th scope="col" className="sticky left-0 z-30 max-w-[360px] min-w-48 bg-background px-2 py-1.5 text-left font-medium">
              <span className="flex items-center gap-1.5">
                <TypeIcon className="size-3.5 text-muted-foreground" aria-hidden />
                {tr("Título")}
              </span>
            </th>
            {props.fields.map((field) => (
              <FieldHeader
                key={field.id}
                field={field}
                sorted={props.sort?.fieldId === field.id ? props.sort.direction : null}
                managing={managing}
                entries={fieldEntries(field)}
                openMenu={(event) =>
                  managing &&
                  menu.openContextMenu(event, { ariaLabel: t("contextMenu.columnActions"), items: fieldEntries(field) })
                }
              />
            ))}
            {addingFields && (
              <th scope="col" className="w-10 px-1">
                <DropdownMenu>
                  <DropdownMenuTrigger asChild>
                    <Button type="button" size="icon-sm" variant="ghost" aria-label={tr("Adicionar propriedade")}>
                      <PlusIcon className="size-4" />
                    </Button>
                  </DropdownMenuTrigger>
                  <DropdownMenuContent aria-label={tr("Nova propriedade")}>
                    {COLLECTION_FIELD_KINDS.map((kind) => {
                      const Icon = fieldKindIcon(kind);
                      return (
                        <DropdownMenuItem key={kind} onSelect={() => props.onAddField?.(kind)}>
                          <Icon className="size-4" aria-hidden />
                          {fieldKindLabel(kind)}
                        </DropdownMenuItem>
                      );
                    })}
                  </DropdownMenuContent>
                </DropdownMenu>
              </th>
            )}
            {showActions && (
              <th scope="col" className="w-10 px-1">
                <span className="sr-only">{tr("Ações")}</span>
              </th>
            )}
          </tr>
        </thead>
        <tbody>
          {props.records.length === 0 && <EmptyRow {...props} columns={columnCount} />}
          {padTop > 0 && (
            <tr aria-hidden style={{ height: padTop }}>
              <td colSpan={columnCount} />
            </tr>
          )}
          {items.map((item) => {
            const record = props.records[item.index]!;
            const name = record.title || tr("registro");
            return (
              <tr
                key={record.id}
                ref={rows.measureElement}
                data-index={item.index}
                aria-rowindex={item.index + 2}
                className={cn("border-b", props.trash && "opacity-60", props.openRecordId === record.id && "bg-accent")}
                onContextMenu={(event) => {
                  event.stopPropagation();
                  menu.openContextMenu(event, { ariaLabel: t("contextMenu.recordActions"), items: recordEntries(record) });
                }}
              >
                <th scope="row" className="sticky left-0 z-10 max-w-[360px] bg-background px-1 text-left font-normal">
                  <TitleCell
                    record={record}
                    editable={editable}
                    renaming={renaming === record.id}
                    selectAll={record.id === props.autoEditRecordId}
                    onOpen={() => props.onOpen(record)}
                    onRename={() => setRenaming(record.id)}
                    onDone={() => {
                      setRenaming(null);
                      if (record.id === props.autoEditRecordId) props.onAutoEditHandled();
                    }}
                    onSave={(title) => props.onSaveTitle(record, title, record.titleRevision)}
                  />
                </th>
                {props.fields.map((field) => (
                  <td key={field.id} className="min-w-36 px-1">
                    <CollectionCellEditor
                      key={`${field.id}:${record.properties[field.id]?.revision ?? 0}`}
                      field={field}
                      record={record}
                      canEdit={editable}
                      emptyLabel={editable ? tr("Vazio") : undefined}
                      emptyStyle="hover"
                      size="sm"
                      workspaceId={props.workspaceId}
                      onSave={props.onSaveCell}
                    />
                  </td>
                ))}
                {addingFields && <td />}
                {showActions && (
                  <td className="px-1">
                    {props.trash ? (
                      <Button
                        type="button"
                        size="icon-sm"
                        variant="ghost"
                        aria-label={tr("Restaurar {{value1}}", { value1: name })}
                        title={tr("Restaurar")}
                        onClick={() => props.onRestore(record)}
                      >
                        <RotateCcwIcon className="size-4" />
                      </Button>
                    ) : (
                      <DropdownMenu>
                        <DropdownMenuTrigger asChild>
                          <Button
                            type="button"
                            size="icon-sm"
                            variant="ghost"
                            aria-label={tr("Ações de {{value1}}", { value1: name })}
                          >
                            <MoreHorizontalIcon className="size-4" />
                          </Button>
                        </DropdownMenuTrigger>
                        <DropdownMenuContent align="end">
                          <DropdownMenuItem onSelect={() => props.onOpen(record)}>{tr("Abrir detalhes")}</DropdownMenuItem>
                          {props.onOpenFull && (
                            <DropdownMenuItem onSelect={() => props.onOpenFull?.(record)}>
                              {tr("Abrir em tela cheia")}
                            </DropdownMenuItem>
                          )}
                          <DropdownMenuItem onSelect={() => setRenaming(record.id)}>{tr("Renomear")}</DropdownMenuItem>
                          <DropdownMenuSeparator />
                          <DropdownMenuItem variant="destructive" onSelect={() => props.onTrash(record)}>
                            {tr("Mover para a lixeira")}
                          </DropdownMenuItem>
                        </DropdownMenuContent>
                      </DropdownMenu>
                    )}
                  </td>
                )}
              </tr>
            );
          })}
          {padBottom > 0 && (
            <tr aria-hidden style={{ height: padBottom }}>
              <td colSpan={columnCount} />
            </tr>
          )}
          {editable && (
            <tr>
              <td colSpan={columnCount} className="sticky left-0 px-1 py-1">
                <Button
                  type="button"
                  size="sm"
                  variant="ghost"
                  aria-label={tr("Criar registro")}
                  disabled={props.creating}
                  onClick={props.onCreate}
                >
                  {props.creating ? <Spinner className="size-3.5" /> : <PlusIcon className="size-4" />}
                  {tr("Novo")}
                </Button>
              </td>
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}

function FieldHeader(props: {
  field: CollectionField;
  sorted: "asc" | "desc" | null;
  managing: boolean;
  entries: ContextMenuEntry[];
  openMenu: (event: MouseEvent) => void;
}) {
  const tr = useTranslate();
  const Icon = fieldKindIcon(props.field.kind);
  const label = (
    <span className="flex items-center gap-1.5">
      <Icon className="size-3.5 text-muted-foreground" aria-hidden />
      <span className="truncate">{props.field.label}</span>
      {props.sorted === "asc" && <ArrowUpIcon className="size-3" aria-hidden />}
      {props.sorted === "desc" && <ArrowDownIcon className="size-3" aria-hidden />}
    </span>
  );
  return (
    <th
      scope="col"
      aria-sort={props.sorted === "asc" ? "ascending" : props.sorted === "desc" ? "descending" : undefined}
      className="min-w-36 px-2 py-1.5 text-left font-medium"
      onContextMenu={(event) => {
        event.stopPropagation();
        props.openMenu(event);
      }}
    >
      {props.managing ? (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <button
              type="button"
              className="w-full rounded px-1 hover:bg-muted"
              aria-label={tr("Opções de {{value1}}", { value1: props.field.label })}
            >
              {label}
            </button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start">
            {props.entries.map((entry) =>
              entry.type === "separator" ? (
                <DropdownMenuSeparator key={entry.id} />
              ) : entry.type === "item" ? (
                <DropdownMenuItem key={entry.id} onSelect={entry.onSelect}>
                  {entry.label}
                </DropdownMenuItem>
              ) : null,
            )}
          </DropdownMenuContent>
        </DropdownMenu>
      ) : (
        label
      )}
    </th>
  );
}

function EmptyRow(props: CollectionTableProps & { columns: number }) {
  const tr = useTranslate();
  const text = props.trash
    ? tr("A lixeira está vazia.")
    : props.appliedSearch !== ""
      ? tr("Nenhum registro encontrado para “{{value1}}”.", { value1: props.appliedSearch })
      : props.filtered
        ? tr("Nenhum registro nesta visão.")
        : props.canEdit
          ? null
          : tr("Nenhum registro por aqui.");
  if (text === null) return null;
  return (
    <tr>
      <td colSpan={props.columns} className="px-3 py-6 text-center text-muted-foreground">
        {text}
      </td>
    </tr>
  );
}

function TitleCell(props: {
  record: CollectionRecord;
  editable: boolean;
  renaming: boolean;
  selectAll: boolean;
  onOpen: () => void;
  onRename: () => void;
  onDone: () => void;
  onSave: (title: string) => Promise<boolean>;
}) {
  const tr = useTranslate();
  const [text, setText] = useState(props.record.title);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (props.renaming) setText(props.record.title);
  }, [props.renaming, props.record.title]);
  const keys = useCommitOnLeave(
    () => {
      props.onDone();
      setSaving(true);
      void props.onSave(text).then((saved) => {
        setSaving(false);
        if (!saved) setText(props.record.title);
      });
    },
    () => {
      props.onDone();
      setText(props.record.title);
    },
  );
  const name = props.record.title || tr("registro");
  if (props.renaming && props.editable) {
    return (
      <input
        autoFocus
        aria-label={tr("Título de {{value1}}", { value1: name })}
        placeholder={tr("Sem título")}
        maxLength={200}
        className="h-8 w-full rounded border border-ring bg-background px-2 outline-none"
        value={text}
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setText(event.target.value)}
        {...keys}
      />
    );
  }
  return (
    <button
      type="button"
      className="flex h-8 w-full items-center gap-1.5 truncate rounded px-2 text-left hover:bg-muted/60"
      aria-label={tr("Abrir detalhes de {{value1}}", { value1: name })}
      title={tr("Abrir detalhes (duplo-clique para renomear)")}
      onClick={props.onOpen}
      onDoubleClick={() => props.editable && props.onRename()}
    >
      {saving && <Spinner className="size-3.5" />}
      {props.record.title ? (
        <span className="truncate">{props.record.title}</span>
      ) : (
        <span className="text-muted-foreground">{tr("Sem título")}</span>
      )}
    </button>
  );
}
