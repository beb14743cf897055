import { useDraggable, useDroppable, type DraggableSyntheticListeners } from "@dnd-kit/core";
import type { Transform } from "@dnd-kit/utilities";
import { LockIcon, MoreHorizontalIcon, PlusIcon } from "lucide-react";
import {
  createContext,
  memo,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent,
  type ReactElement,
  type RefObject,
} from "react";
import { DOCUMENT_TITLE_MAX, type DocumentKind, type DocumentMetadata } from "@vindra/contract";
import { useTranslate } from "../../../i18n/locale-context";
import { cn } from "../../../ui/cn";
import type { DropZone, TreeRow } from "@vindra/contract/hierarchy";
import { DocumentIcon, KIND_WORDS } from "../kind";

export type DocumentRow = TreeRow<DocumentMetadata>;

/** What rows may ask of the tree; one object for the tree's lifetime, reading the latest state. */
export interface RowApi {
  focusRow(id: string): void;
  /** The row itself took the focus (by Tab or a click). */
  focused(id: string): void;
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

/**
 * The tree's translator, handed to its rows: a key of a search draws tens of rows anew, and each row's own
 * translator hooks would subscribe to the catalogs and run an effect for every one of them.
 */
export interface RowText {
  tr: ReturnType<typeof useTranslate>;
  untitled: string;
}

export const RowTextContext = createContext<RowText | null>(null);

/** The view state of the rows; each section's list reads it and hands each row its own flags. */
export interface RowViewState {
  tabbableId: string | null;
  selectedId: string | null;
  activeId: string | null;
  cutId: string | null;
  menu: { id: string; kind: "actions" | "create" } | null;
  hint: { id: string; zone: DropZone } | null;
  rename: { id: string; text: string } | null;
  draggingId: string | null;
  overId: string | null;
  searching: boolean;
  canEdit: boolean;
  /** Narrow viewports show every row's buttons. */
  narrow: boolean;
}

export const RowViewContext = createContext<RowViewState | null>(null);

export const editableRow = (canEdit: boolean, document: DocumentMetadata) => canEdit && document.permission !== "view";

/** The height of a row: its place in the list follows from it. */
export const rowHeight = (narrow: boolean) => (narrow ? 40 : 34);

export interface TreeItemProps {
  row: DocumentRow;
  /** Kept in the page, out of sight and out of the tree, for a row to come; `row` is the one it showed last. */
  parked: boolean;
  /** Where the row sits in its list, in pixels from the list's top. */
  offset: number;
  tabbable: boolean;
  selected: boolean;
  active: boolean;
  cut: boolean;
  menuOpen: "actions" | "create" | null;
  hint: DropZone | null;
  /** A dragged row is over this one. */
  over: boolean;
  /** A row of the tree is being dragged: the rows take drops. */
  dragUnderway: boolean;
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
    a.expanded === b.expanded &&
    a.position === b.position &&
    a.siblings === b.siblings
  );
}

function sameItem(a: TreeItemProps, b: TreeItemProps): boolean {
  return (
    sameRow(a.row, b.row) &&
    a.parked === b.parked &&
    a.offset === b.offset &&
    a.tabbable === b.tabbable &&
    a.selected === b.selected &&
    a.active === b.active &&
    a.cut === b.cut &&
    a.menuOpen === b.menuOpen &&
    a.hint === b.hint &&
    a.over === b.over &&
    a.dragUnderway === b.dragUnderway &&
    a.renameText === b.renameText &&
    a.searching === b.searching &&
    a.narrow === b.narrow &&
    a.editable === b.editable
  );
}

/** What the drag and drop of the tree says of one row. */
interface RowDrag {
  setNodeRef: (node: HTMLElement | null) => void;
  listeners?: DraggableSyntheticListeners;
  isDragging: boolean;
  transform: Transform | null;
}

/*
 * One row of a section's flat tree; its level and place among its siblings say where it sits. One component
 * whether the tree is filtered or not: a search typed or erased draws the rows it keeps in view again rather
 * than anew (swapping components, erasing the last letter unmounted and mounted every row in view). Registering
 * a row as draggable only files its node in the drag context's map, which changes nothing drawn.
 *
 * A row takes drops only while a drag is under way. Each drop target registered or let go changes the drag
 * context, and every row in the page draws again: registered as they came into view, the rows a key of a search
 * brings back made every row in view draw twice.
 */
export const TreeItem = memo(function TreeItem(props: TreeItemProps) {
  const { row, parked, editable, renameText, dragUnderway, searching } = props;
  // A filtered tree, a row the person may not change and a row being renamed neither drag nor take drops. A
  // parked row is out of reach, and keeps what it had, so that parking it changes its element alone.
  const fixed = !editable || renameText !== null || searching;
  const {
    setNodeRef: setDragNode,
    listeners,
    isDragging,
    transform,
  } = useDraggable({
    id: row.id,
    data: { type: "document", row },
    disabled: fixed,
  });
  const node = useRef<HTMLElement | null>(null);
  const setNodeRef = useCallback(
    (element: HTMLElement | null) => {
      node.current = element;
      setDragNode(element);
    },
    [setDragNode],
  );
  // A row parked while it holds the focus (its document gone from the list) lets go of it, as it did when its
  // element left the page.
  useLayoutEffect(() => {
    const focused = document.activeElement;
    if (parked && focused instanceof HTMLElement && node.current?.parentElement?.contains(focused)) focused.blur();
  }, [parked]);
  return (
    <>
      <TreeItemView {...props} drag={{ setNodeRef, listeners, isDragging, transform }} />
      {dragUnderway && !fixed && <RowDropTarget row={row} node={node} />}
    </>
  );
}, sameItem);

/** The row as a place to drop on, for the length of a drag. */
function RowDropTarget({ row, node }: { row: DocumentRow; node: RefObject<HTMLElement | null> }) {
  const { setNodeRef } = useDroppable({ id: row.id, data: { type: "document", row } });
  useLayoutEffect(() => setNodeRef(node.current), [setNodeRef, node]);
  return null;
}

/*
 * The row's icons as elements made once: a row drawn again with the same element skips drawing the icon, so a
 * row that takes over another's element (a key of a search) draws its text and attributes alone.
 */
const NO_CHILDREN = { visibility: "hidden" } as const;
const CHEVRON_CLASS = cn(
  "flex size-5 shrink-0 items-center justify-center rounded-sm text-muted-foreground hover:bg-accent",
  "before:size-1.5 before:-translate-x-px before:-rotate-45 before:border-r-[1.5px] before:border-b-[1.5px] before:border-current before:transition-transform",
  "data-[expanded]:before:translate-x-0 data-[expanded]:before:-translate-y-px data-[expanded]:before:rotate-45",
);
const LOCK = <LockIcon aria-hidden className="size-3 shrink-0 text-muted-foreground" />;
const KIND_ICONS: Record<DocumentKind, ReactElement> = {
  page: <DocumentIcon kind="page" icon={null} />,
  board: <DocumentIcon kind="board" icon={null} />,
  collection: <DocumentIcon kind="collection" icon={null} />,
};

/** Where a parked row waits: its whole width left of its list, beyond what the tree scrolls to. */
const PARKED_PLACE = "translateX(-200%)";

/** The row's look in every state, made once: the same for every row. */
const ROW_CLASS = cn(
  "group/row relative flex h-full items-center gap-1 rounded-md pr-1 text-sm",
  "hover:bg-accent/60 data-[current]:bg-accent data-[current]:font-medium",
  "data-[cut]:opacity-55 data-[cut]:outline data-[cut]:outline-1 data-[cut]:outline-dashed data-[cut]:outline-muted-foreground",
  "data-[drop=inside]:bg-primary/10 data-[drop=inside]:ring-2 data-[drop=inside]:ring-primary data-[drop=inside]:ring-inset",
  "data-[drop=target]:bg-accent data-[dragging]:opacity-70",
  "before:pointer-events-none before:absolute before:inset-x-1.5 before:h-0.5 before:rounded-full before:bg-primary before:content-none",
  "data-[drop=before]:before:top-0 data-[drop=before]:before:content-['']",
  "data-[drop=after]:before:bottom-0 data-[drop=after]:before:content-['']",
);

function TreeItemView(props: TreeItemProps & { drag: RowDrag }) {
  const { row, parked, offset, tabbable, selected, active, cut, menuOpen, hint, over, renameText, narrow, editable, drag } =
    props;
  // The row's buttons exist while they may show (hovered, holding focus, active, menu open, narrow viewport):
  // a tree of thousands of rows stays light. Hovering and focus are kept with the document they were on, as the
  // element may show another one next.
  const [hoveredId, setHoveredId] = useState<string | null>(null);
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const hovered = hoveredId === row.id;
  const focusWithin = focusedId === row.id;
  const buttonsShown = editable && (narrow || hovered || focusWithin || active || menuOpen !== null);
  const api = useContext(RowApiContext)!;
  const { tr, untitled } = useContext(RowTextContext)!;
  const { document } = row;
  const title = document.title || untitled;

  return (
    <li
      // A parked row is out of the tree: no role, no document, and placed left of the list, where nothing
      // scrolls to it. Moved, not hidden: hiding restyles everything inside the row, moving it the row alone.
      role={parked ? undefined : "treeitem"}
      aria-hidden={parked || undefined}
      aria-level={row.depth + 1}
      aria-setsize={row.siblings}
      aria-posinset={row.position}
      aria-expanded={row.hasChildren ? row.expanded : undefined}
      aria-current={selected ? "page" : undefined}
      aria-selected={selected}
      aria-label={tr("{{value1}} — {{value2}}{{value3}}", {
        value1: title,
        value2: tr(KIND_WORDS[document.kind]),
        value3: row.section === "private" ? tr(", privado") : "",
      })}
      tabIndex={tabbable ? 0 : -1}
      data-row-id={parked ? undefined : row.id}
      onFocus={(event) => {
        event.stopPropagation();
        setFocusedId(row.id);
        if (event.target === event.currentTarget && !active) api.focused(row.id);
      }}
      onBlur={(event) => {
        event.stopPropagation();
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocusedId(null);
      }}
      className="absolute inset-x-0 top-0 outline-none focus-visible:[&>[data-row]]:ring-2 focus-visible:[&>[data-row]]:ring-ring/50"
      style={{ height: rowHeight(narrow), transform: parked ? PARKED_PLACE : `translateY(${offset}px)` }}
    >
      <RowBody
        row={row}
        title={title}
        selected={selected}
        active={active}
        cut={cut}
        menuOpen={menuOpen}
        hint={hint}
        over={over}
        renameText={renameText}
        buttonsShown={buttonsShown}
        setNodeRef={drag.setNodeRef}
        listeners={drag.listeners}
        isDragging={drag.isDragging}
        transform={drag.transform}
        setHoveredId={setHoveredId}
      />
    </li>
  );
}

interface RowBodyProps
  extends Pick<TreeItemProps, "row" | "selected" | "active" | "cut" | "menuOpen" | "hint" | "over" | "renameText">, RowDrag {
  title: string;
  buttonsShown: boolean;
  setHoveredId: (id: string | null) => void;
}

/** The same body: the row by content, as rows are rebuilt with the list, and the rest as they are. */
function sameBody(a: RowBodyProps, b: RowBodyProps): boolean {
  const keys = Object.keys(a) as (keyof RowBodyProps)[];
  return sameRow(a.row, b.row) && keys.every((key) => key === "row" || Object.is(a[key], b[key]));
}

/*
 * What the row shows inside its item. Drawn again only when it changes: a row parked, or taken back by the
 * document it showed, changes its item's attributes alone.
 */
const RowBody = memo(function RowBody(props: RowBodyProps) {
  const { row, title, selected, active, cut, menuOpen, hint, over, renameText, buttonsShown, setHoveredId } = props;
  const { setNodeRef, listeners, isDragging, transform } = props;
  const api = useContext(RowApiContext)!;
  const { tr } = useContext(RowTextContext)!;
  const { document } = row;
  return (
    <div
      ref={setNodeRef}
      {...listeners}
      data-row=""
      data-dragging={isDragging || undefined}
      data-cut={cut || undefined}
      data-drop={hint ?? (over && !isDragging ? "target" : undefined)}
      data-active={active || undefined}
      data-current={selected || undefined}
      onContextMenu={(event) => api.contextMenu(row.id, event)}
      onPointerEnter={() => setHoveredId(row.id)}
      onPointerLeave={() => setHoveredId(null)}
      className={ROW_CLASS}
      style={{
        paddingLeft: 4 + row.depth * 12,
        transform: isDragging && transform ? `translate3d(${transform.x}px, ${transform.y}px, 0)` : undefined,
        zIndex: isDragging ? 1 : undefined,
      }}
    >
      {/* Kept, hidden, on a row without children, and its chevron drawn by the style: a row drawn again for
          another document changes attributes alone, rather than making a button and an icon anew. */}
      <button
        type="button"
        tabIndex={-1}
        aria-hidden={!row.hasChildren || undefined}
        aria-label={
          row.hasChildren
            ? tr("{{value1}} {{value2}}", { value1: row.expanded ? tr("Recolher") : tr("Expandir"), value2: title })
            : undefined
        }
        data-expanded={row.expanded || undefined}
        style={row.hasChildren ? undefined : NO_CHILDREN}
        className={CHEVRON_CLASS}
        onClick={() => {
          api.toggle(row.id);
          api.focusRow(row.id);
        }}
      />
      {renameText !== null ? (
        <RenameField text={renameText} />
      ) : (
        <button
          type="button"
          tabIndex={-1}
          data-tip={title}
          data-row-open=""
          className="flex min-w-0 flex-1 items-center gap-2 py-1 text-left outline-none"
          onClick={() => {
            api.focusRow(row.id);
            if (!api.dragJustEnded()) api.open(row.id);
          }}
        >
          {document.icon ? <DocumentIcon kind={document.kind} icon={document.icon} /> : KIND_ICONS[document.kind]}
          <span className="truncate">{title}</span>
          {row.section === "private" && LOCK}
        </button>
      )}
      {buttonsShown && <RowButtons row={row} title={title} menuOpen={menuOpen} />}
    </div>
  );
}, sameBody);

/*
 * The row's "+" and actions buttons. Their menus and their tooltips are one popup each for the whole tree, so
 * that rows stay cheap to draw.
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
        data-tip={tr("Criar página ou quadro dentro")}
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
        data-tip={tr("Ações do documento")}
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
      maxLength={DOCUMENT_TITLE_MAX}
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
