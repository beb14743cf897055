import { Fragment, type Node as PMNode } from "@tiptap/pm/model";

/*
 * Table structure for the table chrome: header rows, grid columns, spans, and the row and column moves the
 * menus and drags share. Every change answers a whole new table node (replaced in one transaction) with the
 * index where the moved row or column ended up.
 */

const rowsOf = (table: PMNode): PMNode[] => {
  const rows: PMNode[] = [];
  table.forEach((row) => rows.push(row));
  return rows;
};

const cellsOf = (row: PMNode): PMNode[] => {
  const cells: PMNode[] = [];
  row.forEach((cell) => cells.push(cell));
  return cells;
};

const span = (cell: PMNode, name: "colspan" | "rowspan"): number => {
  const value: unknown = cell.attrs[name];
  return typeof value === "number" && value > 1 ? value : 1;
};

/** The leading rows whose cells are all header cells; a row without cells ends the count. */
export function headerRowCount(table: PMNode): number {
  let count = 0;
  for (const row of rowsOf(table)) {
    const cells = cellsOf(row);
    if (cells.length === 0 || !cells.every((cell) => cell.type.name === "tableHeader")) break;
    count += 1;
  }
  return count;
}

/** The widest row's sum of column spans. */
export const columnCount = (table: PMNode): number =>
  rowsOf(table).reduce(
    (widest, row) =>
      Math.max(
        widest,
        cellsOf(row).reduce((sum, cell) => sum + span(cell, "colspan"), 0),
      ),
    0,
  );

export const hasRowSpan = (table: PMNode): boolean =>
  rowsOf(table).some((row) => cellsOf(row).some((cell) => span(cell, "rowspan") > 1));
export const hasAnySpan = (table: PMNode): boolean =>
  rowsOf(table).some((row) => cellsOf(row).some((cell) => span(cell, "rowspan") > 1 || span(cell, "colspan") > 1));

/** The index among a row's cells of the cell whose column span covers grid column `column`, else null. */
export function cellIndexAt(row: PMNode, column: number): number | null {
  let start = 0;
  const cells = cellsOf(row);
  for (const [index, cell] of cells.entries()) {
    const width = span(cell, "colspan");
    if (column >= start && column < start + width) return index;
    start += width;
  }
  return null;
}

/** Where a row dragged over a cell goes: its row (upper half) or the next, not before the header rows nor past the end. */
export const rowDropTarget = (row: number, lowerHalf: boolean, headers: number, rows: number): number =>
  Math.min(rows, Math.max(headers, lowerHalf ? row + 1 : row));

export interface Moved {
  table: PMNode;
  index: number;
}

/** `target` is an insertion index among the current rows; one after the source counts one less once it is out. */
export function moveRow(table: PMNode, from: number, target: number): Moved | null {
  const rows = rowsOf(table);
  const headers = headerRowCount(table);
  if (from < headers || from >= rows.length || target < 0 || target > rows.length) return null;
  const index = Math.min(rows.length - 1, Math.max(headers, target > from ? target - 1 : target));
  if (index === from) return null;
  const [row] = rows.splice(from, 1);
  rows.splice(index, 0, row!);
  return { table: table.copy(Fragment.fromArray(rows)), index };
}

/** A copy of the row right after it. */
export function duplicateRow(table: PMNode, index: number): Moved | null {
  const rows = rowsOf(table);
  if (index < 0 || index >= rows.length) return null;
  rows.splice(index + 1, 0, rows[index]!.copy(rows[index]!.content));
  return { table: table.copy(Fragment.fromArray(rows)), index: index + 1 };
}

/** Columns move only in a plain grid: no span, more than one column, every row with exactly that many cells. */
function plainGrid(table: PMNode): PMNode[][] | null {
  const count = columnCount(table);
  if (hasAnySpan(table) || count < 2) return null;
  const grid = rowsOf(table).map(cellsOf);
  return grid.every((cells) => cells.length === count) ? grid : null;
}

const withGrid = (table: PMNode, grid: PMNode[][]): PMNode => {
  const rows = rowsOf(table);
  return table.copy(Fragment.fromArray(rows.map((row, at) => row.copy(Fragment.fromArray(grid[at]!)))));
};

export function moveColumn(table: PMNode, from: number, target: number): Moved | null {
  const grid = plainGrid(table);
  if (grid === null) return null;
  const count = grid[0]!.length;
  if (from < 0 || from >= count || target < 0 || target > count) return null;
  const index = Math.min(count - 1, Math.max(0, target > from ? target - 1 : target));
  if (index === from) return null;
  for (const cells of grid) {
    const [cell] = cells.splice(from, 1);
    cells.splice(index, 0, cell!);
  }
  return { table: withGrid(table, grid), index };
}

/** A copy of each row's cell right after it. */
export function duplicateColumn(table: PMNode, index: number): Moved | null {
  const grid = plainGrid(table);
  if (grid === null || index < 0 || index >= grid[0]!.length) return null;
  for (const cells of grid) cells.splice(index + 1, 0, cells[index]!.copy(cells[index]!.content));
  return { table: withGrid(table, grid), index: index + 1 };
}

/** The menu's moves as insertion targets: up is the row before, down is two further. */
export const menuRowTarget = (row: number, direction: "up" | "down"): number => (direction === "up" ? row - 1 : row + 2);
export const menuColumnTarget = (column: number, direction: "left" | "right"): number =>
  direction === "left" ? column - 1 : column + 2;
