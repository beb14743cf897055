import { ArrowDownIcon, ArrowUpIcon, PlusIcon, TypeIcon } from "lucide-react";
import { memo, useEffect, useRef, useState, type MouseEvent } from "react";
import {
  Button,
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
import type { SaveCell } from "../cells/cell-editor";
import { fieldKindLabel } from "../model/display";
import { fieldKindIcon } from "../model/field-icons";
import { RecordRow, TITLE_CELL, type RowActions } from "./record-row";
import { useRowWindow } from "./row-window";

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

/** px: the height of the cells' buttons and the row's bottom border; rows are never measured. */
const ROW_HEIGHT = 33;
/** Rows drawn beyond the visible ones, above and below. */
const OVERSCAN = 3;
/*
 * Column widths, px. The table's layout is fixed: its columns take these widths (fields share what is left of a
 * wider view), so rows coming into view never make the browser measure every cell again, and columns do not
 * jump while the table scrolls.
 */
/** The scroller's largest height, as a share of the window's (its max-h-[70vh]). */
const SCROLLER_SHARE_OF_WINDOW = 0.7;
const TITLE_WIDTH = 192;
const FIELD_WIDTH = 144;
const BUTTON_COLUMN_WIDTH = 40;

interface OpenedCell {
  recordId: string;
  cell: string;
}

type MessageText = ReturnType<typeof useLocale>["t"];

/** What the header asks of its table; one object for the table's life. */
interface HeaderActions {
  fieldEntries(field: CollectionField): ContextMenuEntry[];
  fieldMenu(event: MouseEvent, field: CollectionField): void;
  addField(kind: CollectionFieldKind): void;
}

const cellKey = (recordId: string, cell: string) => `${recordId} ${cell}`;

/** The same array as last time while its items are the same, so that memoised rows see no change. */
function useSameItems<T>(items: readonly T[]): readonly T[] {
  const last = useRef(items);
  if (last.current !== items && (last.current.length !== items.length || items.some((item, at) => item !== last.current[at])))
    last.current = items;
  return last.current;
}

/**
 * The entries of a column's menu, in its header's menu and its context menu. They call the table's props as
 * they are when one is picked: the header keeps its entries while its columns stay the same, and the page's
 * handlers are bound to the view as it is now (its revision, its other settings).
 */
function fieldEntries(current: () => CollectionTableProps, t: MessageText, field: CollectionField): ContextMenuEntry[] {
  return [
    ...(current().onEditField
      ? [
          {
            type: "item" as const,
            id: "edit-field",
            label: t("contextMenu.editProperty"),
            onSelect: () => current().onEditField?.(field),
          },
        ]
      : []),
    ...(field.kind === "relation"
      ? []
      : ([
          { type: "item", id: "sort-asc", label: t("contextMenu.sortAsc"), onSelect: () => current().onSortField(field, "asc") },
          {
            type: "item",
            id: "sort-desc",
            label: t("contextMenu.sortDesc"),
            onSelect: () => current().onSortField(field, "desc"),
          },
        ] as ContextMenuEntry[])),
    { type: "separator", id: "sep-field-hide" },
    { type: "item", id: "hide-field", label: t("contextMenu.hideInView"), onSelect: () => current().onHideField(field) },
  ];
}

/** The records as rows and the fields as columns; only the rows in sight are drawn. */
export function CollectionTable(props: CollectionTableProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const menu = useContextMenu();
  const scroller = useRef<HTMLDivElement>(null);
  const editable = props.canEdit && !props.trash;
  const managing = props.canManage && !props.trash;
  const fields = useSameItems(props.fields);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [opened, setOpened] = useState<OpenedCell | null>(null);
  const openedHoldsRefusal = useRef(false);
  // Cells and titles being saved, by cellKey.
  const [saving, setSaving] = useState<ReadonlySet<string>>(() => new Set());
  // The scroller's size before it is measured (its largest: 70% of the window's height), so that the first
  // page's rows are drawn with the table instead of a frame after the measurement.
  const rows = useRowWindow(
    scroller,
    props.records.length,
    ROW_HEIGHT,
    OVERSCAN,
    typeof window === "undefined" ? 0 : window.innerHeight * SCROLLER_SHARE_OF_WINDOW,
  );

  // Rows call the latest props through one object that lives as long as the table.
  const latest = useRef(props);
  latest.current = props;
  const [actions] = useState(() => {
    const mark = (key: string, on: boolean) =>
      setSaving((keys) => {
        const next = new Set(keys);
        if (on) next.add(key);
        else next.delete(key);
        return next;
      });
    const whileSaving = async (key: string, save: () => Promise<boolean>) => {
      mark(key, true);
      try {
        return await save();
      } finally {
        mark(key, false);
      }
    };
    const rowActions: RowActions = {
      open: (record) => latest.current.onOpen(record),
      openFull: (record) => latest.current.onOpenFull?.(record),
      rename: (record) => setRenaming(record.id),
      renameDone: (record) => {
        setRenaming(null);
        if (record.id === latest.current.autoEditRecordId) latest.current.onAutoEditHandled();
      },
      saveTitle: (record, title) =>
        whileSaving(cellKey(record.id, TITLE_CELL), () => latest.current.onSaveTitle(record, title, record.titleRevision)),
      saveCell: (record, field, value, revision) =>
        whileSaving(cellKey(record.id, field.id), () => latest.current.onSaveCell(record, field, value, revision)),
      trash: (record) => latest.current.onTrash(record),
      restore: (record) => latest.current.onRestore(record),
      openCell: (record, cell) => {
        if (!openedHoldsRefusal.current) setOpened({ recordId: record.id, cell });
      },
      cellRefused: (refused) => (openedHoldsRefusal.current = refused),
      cellClosed: () => {
        openedHoldsRefusal.current = false;
        setOpened(null);
      },
      rowMenu: (event, record) =>
        menu.openContextMenu(event, { ariaLabel: t("contextMenu.recordActions"), items: recordEntries(record) }),
    };
    return rowActions;
  });
  // The row menu's labels follow the language.
  const labels = useRef(t);
  labels.current = t;
  // The header calls the latest props through one object too, so that it is drawn again only when its columns
  // or their sorting change, never at a scroll step.
  const [headerActions] = useState<HeaderActions>(() => ({
    fieldEntries: (field) => fieldEntries(() => latest.current, labels.current, field),
    fieldMenu: (event, field) =>
      menu.openContextMenu(event, {
        ariaLabel: labels.current("contextMenu.columnActions"),
        items: fieldEntries(() => latest.current, labels.current, field),
      }),
    addField: (kind) => latest.current.onAddField?.(kind),
  }));

  // A cell whose editor closed gets the focus back when the editor took it along; after the event that closed
  // it, so that a click elsewhere keeps the focus it gave.
  const lastOpened = useRef<OpenedCell | null>(null);
  useEffect(() => {
    const closed = lastOpened.current;
    lastOpened.current = opened;
    if (opened !== null || closed === null) return;
    const timer = setTimeout(() => {
      const focus = document.activeElement;
      if (focus !== null && focus !== document.body) return;
      scroller.current
        ?.querySelector<HTMLElement>(`tr[data-record-id="${closed.recordId}"] [data-cell="${closed.cell}"] button`)
        ?.focus({ preventScroll: true });
    });
    return () => clearTimeout(timer);
  }, [opened]);

  const autoEdit = props.autoEditRecordId;
  const autoIndex = autoEdit === null ? -1 : props.records.findIndex((record) => record.id === autoEdit);
  useEffect(() => {
    if (autoIndex < 0 || !editable) return;
    rows.scrollToIndex(autoIndex);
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

  function recordEntries(record: CollectionRecord): ContextMenuEntry[] {
    const now = latest.current;
    const label = labels.current;
    if (now.trash)
      return [{ type: "item", id: "restore-record", label: label("common.restore"), onSelect: () => now.onRestore(record) }];
    const entries: ContextMenuEntry[] = [
      { type: "item", id: "open-record", label: label("contextMenu.openDetails"), onSelect: () => now.onOpen(record) },
    ];
    if (now.onOpenFull)
      entries.push({
        type: "item",
        id: "open-record-full",
        label: label("contextMenu.openFullScreen"),
        onSelect: () => now.onOpenFull?.(record),
      });
    if (now.canEdit) {
      entries.push(
        { type: "item", id: "rename-record", label: label("common.rename"), onSelect: () => setRenaming(record.id) },
        { type: "separator", id: "sep-record-del" },
        {
          type: "item",
          id: "delete-record",
          label: label("contextMenu.moveToTrash"),
          destructive: true,
          onSelect: () => now.onTrash(record),
        },
      );
    }
    return entries;
  }

  const showActions = props.records.length > 0 && (editable || props.trash);
  const addingFields = managing && props.onAddField !== undefined;
  const buttonColumns = (addingFields ? 1 : 0) + (showActions ? 1 : 0);
  const columnCount = 1 + fields.length + buttonColumns;
  const tableWidth = TITLE_WIDTH + fields.length * FIELD_WIDTH + buttonColumns * BUTTON_COLUMN_WIDTH;
  const { padTop, padBottom } = rows;
  const savingIn = (recordId: string) => {
    if (saving.size === 0) return "";
    const prefix = `${recordId} `;
    return [...saving].flatMap((key) => (key.startsWith(prefix) ? [key.slice(prefix.length)] : [])).join(" ");
  };

  return (
    <div
      ref={scroller}
      className="max-h-[70vh] overflow-auto rounded-md border"
      onContextMenu={onBackgroundMenu}
      data-collection-table=""
    >
      <table
        className="table-fixed border-collapse text-sm"
        style={{ width: `max(100%, ${tableWidth}px)` }}
        aria-busy={props.busy}
        aria-rowcount={props.records.length + 1}
      >
        <caption className="sr-only">{props.trash ? tr("Registros na lixeira") : tr("Registros da coleção")}</caption>
        <TableHeader
          fields={fields}
          sort={props.sort}
          managing={managing}
          editingFields={props.onEditField !== undefined}
          addingFields={addingFields}
          showActions={showActions}
          actions={headerActions}
        />
        <tbody>
          {props.records.length === 0 && <EmptyRow {...props} columns={columnCount} />}
          {padTop > 0 && (
            <tr aria-hidden style={{ height: padTop }}>
              <td colSpan={columnCount} />
            </tr>
          )}
          {props.records.slice(rows.start, rows.end).map((record, at) => {
            const index = rows.start + at;
            return (
              <RecordRow
                key={record.id}
                record={record}
                index={index}
                fields={fields}
                workspaceId={props.workspaceId}
                editable={editable}
                trash={props.trash}
                addingFields={addingFields}
                showActions={showActions}
                canOpenFull={props.onOpenFull !== undefined}
                highlighted={props.openRecordId === record.id}
                renaming={renaming === record.id}
                openedCell={opened?.recordId === record.id ? opened.cell : null}
                savingCells={savingIn(record.id)}
                tr={tr}
                actions={actions}
                height={ROW_HEIGHT}
              />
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

interface TableHeaderProps {
  fields: readonly CollectionField[];
  sort: CollectionViewSort | null;
  managing: boolean;
  /** Whether the columns' menus offer the property editor; drawn again when that changes. */
  editingFields: boolean;
  addingFields: boolean;
  showActions: boolean;
  actions: HeaderActions;
}

/** The sticky header row: the title, each field with its menu, the new property button. */
const TableHeader = memo(function TableHeader(props: TableHeaderProps) {
  const tr = useTranslate();
  const { fields, managing, actions } = props;
  return (
    <thead className="sticky top-0 z-20 bg-background">
      <tr aria-rowindex={1} className="border-b">
        <th
          scope="col"
          className="sticky left-0 z-30 bg-background px-2 py-1.5 text-left font-medium"
          style={{ width: TITLE_WIDTH }}
        >
          <span className="flex items-center gap-1.5">
            <TypeIcon className="size-3.5 text-muted-foreground" aria-hidden />
            {tr("Título")}
          </span>
        </th>
        {fields.map((field) => (
          <FieldHeader
            key={field.id}
            field={field}
            sorted={props.sort?.fieldId === field.id ? props.sort.direction : null}
            managing={managing}
            entries={actions.fieldEntries(field)}
            openMenu={(event) => managing && actions.fieldMenu(event, field)}
          />
        ))}
        {props.addingFields && (
          <th scope="col" className="px-1" style={{ width: BUTTON_COLUMN_WIDTH }}>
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
                    <DropdownMenuItem key={kind} onSelect={() => actions.addField(kind)}>
                      <Icon className="size-4" aria-hidden />
                      {fieldKindLabel(kind)}
                    </DropdownMenuItem>
                  );
                })}
              </DropdownMenuContent>
            </DropdownMenu>
          </th>
        )}
        {props.showActions && (
          <th scope="col" className="px-1" style={{ width: BUTTON_COLUMN_WIDTH }}>
            <span className="sr-only">{tr("Ações")}</span>
          </th>
        )}
      </tr>
    </thead>
  );
});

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
      className="px-2 py-1.5 text-left font-medium"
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
