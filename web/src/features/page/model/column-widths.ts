/* A column list holds one to five columns; its widths are fractions of the row, or null for equal columns.
 * The numbers alone, without the editor's model: the page's HTML export reads them too. */

export const MAX_COLUMNS = 5;
export const MIN_COLUMN_WIDTH = 0.08;

export const roundWidth = (value: number) => Math.round(value * 10_000) / 10_000;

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
  return numbers.map((n) => roundWidth(n / sum));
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
  next[index] = roundWidth(a + clamped);
  next[index + 1] = roundWidth(b - clamped);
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
