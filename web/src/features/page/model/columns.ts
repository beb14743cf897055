import { Fragment, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import { MAX_COLUMNS, normaliseWidths, roundWidth, widthsFor, widthsText } from "./column-widths";

/* The column list's edits on the editor's nodes: insert, duplicate, remove, move and size its columns. */

function columnsOf(list: PMNode): PMNode[] {
  const columns: PMNode[] = [];
  list.forEach((child) => columns.push(child));
  return columns;
}

function listWith(list: PMNode, columns: readonly PMNode[], widths: number[] | null): PMNode {
  return list.type.create(
    { ...list.attrs, cols: columns.length, widths: widths === null ? null : widthsText(widths) },
    Fragment.fromArray([...columns]),
    list.marks,
  );
}

const currentWidths = (list: PMNode) => widthsFor(list.attrs.widths, list.childCount);

/** Scales the others by n/(n+1) and gives the newcomer 1/(n+1). */
function widthsWithNew(widths: number[] | null, at: number): number[] | null {
  if (widths === null) return null;
  const n = widths.length;
  const next = widths.map((width) => roundWidth((width * n) / (n + 1)));
  next.splice(at, 0, roundWidth(1 / (n + 1)));
  return next;
}

export function insertColumn(
  list: PMNode,
  index: number,
  side: "before" | "after",
  schema: Schema,
  copy?: PMNode,
): PMNode | null {
  const columns = columnsOf(list);
  if (index < 0 || index >= columns.length || columns.length >= MAX_COLUMNS) return null;
  const at = side === "before" ? index : index + 1;
  const column = copy ?? schema.nodes.column!.create(null, schema.nodes.paragraph!.create());
  columns.splice(at, 0, column);
  return listWith(list, columns, widthsWithNew(currentWidths(list), at));
}

export function duplicateColumn(list: PMNode, index: number): PMNode | null {
  if (index < 0 || index >= list.childCount) return null;
  const original = list.child(index);
  return insertColumn(
    list,
    index,
    "after",
    list.type.schema,
    original.type.create({ ...original.attrs, blockId: null }, original.content),
  );
}

export type RemovedColumn = { list: PMNode } | { unwrap: Fragment };

/** Removing the only column gives back its content to put in the list's place. */
export function removeColumn(list: PMNode, index: number): RemovedColumn | null {
  const columns = columnsOf(list);
  if (index < 0 || index >= columns.length) return null;
  if (columns.length === 1) return { unwrap: columns[0]!.content };
  const widths = currentWidths(list);
  columns.splice(index, 1);
  const rest = widths === null ? null : normaliseWidths(widths.filter((_, at) => at !== index));
  return { list: listWith(list, columns, rest) };
}

export function moveColumn(list: PMNode, from: number, to: number): PMNode | null {
  const columns = columnsOf(list);
  if (from < 0 || from >= columns.length || to < 0 || to >= columns.length) return null;
  const widths = currentWidths(list);
  const [moved] = columns.splice(from, 1);
  columns.splice(to, 0, moved!);
  if (widths === null) return listWith(list, columns, null);
  const [width] = widths.splice(from, 1);
  widths.splice(to, 0, width!);
  return listWith(list, columns, widths);
}

export function setWidths(list: PMNode, widths: readonly number[]): PMNode | null {
  const normalised = normaliseWidths([...widths]);
  if (normalised === null || normalised.length !== list.childCount) return null;
  return listWith(list, columnsOf(list), normalised);
}

export const resetWidths = (list: PMNode): PMNode => listWith(list, columnsOf(list), null);

/** Every column's children in order, to put in the list's place. */
export function flattenColumns(list: PMNode): Fragment {
  let content = Fragment.empty;
  list.forEach((column) => (content = content.append(column.content)));
  return content;
}
