import type { Rect } from "../scene/types.ts";

export interface SpatialGridOptions {
  /** Side of a square cell in board units; default 512. */
  cellSize?: number;
  /** An element touching more cells than this sits in the oversize set; default 64. */
  maxCellsPerElement?: number;
}

export interface SpatialGrid {
  readonly size: number;
  set(id: string, box: Rect): void;
  delete(id: string): void;
  clear(): void;
  /** Ids whose boxes overlap the rectangle widened by the margin; touching edges do not count. */
  query(rect: Rect, margin?: number): string[];
}

interface Entry {
  readonly id: string;
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
  /** The cells holding the entry; null while it sits in the oversize set. */
  cells: Cell[] | null;
  /** The query that last answered the entry, so a query answers each id once. */
  stamp: number;
}

interface Cell {
  readonly column: number;
  readonly row: number;
  readonly entries: Set<Entry>;
}

function atLeastOne(value: number | undefined, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(1, value) : fallback;
}

/** A uniform grid of square cells over board coordinates, for box queries such as the viewport. */
export function createSpatialGrid(options: SpatialGridOptions = {}): SpatialGrid {
  const cellSize = atLeastOne(options.cellSize, 512);
  const maxCells = atLeastOne(options.maxCellsPerElement, 64);
  const entries = new Map<string, Entry>();
  // Cells by column, then by row: numeric keys, and a column's rows found in one lookup.
  const columns = new Map<number, Map<number, Cell>>();
  let cellCount = 0;
  const oversize = new Set<Entry>();
  let queryStamp = 0;

  function unlink(entry: Entry): void {
    if (entry.cells === null) {
      oversize.delete(entry);
      return;
    }
    for (const cell of entry.cells) {
      cell.entries.delete(entry);
      if (cell.entries.size > 0) continue;
      const rows = columns.get(cell.column);
      rows?.delete(cell.row);
      if (rows?.size === 0) columns.delete(cell.column);
      cellCount -= 1;
    }
  }

  function remove(id: string): void {
    const entry = entries.get(id);
    if (!entry) return;
    unlink(entry);
    entries.delete(id);
  }

  function set(id: string, box: Rect): void {
    const { x, y, width, height } = box;
    if (![x, y, width, height].every(Number.isFinite)) {
      remove(id);
      return;
    }
    const minX = Math.min(x, x + width);
    const maxX = Math.max(x, x + width);
    const minY = Math.min(y, y + height);
    const maxY = Math.max(y, y + height);
    const previous = entries.get(id);
    if (previous && previous.minX === minX && previous.minY === minY && previous.maxX === maxX && previous.maxY === maxY) {
      return;
    }
    if (previous) unlink(previous);
    const entry: Entry = previous ?? { id, minX, minY, maxX, maxY, cells: null, stamp: 0 };
    entry.minX = minX;
    entry.minY = minY;
    entry.maxX = maxX;
    entry.maxY = maxY;
    entries.set(id, entry);

    const c0 = Math.floor(minX / cellSize);
    const c1 = Math.floor(maxX / cellSize);
    const r0 = Math.floor(minY / cellSize);
    const r1 = Math.floor(maxY / cellSize);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > maxCells) {
      entry.cells = null;
      oversize.add(entry);
      return;
    }
    const held: Cell[] = [];
    for (let column = c0; column <= c1; column++) {
      let rows = columns.get(column);
      if (!rows) columns.set(column, (rows = new Map()));
      for (let row = r0; row <= r1; row++) {
        let cell = rows.get(row);
        if (!cell) {
          cell = { column, row, entries: new Set() };
          rows.set(row, cell);
          cellCount += 1;
        }
        cell.entries.add(entry);
        held.push(cell);
      }
    }
    entry.cells = held;
  }

  function query(rect: Rect, margin = 0): string[] {
    const m = Number.isFinite(margin) ? margin : NaN;
    const x0 = Math.min(rect.x, rect.x + rect.width) - m;
    const x1 = Math.max(rect.x, rect.x + rect.width) + m;
    const y0 = Math.min(rect.y, rect.y + rect.height) - m;
    const y1 = Math.max(rect.y, rect.y + rect.height) + m;
    if (![x0, x1, y0, y1].every(Number.isFinite)) return [];

    const stamp = ++queryStamp;
    const found: string[] = [];
    const consider = (entry: Entry) => {
      if (entry.stamp === stamp) return;
      entry.stamp = stamp;
      if (entry.minX < x1 && entry.maxX > x0 && entry.minY < y1 && entry.maxY > y0) found.push(entry.id);
    };
    for (const entry of oversize) consider(entry);

    const c0 = Math.floor(x0 / cellSize);
    const c1 = Math.floor(x1 / cellSize);
    const r0 = Math.floor(y0 / cellSize);
    const r1 = Math.floor(y1 / cellSize);
    const covered = (c1 - c0 + 1) * (r1 - r0 + 1);
    if (covered > cellCount) {
      // A huge area (a zoomed-out view, a select-all box): walk the occupied cells instead of every covered one.
      for (const [column, rows] of columns) {
        if (column < c0 || column > c1) continue;
        for (const cell of rows.values()) {
          if (cell.row >= r0 && cell.row <= r1) for (const entry of cell.entries) consider(entry);
        }
      }
      return found;
    }
    for (let column = c0; column <= c1; column++) {
      const rows = columns.get(column);
      if (!rows) continue;
      for (let row = r0; row <= r1; row++) {
        const cell = rows.get(row);
        if (cell) for (const entry of cell.entries) consider(entry);
      }
    }
    return found;
  }

  return {
    get size() {
      return entries.size;
    },
    set,
    delete: remove,
    clear() {
      entries.clear();
      columns.clear();
      cellCount = 0;
      oversize.clear();
    },
    query,
  };
}
