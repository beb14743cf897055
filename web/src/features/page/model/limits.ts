import type { JSONContent } from "@tiptap/core";
import { DOMParser as PMDOMParser, type Node as PMNode, type ResolvedPos, type Slice } from "@tiptap/pm/model";
import { boundedSpan, PAGE_TREE_LIMITS, pageTreeExcess, type PageTreeExcess } from "../outside";
import { pageSchema } from "./schema";

/*
 * Page content within the limits of the page tree. Content a person brings (a paste, a drop, an import) is
 * refused whole when it breaks one; content that arrives already made (a stored page, a peer's change, a
 * restored version) is fitted instead, so the page opens and stays usable: spans bounded, a table cut to its
 * limits, and a branch nested too deep replaced by a paragraph of its text.
 */

/** The limit content entering at `$at` breaks, or null; a slice's open side merges with the nodes around it. */
export function sliceExcess(slice: Slice, $at: ResolvedPos): PageTreeExcess | null {
  return pageTreeExcess(slice.content.toJSON() ?? [], { baseDepth: Math.max(1, $at.depth - slice.openStart + 1) });
}

type Tree = JSONContent;
const CELL_TYPES = new Set(["tableCell", "tableHeader"]);

/** The cell with its spans bounded, its column widths as many as it spans; the same object when nothing changed. */
function fitCell(cell: Tree): Tree {
  const attrs = cell.attrs ?? {};
  const colspan = boundedSpan(attrs.colspan, PAGE_TREE_LIMITS.colspan);
  const rowspan = boundedSpan(attrs.rowspan, PAGE_TREE_LIMITS.rowspan);
  const widths =
    Array.isArray(attrs.colwidth) && attrs.colwidth.length > colspan ? attrs.colwidth.slice(0, colspan) : attrs.colwidth;
  if (colspan === (attrs.colspan ?? 1) && rowspan === (attrs.rowspan ?? 1) && widths === attrs.colwidth) return cell;
  return { ...cell, attrs: { ...attrs, colspan, rowspan, ...(widths === undefined ? {} : { colwidth: widths }) } };
}

/**
 * The table's rows cut to its limits: each row's cells up to the column limit, and rows while the grid stays
 * within the cell limit, a cell spanning past the last row kept cut at it. Placement follows the grid measure.
 */
function fitRows(rows: readonly Tree[]): Tree[] {
  const covered: number[] = [];
  const kept: Tree[] = [];
  let columns = 0;
  for (const row of rows) {
    const cells: Tree[] = [];
    let column = 0;
    for (const cell of row.content ?? []) {
      while ((covered[column] ?? 0) > 0) column += 1;
      const colspan = boundedSpan(cell.attrs?.colspan, PAGE_TREE_LIMITS.colspan);
      if (column + colspan > PAGE_TREE_LIMITS.tableColumns) break;
      const rowspan = boundedSpan(cell.attrs?.rowspan, PAGE_TREE_LIMITS.rowspan);
      for (let at = column; at < column + colspan; at += 1) covered[at] = rowspan;
      column += colspan;
      cells.push(cell);
    }
    const width = Math.max(columns, column, covered.length, 1);
    if (kept.length > 0 && width * (kept.length + 1) > PAGE_TREE_LIMITS.tableCells) break;
    columns = width;
    kept.push(cells.length === (row.content ?? []).length ? row : { ...row, content: cells });
    for (let at = 0; at < covered.length; at += 1) if ((covered[at] ?? 0) > 0) covered[at]! -= 1;
  }
  // Cells reaching below the cut would make the table map mend the table cell by cell.
  const fitted = kept.map((row, index) => {
    const left = kept.length - index;
    const content = (row.content ?? []).map((cell) =>
      boundedSpan(cell.attrs?.rowspan, PAGE_TREE_LIMITS.rowspan) > left
        ? { ...cell, attrs: { ...cell.attrs, rowspan: left } }
        : cell,
    );
    return content.some((cell, at) => cell !== row.content![at]) ? { ...row, content } : row;
  });
  return fitted.length === rows.length && fitted.every((row, at) => row === rows[at]) ? (rows as Tree[]) : fitted;
}

/** The text of a branch, blocks joined by a blank, read without recursion. */
function branchText(branch: Tree): string {
  const parts: string[] = [];
  const stack: unknown[] = [branch];
  while (stack.length > 0) {
    const node = stack.pop() as Tree | undefined;
    if (typeof node !== "object" || node === null) continue;
    if (typeof node.text === "string") parts.push(node.text);
    else if (node.type !== undefined && parts.length > 0 && parts.at(-1) !== " ") parts.push(" ");
    const children = Array.isArray(node.content) ? node.content : [];
    for (let at = children.length - 1; at >= 0; at -= 1) stack.push(children[at]);
  }
  return parts.join("").replace(/\s+/g, " ").trim();
}

function textParagraph(branch: Tree): Tree {
  const text = branchText(branch);
  return { type: "paragraph", ...(text === "" ? {} : { content: [{ type: "text", text }] }) };
}

const isBlock = (type: unknown): boolean => typeof type === "string" && pageSchema().nodes[type]?.isInGroup("block") === true;

interface Fit {
  node: Tree;
  /** False when something below still sits deeper than the limit. */
  fits: boolean;
}

function fitNode(node: Tree, depth: number): Fit {
  const own = CELL_TYPES.has(node.type ?? "") ? fitCell(node) : node;
  const children = Array.isArray(own.content) ? own.content : [];
  if (children.length === 0) return { node: own, fits: true };
  if (depth >= PAGE_TREE_LIMITS.depth) return { node: own, fits: false };
  let content: Tree[] | null = null;
  const rows = own.type === "table" ? fitRows(children) : children;
  if (rows !== children) content = rows;
  for (let at = 0; at < rows.length; at += 1) {
    const child = rows[at]!;
    const fitted = fitNode(child, depth + 1);
    let next = fitted.node;
    if (!fitted.fits) {
      // The deepest block that can become a paragraph with its text inside the limit takes the branch's place.
      if (!isBlock(child.type) || depth + 1 > PAGE_TREE_LIMITS.depth - 1) return { node: own, fits: false };
      next = textParagraph(child);
    }
    if (next !== child) {
      content ??= [...rows];
      content[at] = next;
    }
  }
  return { node: content === null ? own : { ...own, content }, fits: true };
}

/** The tree within the structural limits; `fitted` says whether anything was cut (else the very same tree). */
export function fitPageTree(tree: Tree): { tree: Tree; fitted: boolean } {
  const result = fitNode(tree, 0);
  const fitted = result.fits ? result.node : { ...tree, content: [{ type: "paragraph" }] };
  return { tree: fitted, fitted: fitted !== tree };
}

/** A top-level block within the limits, as a node of the same schema; null when it already is. */
export function fitBlock(block: PMNode): PMNode | null {
  const { tree, fitted } = fitPageTree({ type: "doc", content: [block.toJSON() as Tree] });
  return fitted ? block.type.schema.nodeFromJSON(tree.content![0]!) : null;
}

/** The page's stored HTML as the editor's tree, read with the page's own schema. */
export function htmlTree(html: string): Tree {
  const body = new window.DOMParser().parseFromString(`<body>${html}</body>`, "text/html").body;
  return PMDOMParser.fromSchema(pageSchema()).parse(body).toJSON() as Tree;
}

/** Content for a new editor within the limits: stored HTML is read into its tree first (the editor takes the tree). */
export function fitPageContent(content: Tree | string): { content: Tree; fitted: boolean } {
  const { tree, fitted } = fitPageTree(typeof content === "string" ? htmlTree(content) : content);
  return { content: tree, fitted };
}
