import type { Editor } from "@tiptap/core";
import type { ChainedCommands } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { TextSelection } from "@tiptap/pm/state";
import {
  BetweenHorizontalStartIcon,
  BetweenVerticalStartIcon,
  GripHorizontalIcon,
  GripVerticalIcon,
  MergeIcon,
  PaintBucketIcon,
  PanelTopIcon,
  PlusIcon,
  SplitIcon,
  Trash2Icon,
  TableRowsSplitIcon,
  TableColumnsSplitIcon,
} from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type DragEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { CELL_BACKGROUNDS } from "../../model";
import { useTranslate } from "../../outside";
import { FloatingMenu, FloatingMenuItem } from "../floating-menu";
import { run } from "../formatting";
import { UI_EVENT } from "../meta";
import { useRedrawOnLayout } from "../use-redraw";
import { cellFromElement, cellPosition, selectedTable, tableElementAt, type CellAt } from "./dom";
import {
  columnCount,
  duplicateColumn,
  duplicateRow,
  hasAnySpan,
  hasRowSpan,
  headerRowCount,
  menuColumnTarget,
  menuRowTarget,
  moveColumn,
  moveRow,
  rowDropTarget,
  type Moved,
} from "./moves";

const HIDE_DELAY_MS = 140;
const RESIZE_ZONE = { inside: 18, outside: 2 };
export const TABLE_ROW_DRAG = "application/x-vindra-table-row";
export const TABLE_COLUMN_DRAG = "application/x-vindra-table-column";

interface Hover extends CellAt {
  rows: number;
  columns: number;
  tableRect: DOMRect;
  rowRect: DOMRect;
  cellRect: DOMRect;
  resize: boolean;
}

type Drag = { kind: "row" | "column"; tablePos: number; index: number; hover: Hover };
type Menu = { kind: "row" | "column"; anchor: DOMRect; hover: Hover };

function hoverOf(cell: CellAt, pointerX: number): Hover {
  const cellRect = cell.cellElement.getBoundingClientRect();
  return {
    ...cell,
    rows: cell.table.node.childCount,
    columns: columnCount(cell.table.node),
    tableRect: cell.table.element.getBoundingClientRect(),
    rowRect: cell.rowElement.getBoundingClientRect(),
    cellRect,
    resize: pointerX >= cellRect.right - RESIZE_ZONE.inside && pointerX <= cellRect.right + RESIZE_ZONE.outside,
  };
}

/** The table as it stands now in the document, or null when it changed shape under the chrome. */
function liveTable(editor: Editor, hover: Hover): PMNode | null {
  const node = editor.state.doc.nodeAt(hover.table.pos);
  return node?.type.name === "table" ? node : null;
}

/** Replaces the table in one transaction and puts the caret into the moved row or column's cell. */
function applyMove(
  editor: Editor,
  tablePos: number,
  moved: Moved | null,
  cell: (index: number) => { row: number; column: number },
): void {
  if (moved === null) return;
  const { tr } = editor.state;
  const old = editor.state.doc.nodeAt(tablePos);
  if (!old) return;
  tr.replaceWith(tablePos, tablePos + old.nodeSize, moved.table).setMeta(UI_EVENT, "table-chrome");
  const { row, column } = cell(moved.index);
  const at = cellPosition(moved.table, tablePos, row, column);
  if (at !== null) tr.setSelection(TextSelection.near(tr.doc.resolve(at + 1)));
  editor.view.dispatch(tr);
  editor.view.focus();
}

function setCellsBackground(editor: Editor, hover: Hover, which: "row" | "column", token: string): void {
  const table = liveTable(editor, hover);
  if (!table) return;
  const { tr } = editor.state;
  const value = token === "default" ? null : token;
  const rows = which === "row" ? [hover.row] : Array.from({ length: table.childCount }, (_, at) => at);
  for (const row of rows) {
    if (which === "row") {
      let pos = cellPosition(table, hover.table.pos, row, 0);
      table.child(row).forEach((cell) => {
        if (pos === null) return;
        tr.setNodeAttribute(pos, "background", value);
        pos += cell.nodeSize;
      });
    } else {
      const pos = cellPosition(table, hover.table.pos, row, hover.column);
      if (pos !== null) tr.setNodeAttribute(pos, "background", value);
    }
  }
  editor.view.dispatch(tr.setMeta(UI_EVENT, "table-chrome"));
}

function Swatches({ label, current, pick }: { label: string; current: string | null; pick: (token: string) => void }) {
  const tr = useTranslate();
  return (
    <div role="group" aria-label={label} className="border-y my-1 py-1">
      <p className="px-2 py-0.5 text-xs font-medium text-muted-foreground">{label}</p>
      <div className="flex flex-wrap gap-1 px-2 py-1">
        {CELL_BACKGROUNDS.map((entry) => (
          <button
            key={entry.token}
            type="button"
            role="menuitemradio"
            aria-checked={(current ?? "default") === entry.token}
            aria-label={tr(entry.label)}
            title={tr(entry.label)}
            className="size-5 rounded border aria-checked:ring-2 aria-checked:ring-primary"
            style={{ backgroundColor: entry.value }}
            onClick={() => pick(entry.token)}
          />
        ))}
      </div>
    </div>
  );
}

function ToolButton({
  label,
  disabled,
  onClick,
  children,
}: {
  label: string;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      disabled={disabled}
      className="grid size-7 place-items-center rounded text-muted-foreground hover:bg-accent hover:text-foreground disabled:opacity-40"
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** The toolbar over the table that holds the caret; it follows the table as the page moves. */
function TableToolbar({ editor }: { editor: Editor }) {
  const tr = useTranslate();
  const ref = useRef<HTMLDivElement>(null);
  const redraw = useRedrawOnLayout(editor, (current) => selectedTable(current) !== null);
  const [swatches, setSwatches] = useState(false);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const table = selectedTable(editor);
  const element = table ? tableElementAt(editor, table.pos) : null;
  // Measured after every draw; set only when it moved, so the draw it causes is the last one.
  useLayoutEffect(() => {
    if (!element || !ref.current) return setPlace(null);
    const rect = element.getBoundingClientRect();
    const { offsetWidth: width, offsetHeight: height } = ref.current;
    const left = Math.min(window.innerWidth - 8 - width, Math.max(8, rect.right - width));
    const above = rect.top - height - 8;
    const top = above < 8 ? rect.bottom + 8 : above;
    setPlace((old) => (old?.left === left && old.top === top ? old : { left, top }));
  });
  useEffect(() => {
    if (!element) return;
    const observer = new ResizeObserver(redraw);
    observer.observe(element);
    return () => observer.disconnect();
  }, [element]);
  if (!table || !element) return null;
  const inCell = !(editor.state.selection as { node?: PMNode }).node;
  const act = (build: (chain: ChainedCommands) => ChainedCommands) => run(editor, build, "table-chrome");
  return createPortal(
    <div
      ref={ref}
      role="toolbar"
      aria-label={tr("Ações da tabela")}
      data-table-toolbar=""
      className="fixed z-40 flex items-center gap-0.5 rounded-md border bg-background p-0.5 shadow-sm"
      style={place ?? { left: -9999, top: -9999 }}
    >
      <ToolButton label={tr("Adicionar linha abaixo")} disabled={!inCell} onClick={() => act((c) => c.addRowAfter())}>
        <BetweenHorizontalStartIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Adicionar coluna à direita")} disabled={!inCell} onClick={() => act((c) => c.addColumnAfter())}>
        <BetweenVerticalStartIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Excluir linha")} disabled={!inCell} onClick={() => act((c) => c.deleteRow())}>
        <TableRowsSplitIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Excluir coluna")} disabled={!inCell} onClick={() => act((c) => c.deleteColumn())}>
        <TableColumnsSplitIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Alternar linha de cabeçalho")} disabled={!inCell} onClick={() => act((c) => c.toggleHeaderRow())}>
        <PanelTopIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Mesclar células")} disabled={!inCell} onClick={() => act((c) => c.mergeCells())}>
        <MergeIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Dividir célula")} disabled={!inCell} onClick={() => act((c) => c.splitCell())}>
        <SplitIcon className="size-4" />
      </ToolButton>
      <ToolButton label={tr("Cor da célula")} disabled={!inCell} onClick={() => setSwatches((open) => !open)}>
        <PaintBucketIcon className="size-4" />
      </ToolButton>
      <ToolButton
        label={tr("Excluir tabela")}
        onClick={() => {
          if (inCell) act((c) => c.deleteTable());
          else
            editor.view.dispatch(
              editor.state.tr.delete(table.pos, table.pos + table.node.nodeSize).setMeta(UI_EVENT, "table-chrome"),
            );
        }}
      >
        <Trash2Icon className="size-4 text-destructive" />
      </ToolButton>
      {swatches && inCell && (
        <FloatingMenu
          anchor={ref.current!.getBoundingClientRect()}
          label={tr("Cor da célula")}
          ignore={ref.current}
          onClose={() => setSwatches(false)}
        >
          <Swatches
            label={tr("Cor da célula")}
            current={null}
            pick={(token) => {
              setSwatches(false);
              act((c) => c.setCellAttribute("background", token === "default" ? null : token));
            }}
          />
        </FloatingMenu>
      )}
    </div>,
    document.body,
  );
}

/**
 * The table's chrome: the toolbar over the table with the caret, and, while the pointer is over a cell, row
 * and column handles (menus and drag to reorder), quick add buttons and the resize hint.
 */
export function TableChrome({ editor, readOnly }: { editor: Editor; readOnly: boolean }) {
  const tr = useTranslate();
  const [hover, setHover] = useState<Hover | null>(null);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const [line, setLine] = useState<{ left: number; top: number; width: number; height: number } | null>(null);
  const chrome = useRef<HTMLDivElement>(null);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const dragRef = useRef<Drag | null>(null);
  const target = useRef<number | null>(null);
  const menuOpen = useRef(false);
  menuOpen.current = menu !== null;

  const cancelHide = () => {
    if (hideTimer.current !== null) clearTimeout(hideTimer.current);
    hideTimer.current = null;
  };

  useEffect(() => {
    if (readOnly) return;
    const onMove = (event: PointerEvent) => {
      if (dragRef.current) return;
      const element = event.target instanceof Element ? event.target : null;
      if (element && (chrome.current?.contains(element) || element.closest("[data-block-menu]"))) return cancelHide();
      const cellElement = element?.closest<HTMLTableCellElement>("td, th");
      const cell = cellElement ? cellFromElement(editor, cellElement) : null;
      if (cell) {
        cancelHide();
        setHover(hoverOf(cell, event.clientX));
        return;
      }
      if (hideTimer.current === null && !menuOpen.current)
        hideTimer.current = setTimeout(() => ((hideTimer.current = null), setHover(null)), HIDE_DELAY_MS);
    };
    const hideNow = () => {
      if (dragRef.current) return;
      cancelHide();
      setHover(null);
    };
    document.addEventListener("pointermove", onMove);
    window.addEventListener("scroll", hideNow, true);
    window.addEventListener("resize", hideNow);
    return () => {
      cancelHide();
      document.removeEventListener("pointermove", onMove);
      window.removeEventListener("scroll", hideNow, true);
      window.removeEventListener("resize", hideNow);
    };
  }, [editor, readOnly]);

  const endDrag = useCallback(() => {
    dragRef.current = null;
    target.current = null;
    setDrag(null);
    setLine(null);
  }, []);

  useEffect(() => {
    if (!drag) return;
    const onOver = (event: globalThis.DragEvent) => {
      const active = dragRef.current;
      const cellElement = event.target instanceof Element ? event.target.closest<HTMLTableCellElement>("td, th") : null;
      const cell = cellElement ? cellFromElement(editor, cellElement) : null;
      if (!active || !cell || cell.table.pos !== active.tablePos) {
        target.current = null;
        setLine(null);
        return;
      }
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = "move";
      const tableRect = cell.table.element.getBoundingClientRect();
      const rect = cellElement!.getBoundingClientRect();
      if (active.kind === "row") {
        const lower = event.clientY > rect.top + rect.height / 2;
        target.current = rowDropTarget(cell.row, lower, headerRowCount(cell.table.node), cell.table.node.childCount);
        setLine({ left: tableRect.left, top: (lower ? rect.bottom : rect.top) - 1, width: tableRect.width, height: 2 });
      } else {
        const right = event.clientX > rect.left + rect.width / 2;
        const cells = cell.table.node.child(0).childCount;
        target.current = Math.min(cells, Math.max(0, right ? cell.column + 1 : cell.column));
        setLine({ left: (right ? rect.right : rect.left) - 1, top: tableRect.top, width: 2, height: tableRect.height });
      }
    };
    const onDrop = (event: globalThis.DragEvent) => {
      const active = dragRef.current;
      const at = target.current;
      if (!active) return;
      event.preventDefault();
      event.stopPropagation();
      endDrag();
      if (at === null) return;
      const table = editor.state.doc.nodeAt(active.tablePos);
      if (table?.type.name !== "table") return;
      if (active.kind === "row")
        applyMove(editor, active.tablePos, moveRow(table, active.index, at), (row) => ({ row, column: active.hover.column }));
      else
        applyMove(editor, active.tablePos, moveColumn(table, active.index, at), (column) => ({ row: active.hover.row, column }));
    };
    document.addEventListener("dragover", onOver, true);
    document.addEventListener("drop", onDrop, true);
    document.addEventListener("dragend", endDrag, true);
    return () => {
      document.removeEventListener("dragover", onOver, true);
      document.removeEventListener("drop", onDrop, true);
      document.removeEventListener("dragend", endDrag, true);
    };
  }, [drag, editor, endDrag]);

  if (readOnly) return null;

  const startDrag = (kind: "row" | "column", current: Hover) => (event: DragEvent<HTMLButtonElement>) => {
    const table = current.table.node;
    const allowed = kind === "row" ? !hasRowSpan(table) && table.childCount > 1 : !hasAnySpan(table) && current.columns > 1;
    if (!allowed) return event.preventDefault();
    event.dataTransfer.setData(kind === "row" ? TABLE_ROW_DRAG : TABLE_COLUMN_DRAG, "1");
    event.dataTransfer.setData("text/plain", "");
    event.dataTransfer.effectAllowed = "move";
    const next: Drag = {
      kind,
      tablePos: current.table.pos,
      index: kind === "row" ? current.row : current.column,
      hover: current,
    };
    dragRef.current = next;
    setDrag(next);
    setMenu(null);
  };

  /** Puts the caret into the hovered cell, then runs a table command there. */
  const inCell = (current: Hover, build: (chain: ChainedCommands) => ChainedCommands) => {
    const table = liveTable(editor, current);
    const at = table ? cellPosition(table, current.table.pos, current.row, current.column) : null;
    if (at === null) return;
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.near(editor.state.doc.resolve(at + 1))));
    run(editor, build, "table-chrome");
  };

  const menuEntries = (open: Menu): ReactNode => {
    const current = open.hover;
    const table = liveTable(editor, current);
    if (!table) return null;
    const act = (fn: () => void) => () => {
      setMenu(null);
      fn();
    };
    if (open.kind === "row") {
      const headers = headerRowCount(table);
      const firstCell = table.child(current.row)?.firstChild;
      const move = (direction: "up" | "down") =>
        applyMove(editor, current.table.pos, moveRow(table, current.row, menuRowTarget(current.row, direction)), (row) => ({
          row,
          column: current.column,
        }));
      return (
        <>
          <FloatingMenuItem onSelect={act(() => inCell(current, (c) => c.addRowBefore()))}>
            {tr("Inserir linha acima")}
          </FloatingMenuItem>
          <FloatingMenuItem onSelect={act(() => inCell(current, (c) => c.addRowAfter()))}>
            {tr("Inserir linha abaixo")}
          </FloatingMenuItem>
          <FloatingMenuItem
            onSelect={act(() =>
              applyMove(editor, current.table.pos, duplicateRow(table, current.row), (row) => ({ row, column: current.column })),
            )}
          >
            {tr("Duplicar linha")}
          </FloatingMenuItem>
          <FloatingMenuItem disabled={current.row <= headers} onSelect={act(() => move("up"))}>
            {tr("Mover linha para cima")}
          </FloatingMenuItem>
          <FloatingMenuItem disabled={current.row >= table.childCount - 1} onSelect={act(() => move("down"))}>
            {tr("Mover linha para baixo")}
          </FloatingMenuItem>
          <Swatches
            label={tr("Cor da linha")}
            current={typeof firstCell?.attrs.background === "string" ? firstCell.attrs.background : null}
            pick={(token) => (setMenu(null), setCellsBackground(editor, current, "row", token))}
          />
          <FloatingMenuItem danger onSelect={act(() => inCell(current, (c) => c.deleteRow()))}>
            {tr("Excluir linha")}
          </FloatingMenuItem>
        </>
      );
    }
    const firstRowCell = table.child(0)?.maybeChild(current.column);
    const move = (direction: "left" | "right") =>
      applyMove(
        editor,
        current.table.pos,
        moveColumn(table, current.column, menuColumnTarget(current.column, direction)),
        (column) => ({ row: current.row, column }),
      );
    return (
      <>
        <FloatingMenuItem onSelect={act(() => inCell(current, (c) => c.addColumnBefore()))}>
          {tr("Inserir coluna à esquerda")}
        </FloatingMenuItem>
        <FloatingMenuItem onSelect={act(() => inCell(current, (c) => c.addColumnAfter()))}>
          {tr("Inserir coluna à direita")}
        </FloatingMenuItem>
        <FloatingMenuItem
          onSelect={act(() =>
            applyMove(editor, current.table.pos, duplicateColumn(table, current.column), (column) => ({
              row: current.row,
              column,
            })),
          )}
        >
          {tr("Duplicar coluna")}
        </FloatingMenuItem>
        <FloatingMenuItem disabled={current.column === 0} onSelect={act(() => move("left"))}>
          {tr("Mover coluna para esquerda")}
        </FloatingMenuItem>
        <FloatingMenuItem disabled={current.column >= current.columns - 1} onSelect={act(() => move("right"))}>
          {tr("Mover coluna para direita")}
        </FloatingMenuItem>
        <Swatches
          label={tr("Cor da coluna")}
          current={typeof firstRowCell?.attrs.background === "string" ? firstRowCell.attrs.background : null}
          pick={(token) => (setMenu(null), setCellsBackground(editor, current, "column", token))}
        />
        <FloatingMenuItem danger onSelect={act(() => inCell(current, (c) => c.deleteColumn()))}>
          {tr("Excluir coluna")}
        </FloatingMenuItem>
      </>
    );
  };

  const shown = drag?.hover ?? hover;
  const handleClass =
    "fixed z-40 grid size-5 place-items-center rounded border bg-background text-muted-foreground shadow-sm hover:text-foreground cursor-grab";
  const columnTop = shown ? (shown.tableRect.top < 34 ? shown.tableRect.bottom + 4 : shown.tableRect.top - 26) : 0;

  return (
    <>
      {!shown && !drag && <TableToolbar editor={editor} />}
      {shown &&
        createPortal(
          <div ref={chrome} data-table-chrome="" onPointerEnter={cancelHide}>
            {shown.row > 0 && (
              <button
                type="button"
                draggable
                data-table-row-handle=""
                aria-label={tr("Ações da linha {{value1}}", { value1: shown.row + 1 })}
                title={tr("Ações da linha (arraste para mover)")}
                className={handleClass}
                style={{ left: shown.tableRect.left - 26, top: shown.rowRect.top + shown.rowRect.height / 2 - 10 }}
                onDragStart={startDrag("row", shown)}
                onClick={(event) => setMenu({ kind: "row", anchor: event.currentTarget.getBoundingClientRect(), hover: shown })}
              >
                <GripVerticalIcon className="size-3.5" />
              </button>
            )}
            <button
              type="button"
              draggable
              data-table-column-handle=""
              aria-label={tr("Ações da coluna {{value1}}", { value1: shown.column + 1 })}
              title={tr("Ações da coluna (arraste para mover)")}
              className={handleClass}
              style={{ left: shown.cellRect.left + shown.cellRect.width / 2 - 10, top: columnTop }}
              onDragStart={startDrag("column", shown)}
              onClick={(event) => setMenu({ kind: "column", anchor: event.currentTarget.getBoundingClientRect(), hover: shown })}
            >
              <GripHorizontalIcon className="size-3.5" />
            </button>
            <button
              type="button"
              aria-label={tr("Adicionar linha")}
              title={tr("Adicionar linha")}
              className="fixed z-40 grid h-5 w-8 place-items-center rounded border bg-background text-muted-foreground shadow-sm hover:text-foreground"
              style={{ left: shown.tableRect.left, top: shown.tableRect.bottom + 4 }}
              onClick={() => inCell({ ...shown, row: shown.rows - 1 }, (c) => c.addRowAfter())}
            >
              <PlusIcon className="size-3.5" />
            </button>
            <button
              type="button"
              aria-label={tr("Adicionar coluna")}
              title={tr("Adicionar coluna")}
              className="fixed z-40 grid h-8 w-5 place-items-center rounded border bg-background text-muted-foreground shadow-sm hover:text-foreground"
              style={{ left: shown.tableRect.right + 4, top: shown.tableRect.top }}
              onClick={() => {
                const lastRow = liveTable(editor, shown)?.child(0);
                const column = lastRow ? Math.max(0, shown.columns - (lastRow.lastChild?.attrs.colspan ?? 1)) : 0;
                inCell({ ...shown, row: 0, column }, (c) => c.addColumnAfter());
              }}
            >
              <PlusIcon className="size-3.5" />
            </button>
            {shown.resize && !drag && (
              <div
                aria-hidden
                className="pointer-events-none fixed z-30 w-0.5 bg-primary"
                style={{ left: shown.cellRect.right - 1, top: shown.cellRect.top, height: shown.cellRect.height }}
              />
            )}
            {line && (
              <div aria-hidden data-table-drop-line="" className="pointer-events-none fixed z-50 bg-primary" style={line} />
            )}
          </div>,
          document.body,
        )}
      {menu && (
        <FloatingMenu
          anchor={menu.anchor}
          label={menu.kind === "row" ? tr("Ações da linha") : tr("Ações da coluna")}
          ignore={chrome.current}
          onClose={() => setMenu(null)}
        >
          {menuEntries(menu)}
        </FloatingMenu>
      )}
    </>
  );
}
