import { isCollectionDate } from "../outside";

/*
 * Collection dates are days, written YYYY-MM-DD, without a time or a zone. In the page they are local dates at
 * noon, so that no zone shift moves them to a neighbouring day.
 */

const pad = (value: number, width = 2) => String(value).padStart(width, "0");

/** The local date at 12:00 of the named day, or null when the text names no day. */
export function parseCollectionDate(text: string): Date | null {
  if (!isCollectionDate(text)) return null;
  const [year, month, day] = text.split("-").map(Number) as [number, number, number];
  const date = new Date(year, month - 1, day, 12);
  // Years below 100 would be read as 19xx.
  date.setFullYear(year);
  return date;
}

/** The YYYY-MM-DD text of a local date. */
export function toCollectionDate(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** DD/MM/YYYY of a YYYY-MM-DD text; a text of another form is shown as it is. */
export function formatCollectionDate(text: string): string {
  const parts = text.split("-");
  return parts.length === 3 ? `${parts[2]}/${parts[1]}/${parts[0]}` : text;
}
