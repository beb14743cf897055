import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { cellIndexAt } from "./moves";

/* Between the table's DOM and its document positions. */

export interface TableAt {
  pos: number;
  node: PMNode;
  element: HTMLTableElement;
}

export interface CellAt {
  table: TableAt;
  row: number;
  /** In grid columns: a cell spanning two columns starts at its first. */
  column: number;
  cellElement: HTMLTableCellElement;
  rowElement: HTMLTableRowElement;
}

/** The table of the editor around a DOM cell, with the cell's row and grid column. */
export function cellFromElement(editor: Editor, cellElement: HTMLTableCellElement): CellAt | null {
  const element = cellElement.closest("table");
  const rowElement = cellElement.closest("tr");
  if (!element || !rowElement || !editor.view.dom.contains(element)) return null;
  let inside: number;
  try {
    inside = editor.view.posAtDOM(cellElement, 0);
  } catch {
    return null;
  }
  const $pos = editor.state.doc.resolve(inside);
  for (let depth = $pos.depth; depth > 0; depth -= 1) {
    const node = $pos.node(depth);
    if (node.type.name !== "table") continue;
    const row = $pos.index(depth);
    const cellIndex = $pos.index(depth + 1);
    let column = 0;
    node.child(row).forEach((cell, _, at) => {
      if (at < cellIndex) column += typeof cell.attrs.colspan === "number" ? cell.attrs.colspan : 1;
    });
    return { table: { pos: $pos.before(depth), node, element }, row, column, cellElement, rowElement };
  }
  return null;
}

/** The table around the selection (or the selected table), else null. */
export function selectedTable(editor: Editor): { pos: number; node: PMNode } | null {
  const { selection } = editor.state;
  const selected = (selection as { node?: PMNode }).node;
  if (selected?.type.name === "table") return { pos: selection.from, node: selected };
  const { $from } = selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    if ($from.node(depth).type.name === "table") return { pos: $from.before(depth), node: $from.node(depth) };
  }
  return null;
}

export function tableElementAt(editor: Editor, pos: number): HTMLTableElement | null {
  const dom = editor.view.nodeDOM(pos);
  if (dom instanceof HTMLTableElement) return dom;
  return dom instanceof HTMLElement ? dom.querySelector("table") : null;
}

/** The position of the cell at a row and grid column of the table at `tablePos`, else null. */
export function cellPosition(table: PMNode, tablePos: number, row: number, column: number): number | null {
  if (row < 0 || row >= table.childCount) return null;
  const rowNode = table.child(row);
  const index = cellIndexAt(rowNode, column);
  if (index === null) return null;
  let pos = tablePos + 1;
  for (let at = 0; at < row; at += 1) pos += table.child(at).nodeSize;
  pos += 1;
  for (let at = 0; at < index; at += 1) pos += rowNode.child(at).nodeSize;
  return pos;
}
