import { Fragment, type Node as PMNode, type Schema } from "@tiptap/pm/model";

/* A column list holds one to five columns; its widths are fractions of the row, or null for equal columns. */

export const MAX_COLUMNS = 5;
export const MIN_COLUMN_WIDTH = 0.08;

const round4 = (value: number) => Math.round(value * 10_000) / 10_000;

/** The column count: a whole number from 1 to 5, else 2. */
export function readColumnCount(value: unknown): number {
  const count = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : Number.NaN;
  return Number.isInteger(count) && count >= 1 && count <= MAX_COLUMNS ? count : 2;
}

/** Numbers from an array or comma text, divided by their sum and rounded to four decimals; refused as null. */
export function normaliseWidths(value: unknown): number[] | null {
  let numbers: number[];
  if (Array.isArray(value)) numbers = value.map((item) => (typeof item === "number" ? item : Number.NaN));
  else if (typeof value === "string")
    numbers = value.split(",").map((piece) => (piece.trim() === "" ? Number.NaN : Number(piece.trim())));
  else return null;
  if (numbers.length === 0 || numbers.some((n) => !Number.isFinite(n) || n <= 0)) return null;
  const sum = numbers.reduce((total, n) => total + n, 0);
  if (!Number.isFinite(sum) || sum <= 0) return null;
  return numbers.map((n) => round4(n / sum));
}

/** The widths that apply to a list of `count` columns: normalised and of that length, else equal columns. */
export function widthsFor(value: unknown, count: number): number[] | null {
  const widths = normaliseWidths(value);
  return widths !== null && widths.length === count ? widths : null;
}

export const widthsText = (widths: readonly number[]): string => widths.join(",");
export const gridTemplate = (widths: readonly number[]): string => widths.map((width) => `${width}fr`).join(" ");

/** Moves the border between columns `index` and `index + 1` by `delta` of the row, keeping both above the minimum. */
export function resizePair(widths: readonly number[], index: number, delta: number, minimum = MIN_COLUMN_WIDTH): number[] {
  if (!Number.isInteger(index) || index < 0 || index + 1 >= widths.length || !Number.isFinite(delta)) return [...widths];
  const a = widths[index]!;
  const b = widths[index + 1]!;
  const floor = Math.min(Math.max(minimum, 0.01), (a + b) / 2);
  const clamped = Math.min(Math.max(delta, floor - a), b - floor);
  const next = [...widths];
  next[index] = round4(a + clamped);
  next[index + 1] = round4(b - clamped);
  return next;
}

export function resizePairByPixels(
  widths: readonly number[],
  index: number,
  pixels: number,
  rowWidth: number,
  minimum = MIN_COLUMN_WIDTH,
): number[] {
  return resizePair(widths, index, pixels / Math.max(1, rowWidth), minimum);
}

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
  const next = widths.map((width) => round4((width * n) / (n + 1)));
  next.splice(at, 0, round4(1 / (n + 1)));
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
