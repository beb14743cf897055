import { useSortable } from "@dnd-kit/sortable";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { ChevronRightIcon, LockIcon, MoreHorizontalIcon, PlusIcon } from "lucide-react";
import { createContext, memo, useContext, useEffect, useRef, useState, type MouseEvent } from "react";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import { useLocale, useTranslate } from "../../../i18n/locale-context";
import { cn } from "../../../ui/cn";
import { dragGroupOf, type DropZone, type TreeRow } from "@vindra/contract/hierarchy";
import { DocumentIcon, KIND_WORDS } from "../kind";

export type DocumentRow = TreeRow<DocumentMetadata>;

/** What rows may ask of the tree; one object for the tree's lifetime, reading the latest state. */
export interface RowApi {
  focusRow(id: string): void;
  toggle(id: string): void;
  open(id: string): void;
  createInside(id: string, kind: DocumentKind): void;
  toggleMenu(id: string, anchor: HTMLElement, menu: "actions" | "create"): void;
  contextMenu(id: string, event: MouseEvent): void;
  renameChange(text: string): void;
  renameCommit(): void;
  renameCancel(): void;
  /** A drag has just ended: the click that ends it must not open the document. */
  dragJustEnded(): boolean;
}

export const RowApiContext = createContext<RowApi | null>(null);

/** The view state of the rows; groups read it and hand each row its own flags. */
export interface RowViewState {
  tabbableId: string | null;
  selectedId: string | null;
  activeId: string | null;
  cutId: string | null;
  menu: { id: string; kind: "actions" | "create" } | null;
  hint: { id: string; zone: DropZone } | null;
  rename: { id: string; text: string } | null;
  searching: boolean;
  canEdit: boolean;
  /** Narrow viewports show every row's buttons. */
  narrow: boolean;
  childrenOf: ReadonlyMap<string, readonly DocumentRow[]>;
}

export const RowViewContext = createContext<RowViewState | null>(null);

export const editableRow = (canEdit: boolean, document: DocumentMetadata) => canEdit && document.permission !== "view";

const NO_ROWS: readonly DocumentRow[] = [];

/** The group's ids, as the same list while they stay the same: a new list makes every sortable row draw again. */
function useSameIds(rows: readonly DocumentRow[]): string[] {
  const last = useRef<string[]>([]);
  const ids = rows.map((row) => row.id);
  if (ids.length !== last.current.length || ids.some((id, at) => id !== last.current[at])) last.current = ids;
  return last.current;
}

/** The rows of one drag group: a section's root rows or an expanded row's children. */
export function RowGroup({ group }: { group: string }) {
  const view = useContext(RowViewContext)!;
  const rows = view.childrenOf.get(group) ?? NO_ROWS;
  const items = useSameIds(rows);
  return (
    <SortableContext items={items} strategy={verticalListSortingStrategy}>
      {rows.map((row, index) => (
        <TreeItem
          key={row.id}
          row={row}
          index={index}
          tabbable={view.tabbableId === row.id}
          selected={view.selectedId === row.id}
          active={view.activeId === row.id}
          cut={view.cutId === row.id}
          menuOpen={view.menu?.id === row.id ? view.menu.kind : null}
          hint={view.hint?.id === row.id ? view.hint.zone : null}
          renameText={view.rename?.id === row.id ? view.rename.text : null}
          searching={view.searching}
          narrow={view.narrow}
          editable={editableRow(view.canEdit, row.document)}
        />
      ))}
    </SortableContext>
  );
}

interface TreeItemProps {
  row: DocumentRow;
  index: number;
  tabbable: boolean;
  selected: boolean;
  active: boolean;
  cut: boolean;
  menuOpen: "actions" | "create" | null;
  hint: DropZone | null;
  renameText: string | null;
  searching: boolean;
  narrow: boolean;
  editable: boolean;
}

/** A rebuilt row with the same content draws the same: rows are rebuilt on every change of the list or filter. */
function sameRow(a: DocumentRow, b: DocumentRow): boolean {
  return (
    a.document === b.document &&
    a.section === b.section &&
    a.parentId === b.parentId &&
    a.depth === b.depth &&
    a.hasChildren === b.hasChildren &&
    a.expanded === b.expanded
  );
}

function sameItem(a: TreeItemProps, b: TreeItemProps): boolean {
  return (
    sameRow(a.row, b.row) &&
    a.index === b.index &&
    a.tabbable === b.tabbable &&
    a.selected === b.selected &&
    a.active === b.active &&
    a.cut === b.cut &&
    a.menuOpen === b.menuOpen &&
    a.hint === b.hint &&
    a.renameText === b.renameText &&
    a.searching === b.searching &&
    a.narrow === b.narrow &&
    a.editable === b.editable
  );
}

const TreeItem = memo(function TreeItem(props: TreeItemProps) {
  const { row, index, tabbable, selected, active, cut, menuOpen, hint, renameText, searching, narrow, editable } = props;
  // The row's buttons exist while they may show (hovered, holding focus, active, menu open, narrow viewport):
  // a tree of thousands of rows stays light.
  const [hovered, setHovered] = useState(false);
  const [focusWithin, setFocusWithin] = useState(false);
  const buttonsShown = editable && (narrow || hovered || focusWithin || active || menuOpen !== null);
  const api = useContext(RowApiContext)!;
  const tr = useTranslate();
  const { t } = useLocale();
  const { document } = row;
  const title = document.title || t("common.untitled");
  const privateDocument = row.section === "private";
  const sortable = useSortable({
    id: row.id,
    data: { type: "document", accepts: ["document"], group: dragGroupOf(row), index, row },
    disabled: !editable || searching || renameText !== null,
  });
  const { setNodeRef, listeners, isDragging, isOver, transform } = sortable;

  return (
    <li
      role="treeitem"
      aria-level={row.depth + 1}
      aria-expanded={row.hasChildren ? row.expanded : undefined}
      aria-current={selected ? "page" : undefined}
      aria-selected={selected}
      aria-label={tr("{{value1}} — {{value2}}{{value3}}", {
        value1: title,
        value2: tr(KIND_WORDS[document.kind]),
        value3: privateDocument ? tr(", privado") : "",
      })}
      tabIndex={tabbable ? 0 : -1}
      data-row-id={row.id}
      onFocus={(event) => {
        event.stopPropagation();
        setFocusWithin(true);
      }}
      onBlur={(event) => {
        event.stopPropagation();
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocusWithin(false);
      }}
      className="outline-none [contain-intrinsic-size:auto_34px] [content-visibility:auto] focus-visible:[&>[data-row]]:ring-2 focus-visible:[&>[data-row]]:ring-ring/50"
    >
      <div
        ref={setNodeRef}
        {...listeners}
        data-row=""
        data-dragging={isDragging || undefined}
        data-cut={cut || undefined}
        data-drop={hint ?? (isOver && !isDragging ? "target" : undefined)}
        data-active={active || undefined}
        data-current={selected || undefined}
        onContextMenu={(event) => api.contextMenu(row.id, event)}
        onPointerEnter={() => setHovered(true)}
        onPointerLeave={() => setHovered(false)}
        className={cn(
          "group/row relative flex min-h-[34px] items-center gap-1 rounded-md pr-1 text-sm max-[760px]:min-h-10",
          "hover:bg-accent/60 data-[current]:bg-accent data-[current]:font-medium",
          "data-[cut]:opacity-55 data-[cut]:outline data-[cut]:outline-1 data-[cut]:outline-dashed data-[cut]:outline-muted-foreground",
          "data-[drop=inside]:bg-primary/10 data-[drop=inside]:ring-2 data-[drop=inside]:ring-primary data-[drop=inside]:ring-inset",
          "data-[drop=target]:bg-accent data-[dragging]:opacity-70",
          "before:pointer-events-none before:absolute before:inset-x-1.5 before:h-0.5 before:rounded-full before:bg-primary before:content-none",
          "data-[drop=before]:before:top-0 data-[drop=before]:before:content-['']",
          "data-[drop=after]:before:bottom-0 data-[drop=after]:before:content-['']",
        )}
        style={{
          paddingLeft: 4 + row.depth * 12,
          transform: isDragging && transform ? `translate3d(${transform.x}px, ${transform.y}px, 0)` : undefined,
          zIndex: isDragging ? 1 : undefined,
        }}
      >
        {row.hasChildren ? (
          <button
            type="button"
            tabIndex={-1}
            aria-label={tr("{{value1}} {{value2}}", { value1: row.expanded ? tr("Recolher") : tr("Expandir"), value2: title })}
            className="flex size-5 shrink-0 items-center justify-center rounded-sm text-muted-foreground hover:bg-accent"
            onClick={() => {
              api.toggle(row.id);
              api.focusRow(row.id);
            }}
          >
            <ChevronRightIcon className={cn("size-3.5 transition-transform", row.expanded && "rotate-90")} />
          </button>
        ) : (
          <span aria-hidden className="size-5 shrink-0" />
        )}
        {renameText !== null ? (
          <RenameField text={renameText} />
        ) : (
          <button
            type="button"
            tabIndex={-1}
            title={title}
            data-row-open=""
            className="flex min-w-0 flex-1 items-center gap-2 py-1 text-left outline-none"
            onClick={() => {
              api.focusRow(row.id);
              if (!api.dragJustEnded()) api.open(row.id);
            }}
          >
            <DocumentIcon kind={document.kind} icon={document.icon} />
            <span className="truncate">{title}</span>
            {privateDocument && <LockIcon aria-hidden className="size-3 shrink-0 text-muted-foreground" />}
          </button>
        )}
        {buttonsShown && <RowButtons row={row} title={title} menuOpen={menuOpen} />}
      </div>
      {row.expanded && (
        <ul role="group">
          <RowGroup group={row.id} />
        </ul>
      )}
    </li>
  );
}, sameItem);

/*
 * The row's "+" and actions buttons. Their menus are one popup of the tree's, and their tooltips the native
 * ones, so that thousands of rows stay cheap to draw.
 */
function RowButtons({ row, title, menuOpen }: { row: DocumentRow; title: string; menuOpen: "actions" | "create" | null }) {
  const api = useContext(RowApiContext)!;
  const tr = useTranslate();
  const button = "flex size-6 items-center justify-center rounded-sm text-muted-foreground hover:bg-accent";
  return (
    <div className="flex shrink-0 items-center">
      <button
        type="button"
        tabIndex={-1}
        aria-label={tr("Criar dentro de {{value1}}", { value1: title })}
        title={tr("Criar página ou quadro dentro")}
        aria-haspopup="menu"
        aria-expanded={menuOpen === "create"}
        data-row-create={row.id}
        className={button}
        onClick={(event) => api.toggleMenu(row.id, event.currentTarget, "create")}
      >
        <PlusIcon className="size-3.5" />
      </button>
      <button
        type="button"
        tabIndex={-1}
        aria-label={tr("Ações de {{value1}}", { value1: title })}
        title={tr("Ações do documento")}
        aria-haspopup="menu"
        aria-expanded={menuOpen === "actions"}
        data-row-actions={row.id}
        className={button}
        onClick={(event) => api.toggleMenu(row.id, event.currentTarget, "actions")}
      >
        <MoreHorizontalIcon className="size-3.5" />
      </button>
    </div>
  );
}

function RenameField({ text }: { text: string }) {
  const api = useContext(RowApiContext)!;
  const tr = useTranslate();
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
  }, []);
  return (
    <input
      ref={input}
      aria-label={tr("Nome do documento")}
      value={text}
      className="min-w-0 flex-1 rounded-sm border border-input bg-background px-1.5 py-0.5 text-sm outline-none focus:ring-2 focus:ring-ring/40"
      onFocus={(event) => event.currentTarget.select()}
      onChange={(event) => api.renameChange(event.currentTarget.value)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Enter") {
          event.preventDefault();
          api.renameCommit();
        } else if (event.key === "Escape") {
          event.preventDefault();
          api.renameCancel();
        }
      }}
      onBlur={() => api.renameCommit()}
      onPointerDown={(event) => event.stopPropagation()}
    />
  );
}
