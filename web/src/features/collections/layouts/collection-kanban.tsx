import { useVirtualizer } from "@tanstack/react-virtual";
import { MoreHorizontalIcon, PlusIcon } from "lucide-react";
import { memo, useMemo, useRef, useState, type DragEvent, type MouseEvent } from "react";
import {
  cn,
  Spinner,
  useContextMenu,
  useLocale,
  useTranslate,
  type CollectionField,
  type CollectionOptionColor,
  type CollectionRecord,
  type ContextMenuEntry,
  type ContextMenuSubmenuEntry,
} from "../outside";
import { formatCellValue, optionSwatch } from "../model/display";
import { fieldKindIcon } from "../model/field-icons";
import {
  columnId,
  groupRecordsBySelect,
  kanbanDropValue,
  RECORD_DRAG_FALLBACK_TYPE,
  RECORD_DRAG_TYPE,
  type KanbanColumn,
} from "./kanban-rules";

export interface CollectionKanbanProps {
  records: readonly CollectionRecord[];
  groupField: CollectionField;
  visibleFields: readonly CollectionField[];
  canEdit: boolean;
  /** The card whose move is being written. */
  movingRecordId: string | null;
  creating: boolean;
  onOpen: (record: CollectionRecord) => void;
  onMove: (record: CollectionRecord, value: string | null) => void;
  onTrash?: (record: CollectionRecord) => void;
  /** Creates a record in a column: the option id, or null for the column without a group. */
  onCreateInColumn: (key: string | null) => void;
}

const CHIPS = 3;
/** A card's height before it is measured (title and one row of chips), px. */
const CARD_HEIGHT = 72;
/** The space between cards (gap-2), px. */
const CARD_GAP = 8;
const OVERSCAN = 4;

/** The records as cards in columns, one per option of the group field; editors drag cards between columns. */
export function CollectionKanban(props: CollectionKanbanProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const menu = useContextMenu();
  const [dragging, setDragging] = useState<string | null>(null);
  const region = useRef<HTMLDivElement>(null);
  // The drop target is marked on the column's element, not in state: a drag crossing the board redraws no card.
  // An empty column's hint is marked too, and styled by its own mark: a style reading the column's mark from
  // inside it would have the engine restyle every card of the column at each change of target.
  const markTarget = (column: HTMLElement | null) => {
    const hint = column?.querySelector("[data-drop-hint]");
    for (const marked of region.current?.querySelectorAll("[data-drop-target]") ?? []) {
      if (marked !== column && marked !== hint) marked.removeAttribute("data-drop-target");
    }
    column?.setAttribute("data-drop-target", "");
    hint?.setAttribute("data-drop-target", "");
  };
  const columns = useMemo(() => groupRecordsBySelect(props.records, props.groupField), [props.records, props.groupField]);
  const chipFields = useMemo(
    () => props.visibleFields.filter((field) => field.id !== props.groupField.id),
    [props.visibleFields, props.groupField.id],
  );
  const titleOf = (column: KanbanColumn) => (column.key === "" ? tr("Sem grupo") : column.title);
  const draggable = props.canEdit && props.movingRecordId === null;

  const moveEntries = (record: CollectionRecord, from: string): ContextMenuSubmenuEntry[] =>
    columns
      .filter((column) => column.key !== from)
      .map((column) => ({
        type: "item" as const,
        id: `kanban-move-${columnId(column.key)}`,
        label: titleOf(column),
        icon: column.color ? <span className={cn("size-2 rounded-full", optionSwatch(column.color))} /> : undefined,
        onSelect: () => props.onMove(record, column.key === "" ? null : column.key),
      }));

  const cardEntries = (record: CollectionRecord, from: string): ContextMenuEntry[] => {
    const others = props.canEdit ? moveEntries(record, from) : [];
    const trash = props.canEdit ? props.onTrash : undefined;
    return [
      { type: "item", id: "kanban-open", label: t("contextMenu.openDetails"), onSelect: () => props.onOpen(record) },
      ...(others.length > 0
        ? [{ type: "submenu" as const, id: "kanban-move", label: t("contextMenu.moveTo"), items: others }]
        : []),
      ...(trash
        ? [
            { type: "separator" as const, id: "sep-kanban-del" },
            {
              type: "item" as const,
              id: "kanban-delete",
              label: t("contextMenu.moveToTrash"),
              destructive: true,
              onSelect: () => trash(record),
            },
          ]
        : []),
    ];
  };

  const openCardMenu = (event: MouseEvent<HTMLElement>, record: CollectionRecord, from: string) => {
    const rect = event.currentTarget.getBoundingClientRect();
    const items: ContextMenuEntry[] = moveEntries(record, from);
    if (props.onTrash) {
      const trash = props.onTrash;
      items.push({ type: "separator", id: "sep-kanban-del" });
      items.push({
        type: "item",
        id: "kanban-delete",
        label: tr("Mover para a lixeira"),
        destructive: true,
        onSelect: () => trash(record),
      });
    }
    menu.openContextMenuAt(
      { x: rect.left, y: rect.bottom },
      { ariaLabel: tr("Mover {{value1}}", { value1: record.title || tr("registro") }), items },
    );
  };

  const columnEntries = (column: KanbanColumn): ContextMenuEntry[] => [
    {
      type: "item",
      id: "kanban-add-card",
      label: t("contextMenu.addCardHere"),
      disabled: props.creating,
      onSelect: () => props.onCreateInColumn(column.key === "" ? null : column.key),
    },
  ];

  const openCardContextMenu = (event: MouseEvent<HTMLElement>, record: CollectionRecord, from: string) => {
    event.stopPropagation();
    menu.openContextMenu(event, { ariaLabel: t("contextMenu.recordActions"), items: cardEntries(record, from) });
  };

  // The cards see only stable callbacks, so a drag or a move redraws the cards it changes and no others.
  const latest = useRef({ open: props.onOpen, menu: openCardMenu, contextMenu: openCardContextMenu, markTarget });
  latest.current = { open: props.onOpen, menu: openCardMenu, contextMenu: openCardContextMenu, markTarget };
  const cardHandlers = useMemo<CardHandlers>(
    () => ({
      onOpen: (record) => latest.current.open(record),
      onMenu: (event, record, from) => latest.current.menu(event, record, from),
      onContextMenu: (event, record, from) => latest.current.contextMenu(event, record, from),
      onDragStart: setDragging,
      onDragEnd: () => {
        setDragging(null);
        latest.current.markTarget(null);
      },
    }),
    [],
  );

  const drop = (event: DragEvent, column: KanbanColumn) => {
    event.preventDefault();
    const id = event.dataTransfer.getData(RECORD_DRAG_TYPE) || event.dataTransfer.getData(RECORD_DRAG_FALLBACK_TYPE) || dragging;
    setDragging(null);
    markTarget(null);
    if (!id) return;
    const move = kanbanDropValue(props.records, props.groupField, id, column.key);
    if (move) props.onMove(move.record, move.value);
  };

  return (
    <div
      role="region"
      aria-label={tr("Kanban agrupado por {{value1}}", { value1: props.groupField.label })}
      data-collection-kanban=""
      ref={region}
      className="flex min-h-64 flex-1 gap-3 overflow-x-auto pb-2"
    >
      {columns.map((column) => {
        const title = titleOf(column);
        return (
          <section
            key={columnId(column.key)}
            aria-label={title}
            data-kanban-column={columnId(column.key)}
            className={cn(
              "flex w-[min(84vw,272px)] shrink-0 flex-col gap-2 rounded-lg border bg-muted/40 p-2 sm:w-[272px]",
              "data-drop-target:border-ring data-drop-target:bg-accent/60",
            )}
            onContextMenu={(event) => {
              if (!props.canEdit) return;
              menu.openContextMenu(event, { ariaLabel: t("contextMenu.columnActions"), items: columnEntries(column) });
            }}
            onDragOver={(event) => {
              if (dragging === null) return;
              event.preventDefault();
              event.dataTransfer.dropEffect = "move";
              if (!event.currentTarget.hasAttribute("data-drop-target")) markTarget(event.currentTarget);
            }}
            onDragLeave={(event) => {
              if (!event.currentTarget.contains(event.relatedTarget as Node | null)) {
                event.currentTarget.removeAttribute("data-drop-target");
                event.currentTarget.querySelector("[data-drop-hint]")?.removeAttribute("data-drop-target");
              }
            }}
            onDrop={(event) => drop(event, column)}
          >
            <header className="flex items-center gap-2 px-1 text-sm">
              {column.color && <span aria-hidden className={cn("size-2.5 rounded-full", optionSwatch(column.color))} />}
              <span className="min-w-0 flex-1 truncate font-medium">{title}</span>
              <span
                className="text-xs text-muted-foreground"
                aria-label={tr("{{value1}} registros", { value1: column.records.length })}
              >
                {column.records.length}
              </span>
              {props.canEdit && (
                <button
                  type="button"
                  className="rounded p-0.5 text-muted-foreground hover:bg-muted"
                  aria-label={tr("Ações da coluna {{value1}}", { value1: title })}
                  onClick={(event) => {
                    const rect = event.currentTarget.getBoundingClientRect();
                    menu.openContextMenuAt(
                      { x: rect.left, y: rect.bottom },
                      { ariaLabel: tr("Ações da coluna {{value1}}", { value1: title }), items: columnEntries(column) },
                    );
                  }}
                >
                  <MoreHorizontalIcon className="size-4" />
                </button>
              )}
            </header>
            <KanbanCardList
              records={column.records}
              from={column.key}
              color={column.color}
              chipFields={chipFields}
              menuOffered={props.canEdit && (columns.length > 1 || props.onTrash !== undefined)}
              movingRecordId={props.movingRecordId}
              draggable={draggable}
              handlers={cardHandlers}
            />
            {props.canEdit && (
              <button
                type="button"
                disabled={props.creating}
                aria-label={tr("Adicionar cartão em {{value1}}", { value1: title })}
                className="flex items-center gap-1 rounded-md px-2 py-1 text-sm text-muted-foreground hover:bg-muted disabled:opacity-50"
                onClick={() => props.onCreateInColumn(column.key === "" ? null : column.key)}
              >
                <PlusIcon className="size-4" />
                {tr("Adicionar um cartão")}
              </button>
            )}
          </section>
        );
      })}
    </div>
  );
}

interface KanbanCardListProps {
  records: readonly CollectionRecord[];
  /** The column's key. */
  from: string;
  color: CollectionOptionColor | null;
  chipFields: readonly CollectionField[];
  menuOffered: boolean;
  movingRecordId: string | null;
  draggable: boolean;
  handlers: CardHandlers;
}

/**
 * A column's cards, virtualised: only the cards in sight (and a few either side) are in the document, so a
 * board of a thousand draws, and a drag over it repaints, about a screenful. Each card keeps its place in the
 * whole column for screen readers (aria-posinset of aria-setsize), and tabbing onto the next card scrolls it in.
 */
const KanbanCardList = memo(function KanbanCardList({ records, movingRecordId, ...props }: KanbanCardListProps) {
  const tr = useTranslate();
  const scroller = useRef<HTMLDivElement>(null);
  const cards = useVirtualizer({
    count: records.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => CARD_HEIGHT,
    gap: CARD_GAP,
    overscan: OVERSCAN,
    getItemKey: (index) => records[index]!.id,
  });
  if (records.length === 0) {
    return (
      <ol>
        <li data-drop-hint="" className="rounded-md border border-dashed px-2 py-4 text-center text-xs text-muted-foreground">
          <span className="[[data-drop-target]>&]:hidden">{tr("Nenhum cartão.")}</span>
          <span className="hidden [[data-drop-target]>&]:inline">{tr("Solte para mover para cá.")}</span>
        </li>
      </ol>
    );
  }
  const items = cards.getVirtualItems();
  const padTop = items[0]?.start ?? 0;
  // Before the column's height is known nothing is in range: the list still takes its whole estimated height,
  // so the scroller has a height to measure and the first cards come in before the first paint.
  const padBottom = cards.getTotalSize() - (items[items.length - 1]?.end ?? 0);
  return (
    <div ref={scroller} className="max-h-[70vh] min-h-0 overflow-y-auto">
      <ol className="flex flex-col gap-2" style={{ paddingTop: padTop, paddingBottom: padBottom }}>
        {items.map((item) => {
          const record = records[item.index]!;
          return (
            <KanbanCard
              key={record.id}
              record={record}
              index={item.index}
              count={records.length}
              measure={cards.measureElement}
              moving={movingRecordId === record.id}
              {...props}
            />
          );
        })}
      </ol>
    </div>
  );
});

interface CardHandlers {
  onOpen: (record: CollectionRecord) => void;
  onDragStart: (recordId: string) => void;
  onDragEnd: () => void;
  onMenu: (event: MouseEvent<HTMLElement>, record: CollectionRecord, from: string) => void;
  onContextMenu: (event: MouseEvent<HTMLElement>, record: CollectionRecord, from: string) => void;
}

interface KanbanCardProps {
  record: CollectionRecord;
  /** The card's place in its column, from 0, of `count`. */
  index: number;
  count: number;
  measure: (element: HTMLLIElement | null) => void;
  /** The column's key. */
  from: string;
  color: CollectionOptionColor | null;
  chipFields: readonly CollectionField[];
  menuOffered: boolean;
  moving: boolean;
  draggable: boolean;
  handlers: CardHandlers;
}

/** A card: plain elements only, so a board of a thousand stays cheap; its menus open on demand. */
const KanbanCard = memo(function KanbanCard({ record, from, color, chipFields, handlers, index, ...props }: KanbanCardProps) {
  const tr = useTranslate();
  const title = record.title || tr("Sem título");
  const chips = [];
  for (const field of chipFields) {
    if (chips.length === CHIPS) break;
    const text = formatCellValue(field, record.properties[field.id]?.value);
    if (text !== "") chips.push({ field, text });
  }
  return (
    <li
      ref={props.measure}
      data-index={index}
      aria-posinset={index + 1}
      aria-setsize={props.count}
      data-record-card={record.id}
      draggable={props.draggable && !props.moving}
      title={tr("Arraste para mover")}
      className="relative overflow-hidden rounded-md border bg-background p-2 shadow-xs"
      onDragStart={(event) => {
        event.dataTransfer.setData(RECORD_DRAG_TYPE, record.id);
        event.dataTransfer.setData(RECORD_DRAG_FALLBACK_TYPE, record.id);
        event.dataTransfer.effectAllowed = "move";
        handlers.onDragStart(record.id);
      }}
      onDragEnd={handlers.onDragEnd}
      onContextMenu={(event) => handlers.onContextMenu(event, record, from)}
    >
      {color && <span aria-hidden className={cn("absolute inset-y-0 left-0 w-1", optionSwatch(color))} />}
      <div className="flex items-start gap-1">
        <button
          type="button"
          className="min-w-0 flex-1 truncate text-left text-sm font-medium hover:underline"
          onClick={() => handlers.onOpen(record)}
        >
          {title}
        </button>
        {props.menuOffered &&
          (props.moving ? (
            <Spinner className="size-4" aria-label={tr("Movendo cartão")} />
          ) : (
            <button
              type="button"
              className="rounded p-0.5 text-muted-foreground hover:bg-muted"
              aria-label={tr("Mover {{value1}}", { value1: record.title || tr("registro") })}
              onClick={(event) => handlers.onMenu(event, record, from)}
            >
              <MoreHorizontalIcon className="size-4" />
            </button>
          ))}
      </div>
      {chips.length > 0 && (
        <ul className="mt-1.5 flex flex-wrap gap-1">
          {chips.map(({ field, text }) => {
            const Icon = fieldKindIcon(field.kind);
            return (
              <li
                key={field.id}
                title={tr("{{value1}}: {{value2}}", { value1: field.label, value2: text })}
                className="flex max-w-full items-center gap-1 rounded border bg-muted/50 px-1.5 py-0.5 text-xs"
              >
                <Icon aria-hidden className="size-3 shrink-0" />
                <span className="truncate">{text}</span>
              </li>
            );
          })}
        </ul>
      )}
    </li>
  );
});
