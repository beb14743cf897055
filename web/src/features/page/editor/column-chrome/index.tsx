import type { Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { NodeSelection, TextSelection } from "@tiptap/pm/state";
import { GripHorizontalIcon, PlusIcon } from "lucide-react";
import { useEffect, useRef, useState, type DragEvent, type KeyboardEvent, type PointerEvent as ReactPointerEvent } from "react";
import { createPortal } from "react-dom";
import {
  duplicateColumn,
  flattenColumns,
  gridTemplate,
  insertColumn,
  MAX_COLUMNS,
  moveColumn,
  removeColumn,
  resetWidths,
  resizePair,
  resizePairByPixels,
  setWidths,
  widthsFor,
} from "../../model";
import { useTranslate } from "../../outside";
import { FloatingMenu, FloatingMenuItem } from "../floating-menu";
import { UI_EVENT } from "../meta";
import { useRedrawOnLayout } from "../use-redraw";

export const COLUMN_DRAG = "application/x-vindra-column";
const KEY_STEP = 0.02;

interface Selected {
  pos: number;
  node: PMNode;
  element: HTMLElement;
}

/** The column list that is the selected node, with its element. */
function selectedList(editor: Editor): Selected | null {
  const { selection } = editor.state;
  if (!(selection instanceof NodeSelection) || selection.node.type.name !== "columnList") return null;
  const element = editor.view.nodeDOM(selection.from);
  return element instanceof HTMLElement ? { pos: selection.from, node: selection.node, element } : null;
}

const columnElements = (list: HTMLElement): HTMLElement[] =>
  Array.from(list.children).filter(
    (child): child is HTMLElement => child instanceof HTMLElement && child.classList.contains("vd-column"),
  );

const equalWidths = (count: number): number[] => Array.from({ length: count }, () => Math.round(10_000 / count) / 10_000);

/** Replaces the list in one transaction; the caret goes to the start of a column, or of the unwrapped content. */
function replaceList(editor: Editor, pos: number, next: PMNode | Fragment, column: number): void {
  const old = editor.state.doc.nodeAt(pos);
  if (!old) return;
  const tr = editor.state.tr.replaceWith(pos, pos + old.nodeSize, next).setMeta(UI_EVENT, "column-chrome");
  let at = pos + 1;
  if (!(next instanceof Fragment)) {
    for (let index = 0; index < Math.min(column, next.childCount - 1); index += 1) at += next.child(index).nodeSize;
    at += 1;
  }
  tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(at, tr.doc.content.size))));
  editor.view.dispatch(tr);
  editor.view.focus();
}

/** The chrome of the selected column list: outline, column handle and menu, add button, resize separators, drag to reorder. */
export function ColumnChrome({ editor, readOnly }: { editor: Editor; readOnly: boolean }) {
  const tr = useTranslate();
  useRedrawOnLayout(editor, (current) => !readOnly && selectedList(current) !== null);
  const [hovered, setHovered] = useState(0);
  const [menu, setMenu] = useState<DOMRect | null>(null);
  const [guide, setGuide] = useState<number | null>(null);
  const [dropLine, setDropLine] = useState<{ left: number; top: number; height: number } | null>(null);
  const handle = useRef<HTMLButtonElement>(null);
  const dragging = useRef<{ pos: number; from: number; target: number | null } | null>(null);

  const list = readOnly ? null : selectedList(editor);
  const listPos = list?.pos ?? null;

  useEffect(() => {
    if (listPos === null) return;
    const onMove = (event: PointerEvent) => {
      const current = selectedList(editor);
      const element = event.target instanceof Element ? event.target : null;
      // Tables inside columns have their own chrome.
      if (!current || !element || element.closest("table")) return;
      const column = element.closest(".vd-column");
      const index = column ? columnElements(current.element).indexOf(column as HTMLElement) : -1;
      if (index >= 0) setHovered(index);
    };
    document.addEventListener("pointermove", onMove);
    return () => document.removeEventListener("pointermove", onMove);
  }, [editor, listPos]);

  if (!list) return null;
  const count = list.node.childCount;
  const index = Math.min(hovered, count - 1);
  const listRect = list.element.getBoundingClientRect();
  const columns = columnElements(list.element).map((element) => element.getBoundingClientRect());
  if (columns.length !== count) return null;
  const stored = widthsFor(list.node.attrs.widths, count);
  const full = count >= MAX_COLUMNS;

  const change = (build: (node: PMNode) => { next: PMNode | Fragment; column: number } | null) => () => {
    setMenu(null);
    const current = editor.state.doc.nodeAt(list.pos);
    if (current?.type.name !== "columnList") return;
    const result = build(current);
    if (result) replaceList(editor, list.pos, result.next, result.column);
  };
  const guarded = (node: PMNode | null, column: number) => (node === null ? null : { next: node, column });

  const writeWidths = (widths: number[] | null) => {
    const current = editor.state.doc.nodeAt(list.pos);
    if (current?.type.name !== "columnList") return;
    const next = widths === null ? resetWidths(current) : setWidths(current, widths);
    if (!next) return;
    const tr = editor.state.tr.replaceWith(list.pos, list.pos + current.nodeSize, next).setMeta(UI_EVENT, "column-chrome");
    editor.view.dispatch(tr.setSelection(NodeSelection.create(tr.doc, list.pos)));
  };

  const startResize = (gap: number) => (event: ReactPointerEvent<HTMLDivElement>) => {
    const total = columns.reduce((sum, rect) => sum + rect.width, 0);
    if (total <= 0) return;
    event.preventDefault();
    const start = stored ?? equalWidths(count);
    const startX = event.clientX;
    const previous = list.element.style.gridTemplateColumns;
    let latest = start;
    const root = document.documentElement;
    root.classList.add("vd-column-resizing");
    const finish = () => {
      root.classList.remove("vd-column-resizing");
      setGuide(null);
      document.removeEventListener("pointermove", onMove);
      document.removeEventListener("pointerup", onUp);
      document.removeEventListener("pointercancel", onCancel);
      document.removeEventListener("keydown", onKey, true);
    };
    const onMove = (move: PointerEvent) => {
      latest = resizePairByPixels(start, gap, move.clientX - startX, total);
      list.element.style.gridTemplateColumns = gridTemplate(latest);
      setGuide(move.clientX);
    };
    const onUp = () => {
      finish();
      writeWidths(latest);
    };
    const onCancel = () => {
      finish();
      list.element.style.gridTemplateColumns = previous;
    };
    const onKey = (key: globalThis.KeyboardEvent) => {
      if (key.key !== "Escape") return;
      key.preventDefault();
      key.stopPropagation();
      onCancel();
    };
    document.addEventListener("pointermove", onMove);
    document.addEventListener("pointerup", onUp);
    document.addEventListener("pointercancel", onCancel);
    document.addEventListener("keydown", onKey, true);
    setGuide(event.clientX);
  };

  const keyResize = (gap: number) => (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
    event.preventDefault();
    writeWidths(resizePair(stored ?? equalWidths(count), gap, event.key === "ArrowLeft" ? -KEY_STEP : KEY_STEP));
  };

  const onDragStart = (event: DragEvent<HTMLButtonElement>) => {
    if (count < 2) return event.preventDefault();
    event.dataTransfer.setData(COLUMN_DRAG, "1");
    event.dataTransfer.setData("text/plain", "");
    event.dataTransfer.effectAllowed = "move";
    dragging.current = { pos: list.pos, from: index, target: null };
    setMenu(null);
    const over = (move: globalThis.DragEvent) => {
      const active = dragging.current;
      const current = selectedList(editor);
      const column = move.target instanceof Element ? (move.target.closest(".vd-column") as HTMLElement | null) : null;
      const at = current && column ? columnElements(current.element).indexOf(column) : -1;
      if (!active || !current || current.pos !== active.pos || at < 0 || !column) {
        if (active) active.target = null;
        setDropLine(null);
        return;
      }
      move.preventDefault();
      const rect = column.getBoundingClientRect();
      const right = move.clientX > rect.left + rect.width / 2;
      active.target = right ? at + 1 : at;
      const listBox = current.element.getBoundingClientRect();
      setDropLine({ left: (right ? rect.right : rect.left) - 2, top: listBox.top, height: listBox.height });
    };
    const drop = (done: globalThis.DragEvent) => {
      const active = dragging.current;
      if (!active) return;
      done.preventDefault();
      done.stopPropagation();
      end();
      if (active.target === null) return;
      const to = Math.min(count - 1, Math.max(0, active.target > active.from ? active.target - 1 : active.target));
      change((node) => guarded(moveColumn(node, active.from, to), to))();
    };
    const end = () => {
      dragging.current = null;
      setDropLine(null);
      document.removeEventListener("dragover", over, true);
      document.removeEventListener("drop", drop, true);
      document.removeEventListener("dragend", end, true);
    };
    document.addEventListener("dragover", over, true);
    document.addEventListener("drop", drop, true);
    document.addEventListener("dragend", end, true);
  };

  const column = columns[index]!;
  const last = columns.at(-1)!;
  const handleTop = listRect.top < 34 ? listRect.bottom + 4 : listRect.top - 24;

  return createPortal(
    <div data-column-chrome="">
      <div
        aria-hidden
        className="pointer-events-none fixed z-30 rounded-md border-2 border-primary/50"
        style={{ left: listRect.left - 4, top: listRect.top - 4, width: listRect.width + 8, height: listRect.height + 8 }}
      />
      <button
        ref={handle}
        type="button"
        draggable={count >= 2}
        data-column-handle=""
        aria-label={tr("Ações da coluna {{value1}}", { value1: index + 1 })}
        title={tr("Ações da coluna (arraste para reordenar)")}
        className="fixed z-40 grid h-5 w-7 place-items-center rounded border bg-background text-muted-foreground shadow-sm hover:text-foreground"
        style={{ left: column.left + 2, top: handleTop }}
        onMouseDown={(event) => event.preventDefault()}
        onClick={(event) => setMenu((open) => (open ? null : event.currentTarget.getBoundingClientRect()))}
        onDragStart={onDragStart}
      >
        <GripHorizontalIcon className="size-3.5" />
      </button>
      {!full && (
        <button
          type="button"
          aria-label={tr("Adicionar coluna")}
          title={tr("Adicionar coluna")}
          className="fixed z-40 grid h-8 w-5 place-items-center rounded border bg-background text-muted-foreground shadow-sm hover:text-foreground"
          style={{ left: last.right + 6, top: listRect.top }}
          onMouseDown={(event) => event.preventDefault()}
          onClick={change((node) => guarded(insertColumn(node, index, "after", node.type.schema), index + 1))}
        >
          <PlusIcon className="size-3.5" />
        </button>
      )}
      {columns.slice(0, -1).map((rect, gap) => {
        const next = columns[gap + 1]!;
        const centre = (rect.right + next.left) / 2;
        return (
          <div
            key={gap}
            role="separator"
            aria-orientation="vertical"
            tabIndex={0}
            data-column-separator=""
            aria-label={tr("Redimensionar coluna {{value1}}", { value1: gap + 1 })}
            title={tr("Arraste para redimensionar (setas ajustam)")}
            className="fixed z-40 cursor-col-resize rounded hover:bg-primary/30 focus-visible:bg-primary/30 focus-visible:outline-none"
            style={{ left: centre - 5, top: listRect.top, width: 10, height: listRect.height }}
            onPointerDown={startResize(gap)}
            onKeyDown={keyResize(gap)}
            onDoubleClick={() => writeWidths(null)}
          />
        );
      })}
      {guide !== null && (
        <div
          aria-hidden
          className="pointer-events-none fixed z-50 w-0.5 bg-primary"
          style={{ left: guide - 1, top: listRect.top, height: listRect.height }}
        />
      )}
      {dropLine && <div aria-hidden className="pointer-events-none fixed z-50 w-0.5 bg-primary" style={dropLine} />}
      {menu && (
        <FloatingMenu anchor={menu} label={tr("Ações da coluna")} ignore={handle.current} onClose={() => setMenu(null)}>
          <FloatingMenuItem
            disabled={full}
            onSelect={change((node) => guarded(insertColumn(node, index, "before", node.type.schema), index))}
          >
            {tr("Adicionar coluna à esquerda")}
          </FloatingMenuItem>
          <FloatingMenuItem
            disabled={full}
            onSelect={change((node) => guarded(insertColumn(node, index, "after", node.type.schema), index + 1))}
          >
            {tr("Adicionar coluna à direita")}
          </FloatingMenuItem>
          <FloatingMenuItem disabled={full} onSelect={change((node) => guarded(duplicateColumn(node, index), index + 1))}>
            {tr("Duplicar coluna")}
          </FloatingMenuItem>
          <FloatingMenuItem
            disabled={index === 0}
            onSelect={change((node) => guarded(moveColumn(node, index, index - 1), index - 1))}
          >
            {tr("Mover para esquerda")}
          </FloatingMenuItem>
          <FloatingMenuItem
            disabled={index >= count - 1}
            onSelect={change((node) => guarded(moveColumn(node, index, index + 1), index + 1))}
          >
            {tr("Mover para direita")}
          </FloatingMenuItem>
          <FloatingMenuItem onSelect={change((node) => guarded(setWidths(node, equalWidths(count)), index))}>
            {tr("Larguras iguais")}
          </FloatingMenuItem>
          <FloatingMenuItem
            danger
            onSelect={change((node) => {
              const removed = removeColumn(node, index);
              if (removed === null) return null;
              return "unwrap" in removed
                ? { next: removed.unwrap, column: 0 }
                : { next: removed.list, column: Math.min(index, removed.list.childCount - 1) };
            })}
          >
            {tr("Remover coluna")}
          </FloatingMenuItem>
          <FloatingMenuItem onSelect={change((node) => ({ next: flattenColumns(node), column: 0 }))}>
            {tr("Desfazer layout")}
          </FloatingMenuItem>
        </FloatingMenu>
      )}
    </div>,
    document.body,
  );
}
