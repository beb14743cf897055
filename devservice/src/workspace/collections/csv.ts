import { isCollectionDate, parseCollectionNumber, type CollectionCellValue } from "../contract.js";
import type { StoredCollectionField } from "../store.js";
import type { CellValue } from "./computed.js";
import { folded } from "./listing.js";

/*
 * The CSV form of a collection (RFC 4180): comma-separated, fields with a comma, quote or line break in double
 * quotes (quotes doubled), lines ended by CRLF, UTF-8 with a byte-order mark so spreadsheets read the accents.
 * The first line names the columns: "Título", then the fields by label. Import reads the same form (a semicolon
 * also separates when the first line has no comma), matching columns to the active fields by label.
 *
 * A spreadsheet runs a cell that begins with =, +, -, @, a tab or a carriage return as a formula, so an
 * exported text cell beginning so is written after an apostrophe (numbers are left alone: they run nothing),
 * and import takes that apostrophe off again. A text that itself begins with apostrophes before such a
 * character gets one more, so a file goes out and back unchanged.
 */

export const TITLE_COLUMN = "Título";
const TITLE_NAMES = new Set(["titulo", "title", "titulo do registro"]);
const BOM = "\uFEFF";

export class CsvFormatError extends Error {}

/**
 * The rows of a CSV text; a final line break ends the last row, it does not start one. A quote left open to
 * the end would swallow every row after it, so it is refused.
 */
export function parseCsv(text: string): string[][] {
  const source = text.startsWith(BOM) ? text.slice(1) : text;
  const firstLine = source.slice(0, source.search(/\r?\n|$/));
  const separator = !firstLine.includes(",") && firstLine.includes(";") ? ";" : ",";
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let quoted = false;
  for (let at = 0; at < source.length; at += 1) {
    const char = source[at];
    if (quoted) {
      if (char === '"' && source[at + 1] === '"') {
        cell += '"';
        at += 1;
      } else if (char === '"') quoted = false;
      else cell += char;
    } else if (char === '"' && cell === "") quoted = true;
    else if (char === separator) {
      row.push(cell);
      cell = "";
    } else if (char === "\n" || char === "\r") {
      if (char === "\r" && source[at + 1] === "\n") at += 1;
      row.push(cell);
      rows.push(row);
      row = [];
      cell = "";
    } else cell += char;
  }
  if (quoted) throw new CsvFormatError("O arquivo tem aspas abertas sem fechamento.");
  if (cell !== "" || row.length > 0) rows.push([...row, cell]);
  return rows;
}

const FORMULA_START = /^[=+\-@\t\r]/;

/** Whether a text, after any apostrophes it begins with, begins as a formula. */
function formulaLike(text: string): boolean {
  let at = 0;
  while (text[at] === "'") at += 1;
  return FORMULA_START.test(text.slice(at, at + 1));
}

/** A text cell as written to the file: one that a spreadsheet would run as a formula goes after an apostrophe. */
export function spreadsheetSafe(text: string): string {
  return formulaLike(text) ? `'${text}` : text;
}

/** The text an imported cell stands for: the apostrophe an export put before a formula-like text is taken off. */
export function unescapedCell(text: string): string {
  return text.startsWith("'") && formulaLike(text.slice(1)) ? text.slice(1) : text;
}

function quoted(cell: string): string {
  return /[",\r\n]/.test(cell) ? `"${cell.replaceAll('"', '""')}"` : cell;
}

export function csvText(rows: readonly (readonly string[])[]): string {
  return BOM + rows.map((row) => row.map(quoted).join(",")).join("\r\n") + "\r\n";
}

/** How many unknown columns a refusal names; the rest are counted. */
const UNKNOWN_NAMED = 5;
const UNKNOWN_NAME_CHARS = 40;

/** The refusal of a header with columns no field has: the first few by name, then how many in all. */
export function unknownColumnsMessage(unknown: readonly string[]): string {
  const named = unknown
    .slice(0, UNKNOWN_NAMED)
    .map((name) => (name.length > UNKNOWN_NAME_CHARS ? `${name.slice(0, UNKNOWN_NAME_CHARS)}…` : name));
  const more = unknown.length - named.length;
  return more === 0
    ? `Colunas sem campo correspondente: ${named.join(", ")}.`
    : `Colunas sem campo correspondente: ${named.join(", ")} e mais ${more} (${unknown.length} ao todo).`;
}

/** Which column holds the title and which field each other column fills; an unknown column is named. */
export function matchColumns(
  header: readonly string[],
  activeFields: readonly StoredCollectionField[],
): { title: number | null; fields: Map<number, StoredCollectionField>; unknown: string[]; repeated: string[] } {
  const byLabel = new Map(activeFields.map((field) => [folded(field.label.trim()), field]));
  const fields = new Map<number, StoredCollectionField>();
  const unknown: string[] = [];
  const repeated: string[] = [];
  const seen = new Set<string>();
  let title: number | null = null;
  header.forEach((name, index) => {
    const key = folded(unescapedCell(name).trim());
    if (key === "") return;
    // Two columns filling one field would have the later one win unseen.
    if (seen.has(key)) repeated.push(name.trim());
    seen.add(key);
    const field = byLabel.get(key);
    if (field !== undefined) fields.set(index, field);
    else if (TITLE_NAMES.has(key)) title = index;
    else unknown.push(name.trim());
  });
  return { title, fields, unknown, repeated };
}

const CHECKED = new Set(["true", "sim", "yes", "si", "1", "x"]);
const UNCHECKED = new Set(["false", "nao", "no", "0"]);

/** The value a CSV cell stands for in a field, or null when the text does not fit the field. */
export function valueFromCsv(field: StoredCollectionField, text: string): CollectionCellValue | null {
  const trimmed = text.trim();
  switch (field.kind) {
    case "text":
      return trimmed;
    case "number":
      return parseCollectionNumber(trimmed);
    case "date": {
      const day = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(trimmed);
      const value = day === null ? trimmed : `${day[3]}-${day[2]}-${day[1]}`;
      return isCollectionDate(value) ? value : null;
    }
    case "checkbox": {
      const word = folded(trimmed);
      return CHECKED.has(word) ? true : UNCHECKED.has(word) ? false : null;
    }
    case "select": {
      const wanted = folded(trimmed);
      const option = field.settings.options?.find((entry) => folded(entry.label) === wanted || entry.id === wanted);
      return option?.id ?? null;
    }
    case "relation":
      return trimmed
        .split(/[;,]/)
        .map((id) => id.trim().toLowerCase())
        .filter((id) => id !== "");
    case "formula":
    case "rollup":
      return null;
  }
}

/** Numbers as the table shows them: at most 10 fraction digits, rounded, a point, no grouping, no exponent. */
const NUMBER_FORMAT = new Intl.NumberFormat("en-US", {
  maximumFractionDigits: 10,
  useGrouping: false,
});

function csvNumber(value: number): string {
  const text = NUMBER_FORMAT.format(value);
  // A tiny negative rounds to "-0", which the table shows as 0.
  return text === "-0" ? "0" : text;
}

/**
 * A cell as the CSV file shows it: option labels, relation ids separated by "; ", numbers with a point at the
 * precision the table shows, checkboxes as true or false (an unchecked box is stored as no value).
 */
export function csvCell(field: StoredCollectionField, value: CellValue | undefined): string {
  if (field.kind === "checkbox") return value === true ? "true" : "false";
  if (value === null || value === undefined) return "";
  if (field.kind === "select") {
    return spreadsheetSafe(field.settings.options?.find((option) => option.id === value)?.label ?? "");
  }
  if (typeof value === "number") return csvNumber(value);
  return spreadsheetSafe(Array.isArray(value) ? value.join("; ") : String(value));
}
