import type { Locale } from "@vindra/i18n";
import { translateText } from "./translate";

export type DateInput = Date | string | number;

function toDate(value: DateInput): Date | undefined {
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

/** What `kept` holds under `key`, made by `make` the first time it is asked for. */
function keptIn<K, V>(kept: Map<K, V>, key: K, make: () => V): V {
  let value = kept.get(key);
  if (value === undefined) {
    value = make();
    kept.set(key, value);
  }
  return value;
}

const dateFormats = new Map<string, Intl.DateTimeFormat>();

// Made once per language and options: making one costs far more than using it (10–30 ms in WebKitGTK for a
// page's first, which loads the language's calendar data; 1–3 ms for each later one), and lists format a date
// per row.
const dateFormat = (locale: Locale, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat =>
  keptIn(dateFormats, `${locale} ${JSON.stringify(options)}`, () => new Intl.DateTimeFormat(locale, options));

export function formatDate(locale: Locale, value: DateInput, options?: Intl.DateTimeFormatOptions): string {
  const date = toDate(value);
  if (!date) return "";
  return dateFormat(locale, options ?? { day: "2-digit", month: "short", year: "numeric" }).format(date);
}

export function formatDateTime(locale: Locale, value: DateInput, options?: Intl.DateTimeFormatOptions): string {
  const date = toDate(value);
  if (!date) return "";
  return dateFormat(locale, options ?? { day: "2-digit", month: "short", hour: "2-digit", minute: "2-digit" }).format(date);
}

/** "agora mesmo" under 45 s, then minutes, hours and days, and the short date from a week on. */
export function formatRelativeTime(locale: Locale, value: DateInput, now: DateInput = Date.now()): string {
  const date = toDate(value);
  const present = toDate(now);
  if (!date || !present) return "";
  const delta = date.getTime() - present.getTime();
  // Math.round takes halves up (1.5 → 2, −1.5 → −1), as the thresholds expect.
  const seconds = Math.round(Math.abs(delta) / 1_000);
  if (seconds < 45) return translateText(locale, "agora mesmo");
  const relative = new Intl.RelativeTimeFormat(locale, { numeric: "auto" });
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return relative.format(Math.round(delta / 60_000), "minute");
  const hours = Math.round(minutes / 60);
  if (hours < 24) return relative.format(Math.round(delta / 3_600_000), "hour");
  if (Math.round(hours / 24) < 7) return relative.format(Math.round(delta / 86_400_000), "day");
  return dateFormat(locale, { day: "2-digit", month: "short" }).format(date);
}

const numberFormats = new Map<Locale, Intl.NumberFormat>();

export function formatNumber(locale: Locale, value: number, options?: Intl.NumberFormatOptions): string {
  if (options !== undefined) return new Intl.NumberFormat(locale, options).format(value);
  // Counts shown as the user types are formatted at every key: the plain format is made once per language.
  return keptIn(numberFormats, locale, () => new Intl.NumberFormat(locale)).format(value);
}

const BYTE_UNITS = ["B", "KB", "MB", "GB", "TB"] as const;

export function formatBytes(locale: Locale, size: unknown): string {
  if (typeof size !== "number" || !Number.isFinite(size) || size <= 0) return "0 B";
  let value = size;
  let unit = 0;
  while (value >= 1_024 && unit < BYTE_UNITS.length - 1) {
    value /= 1_024;
    unit += 1;
  }
  const digits = unit === 0 ? 0 : 1;
  return `${formatNumber(locale, value, { maximumFractionDigits: digits })} ${BYTE_UNITS[unit]}`;
}

const collators = new Map<Locale, Intl.Collator>();

/** Orders texts for the language, ignoring case and accents. */
export function compareStrings(locale: Locale, left: string, right: string): number {
  return keptIn(collators, locale, () => new Intl.Collator(locale, { sensitivity: "base" })).compare(left, right);
}

/** The form search filters compare: accents dropped, lower case. */
export function normalizeSearch(locale: Locale, text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLocaleLowerCase(locale);
}

/** The first character of each of the first two words, upper-cased; "?" when there is none. */
export function initials(name: string, locale: string): string {
  const letters = name
    .trim()
    .split(/\s+/)
    .filter((word) => word !== "")
    .slice(0, 2)
    .map((word) => Array.from(word)[0]?.toLocaleUpperCase(locale) ?? "")
    .join("");
  return letters === "" ? "?" : letters;
}
