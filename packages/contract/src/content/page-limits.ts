/*
 * How much a page's tree may hold where content enters it (a paste, a drop, an import, a peer's change, a stored
 * page), measured on the editor: beyond these a page stops answering for seconds or minutes. The tree is the
 * editor's JSON form ({type, attrs, content, text}); any value is measured without recursion, however deep.
 */

export const PAGE_TREE_LIMITS = {
  /**
   * Nodes (blocks, text runs, leaves) of content pasted or dropped at once. The program's web view draws new
   * blocks several times slower than Chromium: 5,000 pasted paragraphs take it seconds, 10,000 most of a minute.
   */
  nodes: 10_000,
  /** The deepest node below the document (the document itself is at 0). */
  depth: 40,
  /** Characters of text entering at once. */
  textCharacters: 1_000_000,
  /** A cell spans at most this many columns and rows, as browsers bound them. */
  colspan: 1_000,
  rowspan: 65_534,
  /** A table's grid: its columns, and its columns times its rows. */
  tableColumns: 1_000,
  tableCells: 10_000,
} as const;

export type PageTreeExcess = "nodes" | "depth" | "text" | "table";

/** What a person is told when content is refused, with the figures of its placeholders. */
export const PAGE_TREE_EXCESS: Readonly<Record<PageTreeExcess, { text: string; values: readonly number[] }>> = {
  nodes: { text: "O conteúdo tem mais de {{value1}} blocos, o limite de uma página.", values: [PAGE_TREE_LIMITS.nodes] },
  depth: {
    text: "O conteúdo aninha blocos em mais de {{value1}} níveis, o limite de uma página.",
    values: [PAGE_TREE_LIMITS.depth],
  },
  text: {
    text: "O conteúdo tem mais de {{value1}} caracteres de texto, o limite de uma página.",
    values: [PAGE_TREE_LIMITS.textCharacters],
  },
  table: {
    text: "Uma tabela do conteúdo tem mais de {{value1}} colunas ou {{value2}} células, o limite de uma tabela.",
    values: [PAGE_TREE_LIMITS.tableColumns, PAGE_TREE_LIMITS.tableCells],
  },
};

interface TreeNode {
  type?: unknown;
  attrs?: unknown;
  content?: unknown;
  text?: unknown;
}

const isNode = (value: unknown): value is TreeNode => typeof value === "object" && value !== null && !Array.isArray(value);
const childrenOf = (node: TreeNode): readonly unknown[] => (Array.isArray(node.content) ? node.content : []);

/** A cell's span as browsers read it: a whole number from 1 to `max`; anything else is 1. */
export function boundedSpan(value: unknown, max: number): number {
  const span = typeof value === "number" ? Math.trunc(value) : Number.NaN;
  return Number.isFinite(span) && span >= 1 ? Math.min(span, max) : 1;
}

export interface TableGrid {
  columns: number;
  rows: number;
}

/**
 * The grid a table's rows make, cells placed as the editor's table map places them (spans bounded, a cell
 * skipping the columns that cells of earlier rows still cover). Counting stops early once the grid is past the
 * limits, so a hostile table costs no more than a table at the limit.
 */
export function tableGrid(rows: readonly unknown[]): TableGrid {
  const covered: number[] = [];
  let columns = 0;
  for (let row = 0; row < rows.length; row += 1) {
    const entry = rows[row];
    let column = 0;
    for (const cell of isNode(entry) ? childrenOf(entry) : []) {
      const attrs = isNode(cell) && isNode(cell.attrs) ? (cell.attrs as Record<string, unknown>) : {};
      while ((covered[column] ?? 0) > 0) column += 1;
      const colspan = boundedSpan(attrs.colspan, PAGE_TREE_LIMITS.colspan);
      const rowspan = boundedSpan(attrs.rowspan, PAGE_TREE_LIMITS.rowspan);
      if (column + colspan > PAGE_TREE_LIMITS.tableColumns) return { columns: column + colspan, rows: row + 1 };
      for (let at = column; at < column + colspan; at += 1) covered[at] = rowspan;
      column += colspan;
    }
    columns = Math.max(columns, column, covered.length);
    for (let at = 0; at < covered.length; at += 1) if ((covered[at] ?? 0) > 0) covered[at]! -= 1;
    if (Math.max(columns, 1) * (row + 1) > PAGE_TREE_LIMITS.tableCells) return { columns, rows: row + 1 };
  }
  return { columns, rows: rows.length };
}

/** Whether the grid is past a table's limits; an empty row counts as one cell, as it still makes a row. */
export const tableExceeds = (grid: TableGrid): boolean =>
  grid.columns > PAGE_TREE_LIMITS.tableColumns || Math.max(grid.columns, 1) * grid.rows > PAGE_TREE_LIMITS.tableCells;

/**
 * The first limit the tree breaks, or null. `baseDepth` is the depth the tree's root will sit at (content
 * pasted into a list item goes as deep as the item); a root that is a list of nodes (a pasted fragment) counts
 * each of them at that depth. `nodeLimit` stands in for the limit of pasted content where a file format sets its own.
 */
export function pageTreeExcess(root: unknown, options: { baseDepth?: number; nodeLimit?: number } = {}): PageTreeExcess | null {
  const base = options.baseDepth ?? 0;
  const nodeLimit = options.nodeLimit ?? PAGE_TREE_LIMITS.nodes;
  const stack: [unknown, number][] = Array.isArray(root) ? root.map((node): [unknown, number] => [node, base]) : [[root, base]];
  let nodes = 0;
  let text = 0;
  while (stack.length > 0) {
    const [value, depth] = stack.pop()!;
    if (!isNode(value)) continue;
    if (depth > PAGE_TREE_LIMITS.depth) return "depth";
    if (++nodes > nodeLimit) return "nodes";
    if (typeof value.text === "string" && (text += value.text.length) > PAGE_TREE_LIMITS.textCharacters) return "text";
    const children = childrenOf(value);
    if (value.type === "table" && tableExceeds(tableGrid(children))) return "table";
    for (let at = children.length - 1; at >= 0; at -= 1) stack.push([children[at], depth + 1]);
  }
  return null;
}
