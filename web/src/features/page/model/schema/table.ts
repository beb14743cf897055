import { Table, TableCell, TableHeader, TableRow } from "@tiptap/extension-table";
import { boundedSpan, PAGE_TREE_LIMITS } from "../../outside";
import { CELL_BACKGROUNDS, type CellBackground } from "../tables";
import { safeColwidth } from "../safe";

const BACKGROUND_TOKENS: readonly string[] = CELL_BACKGROUNDS.map((entry) => entry.token);

/** One of the eight cell-background tokens, else none. */
export function readCellBackground(value: unknown): CellBackground | null {
  return typeof value === "string" && BACKGROUND_TOKENS.includes(value) ? (value as CellBackground) : null;
}

function parseColwidth(element: HTMLElement): number[] | null {
  const text = element.getAttribute("colwidth");
  if (text) return safeColwidth(text.split(",").map((piece) => Number(piece.trim())));
  // Without its own widths a cell takes the width of the matching column of the table's colgroup. The colgroup
  // is one of the table's own children: searching the whole table for it, cell by cell, is quadratic.
  const row = element.parentElement;
  const table = element.closest("table");
  if (!row || !table) return null;
  const colgroup = Array.from(table.children).find((child) => child.tagName === "COLGROUP");
  if (colgroup === undefined) return null;
  const width = colgroup.children[Array.from(row.children).indexOf(element)]?.getAttribute("width");
  return width ? safeColwidth([Number.parseInt(width, 10)]) : null;
}

/** A span as browsers read it: a whole number up to the limit, else 1. */
const spanAttribute = (name: "colspan" | "rowspan", max: number) => ({
  default: 1,
  parseHTML: (element: HTMLElement) => boundedSpan(Number.parseInt(element.getAttribute(name) ?? "1", 10), max),
});

const cellAttributes = {
  colspan: spanAttribute("colspan", PAGE_TREE_LIMITS.colspan),
  rowspan: spanAttribute("rowspan", PAGE_TREE_LIMITS.rowspan),
  colwidth: {
    default: null,
    parseHTML: parseColwidth,
    renderHTML: (attributes: Record<string, unknown>) => {
      const widths = safeColwidth(attributes.colwidth);
      return widths === null ? {} : { colwidth: widths.join(",") };
    },
  },
  background: {
    default: null,
    parseHTML: (element: HTMLElement) => readCellBackground(element.getAttribute("data-bg")),
    renderHTML: (attributes: Record<string, unknown>) => {
      const token = readCellBackground(attributes.background);
      return token === null ? {} : { "data-bg": token };
    },
  },
};

export const PageTableCell = TableCell.extend({
  addAttributes() {
    return { ...this.parent?.(), ...cellAttributes };
  },
});

export const PageTableHeader = TableHeader.extend({
  addAttributes() {
    return { ...this.parent?.(), ...cellAttributes };
  },
});

export const PageTable = Table.configure({
  resizable: true,
  handleWidth: 10,
  lastColumnResizable: true,
  allowTableNodeSelection: true,
  renderWrapper: true,
  cellMinWidth: 80,
});

export { TableRow as PageTableRow };
