import { isCollectionDate, type CollectionRecord } from "../outside";

/*
 * The month calendar works on calendar days, never on instants: every day is built and named in UTC, so the
 * reader's zone cannot move a weekday or a date (west of Greenwich, a local midnight is the previous UTC day).
 */

export interface CalendarCell {
  /** The day at 00:00 UTC. */
  date: Date;
  /** Its YYYY-MM-DD text. */
  value: string;
  inMonth: boolean;
  records: CollectionRecord[];
}

export interface CalendarMonth {
  year: number;
  /** 0 for January. */
  month: number;
}

const DAY_MS = 86_400_000;
const pad = (value: number, width = 2) => String(value).padStart(width, "0");

/** The YYYY-MM-DD text of a day held at 00:00 UTC. */
export function utcDateText(date: Date): string {
  return `${pad(date.getUTCFullYear(), 4)}-${pad(date.getUTCMonth() + 1)}-${pad(date.getUTCDate())}`;
}

function utcDay(year: number, month: number, day: number): Date {
  const date = new Date(Date.UTC(2000, month, day));
  // Years below 100 would be read as 19xx.
  date.setUTCFullYear(year, month, day);
  return date;
}

/** The month after (or, with -1, before) the given one. */
export function shiftMonth({ year, month }: CalendarMonth, by: number): CalendarMonth {
  const total = year * 12 + month + by;
  return { year: Math.floor(total / 12), month: ((total % 12) + 12) % 12 };
}

/** The reader's today, as the calendar day their clock shows. */
export function todayText(now: Date = new Date()): string {
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/**
 * The month's grid, Monday first: six weeks from the Monday on or before the 1st, cut to five when the sixth
 * holds no day of the month. Each record with a valid date in the field goes to the cell of that exact day.
 */
export function calendarCells(
  { year, month }: CalendarMonth,
  records: readonly CollectionRecord[],
  dateFieldId: string,
): CalendarCell[] {
  const first = utcDay(year, month, 1);
  const start = new Date(first.getTime() - ((first.getUTCDay() + 6) % 7) * DAY_MS);
  const cells: CalendarCell[] = [];
  for (let index = 0; index < 42; index += 1) {
    const date = new Date(start.getTime() + index * DAY_MS);
    cells.push({ date, value: utcDateText(date), inMonth: date.getUTCMonth() === month, records: [] });
  }
  const shown = cells.slice(35).some((cell) => cell.inMonth) ? cells : cells.slice(0, 35);
  const byValue = new Map(shown.map((cell) => [cell.value, cell]));
  for (const record of records) {
    const value = record.properties[dateFieldId]?.value;
    if (typeof value === "string" && isCollectionDate(value)) byValue.get(value)?.records.push(record);
  }
  return shown;
}

/** Monday 2026-01-05 to Sunday 2026-01-11, in UTC. */
const WEEK = Array.from({ length: 7 }, (_, index) => new Date(Date.UTC(2026, 0, 5 + index)));

/** The seven short weekday names of the locale, Monday first. */
export function weekdayNames(locale: string): string[] {
  const format = new Intl.DateTimeFormat(locale, { weekday: "short", timeZone: "UTC" });
  return WEEK.map((day) => format.format(day));
}

/** "Fevereiro de 2027": the long month name and the year, its first letter upper-cased in the locale. */
export function monthCaption(locale: string, { year, month }: CalendarMonth): string {
  const text = new Intl.DateTimeFormat(locale, { month: "long", year: "numeric", timeZone: "UTC" }).format(
    utcDay(year, month, 1),
  );
  return text.charAt(0).toLocaleUpperCase(locale) + text.slice(1);
}

/** Records shown in a day before "+N neste dia". */
export const CALENDAR_DAY_RECORDS = 3;
