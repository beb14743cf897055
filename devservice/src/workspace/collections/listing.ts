import { createHash } from "node:crypto";
import { HttpError } from "../../http.js";
import {
  collectionOperatorNeedsValue,
  isCollectionDate,
  parseCollectionNumber,
  type CollectionFilterCondition,
  type CollectionViewSort,
} from "../contract.js";
import type { StoredCollectionField, StoredCollectionRecord, StoredCollectionView } from "../store.js";
import type { CellValue, ComputedValues } from "./computed.js";

/*
 * Which records a view shows and in what order: the view's conditions (all must hold), the search text, the
 * view's sort with empty values last in both directions (creation order without one, and between equals),
 * and pages of the result that continue after the last record a reader got.
 */

const collator = new Intl.Collator("pt-BR", { sensitivity: "base", numeric: true });

/** Lower case without accents, for matching what people type. */
export function folded(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{Diacritic}/gu, "")
    .toLocaleLowerCase("pt-BR");
}

const textOf = (value: CellValue): string | null =>
  value === null || value === undefined ? null : typeof value === "string" ? value : String(value);
const isBlank = (text: string | null) => text === null || text.trim() === "";

function numberFrom(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  return typeof value === "string" ? parseCollectionNumber(value) : null;
}

function compareNumbers(operator: string, cell: number | null, target: number | null): boolean {
  if (operator === "isEmpty") return cell === null;
  if (operator === "isNotEmpty") return cell !== null;
  if (operator === "notEquals") return cell === null || target === null || cell !== target;
  if (cell === null || target === null) return false;
  switch (operator) {
    case "equals":
      return cell === target;
    case "greaterThan":
      return cell > target;
    case "greaterOrEqual":
      return cell >= target;
    case "lessThan":
      return cell < target;
    case "lessOrEqual":
      return cell <= target;
    default:
      return true;
  }
}

function matchesText(operator: string, cell: string | null, target: unknown): boolean {
  if (operator === "isEmpty") return isBlank(cell);
  if (operator === "isNotEmpty") return !isBlank(cell);
  const have = folded(cell ?? "").trim();
  const want = folded(typeof target === "string" ? target : String(target)).trim();
  switch (operator) {
    case "equals":
      return have === want;
    case "notEquals":
      return have !== want;
    case "contains":
      return have.includes(want);
    case "notContains":
      return !have.includes(want);
    default:
      return true;
  }
}

function matchesDate(operator: string, cell: string | null, target: unknown): boolean {
  const day = cell !== null && isCollectionDate(cell) ? cell : null;
  if (operator === "isEmpty") return day === null;
  if (operator === "isNotEmpty") return day !== null;
  if (day === null || typeof target !== "string") return false;
  return operator === "before" ? day < target : operator === "after" ? day > target : day === target;
}

/** Whether a record meets one condition; a condition that lacks the value its operator needs holds for all. */
export function meetsCondition(field: StoredCollectionField, value: CellValue, condition: CollectionFilterCondition): boolean {
  const { operator } = condition;
  if (collectionOperatorNeedsValue(operator) && condition.value === undefined) return true;
  switch (field.kind) {
    case "text":
      return matchesText(operator, textOf(value), condition.value);
    case "number":
    case "formula":
    case "rollup":
      // Older views hold the value of formula and rollup conditions as text.
      return compareNumbers(operator, numberFrom(value), numberFrom(condition.value));
    case "date":
      return matchesDate(operator, textOf(value), condition.value);
    case "checkbox":
      return operator === "isChecked" ? value === true : value !== true;
    case "select": {
      const chosen = isBlank(textOf(value)) ? null : textOf(value);
      if (operator === "isEmpty") return chosen === null;
      if (operator === "isNotEmpty") return chosen !== null;
      return operator === "isNot" ? chosen !== condition.value : chosen === condition.value;
    }
    case "relation": {
      const links = Array.isArray(value) ? value : [];
      if (operator === "isEmpty") return links.length === 0;
      if (operator === "isNotEmpty") return links.length > 0;
      const has = typeof condition.value === "string" && links.includes(condition.value.toLowerCase());
      return operator === "notContains" ? !has : has;
    }
  }
}

/** What a record is sorted by: null is empty. */
function sortValue(field: StoredCollectionField, value: CellValue): string | number | null {
  switch (field.kind) {
    case "text":
      return isBlank(textOf(value)) ? null : (textOf(value) ?? null);
    case "number":
    case "formula":
    case "rollup":
      return typeof value === "number" ? value : null;
    case "date":
      return typeof value === "string" && isCollectionDate(value) ? value : null;
    case "checkbox":
      return value === true ? 1 : 0;
    case "select": {
      const index = (field.settings.options ?? []).findIndex((option) => option.id === value);
      return index < 0 ? null : index;
    }
    case "relation":
      return null;
  }
}

/** Records ordered by a sort field, empty values last whichever the direction, ties in creation order. */
export function sortRecords(
  records: readonly StoredCollectionRecord[],
  field: StoredCollectionField,
  direction: CollectionViewSort["direction"],
  values: ComputedValues,
): StoredCollectionRecord[] {
  const keyed = records.map((record) => ({ record, key: sortValue(field, values.value(record, field)) }));
  const sign = direction === "asc" ? 1 : -1;
  keyed.sort((a, b) => {
    if (a.key === null || b.key === null) {
      if (a.key === b.key) return a.record.sortKey - b.record.sortKey;
      return a.key === null ? 1 : -1;
    }
    const order =
      typeof a.key === "number" && typeof b.key === "number" ? a.key - b.key : collator.compare(String(a.key), String(b.key));
    return order === 0 ? a.record.sortKey - b.record.sortKey : sign * order;
  });
  return keyed.map((entry) => entry.record);
}

/** The search text is found in the title or in a text, number, date or select label of an active field. */
export function matchesSearch(record: StoredCollectionRecord, fields: readonly StoredCollectionField[], query: string): boolean {
  const wanted = folded(query);
  if (folded(record.title).includes(wanted)) return true;
  return fields.some((field) => {
    const value = record.properties[field.id]?.value;
    if (field.kind === "select") {
      const label = field.settings.options?.find((option) => option.id === value)?.label;
      return label !== undefined && folded(label).includes(wanted);
    }
    return (
      (field.kind === "text" || field.kind === "number" || field.kind === "date") &&
      value !== undefined &&
      folded(String(value)).includes(wanted)
    );
  });
}

/** A view's records: conditions and sort on fields that are archived or gone are left out. */
export function viewRecords(
  records: readonly StoredCollectionRecord[],
  view: StoredCollectionView,
  activeFields: ReadonlyMap<string, StoredCollectionField>,
  values: ComputedValues,
  options: { applyFilter: boolean },
): StoredCollectionRecord[] {
  const conditions = options.applyFilter
    ? (view.config.filter?.conditions ?? []).flatMap((condition) => {
        const field = activeFields.get(condition.fieldId.toLowerCase());
        return field === undefined ? [] : [{ field, condition }];
      })
    : [];
  const shown = records.filter((record) =>
    conditions.every(({ field, condition }) => meetsCondition(field, values.value(record, field), condition)),
  );
  const sort = view.config.sort;
  const sortField = sort === null ? undefined : activeFields.get(sort.fieldId.toLowerCase());
  return sort === null || sortField === undefined || sortField.kind === "relation"
    ? shown
    : sortRecords(shown, sortField, sort.direction, values);
}

/** Where a page of a list begins: after the last record the reader got, or at its position when it left the list. */
interface PageCursor {
  readonly list: string;
  readonly after: string;
  readonly offset: number;
}

/** A list is named by what selects and orders it; a cursor of another list cannot continue this one. */
export function listName(parts: readonly unknown[]): string {
  return createHash("sha256").update(JSON.stringify(parts)).digest("base64url").slice(0, 16);
}

function decodePageCursor(text: string): PageCursor {
  try {
    const value = JSON.parse(Buffer.from(text, "base64url").toString("utf8")) as Partial<PageCursor>;
    if (typeof value.list === "string" && typeof value.after === "string" && Number.isSafeInteger(value.offset)) {
      return value as PageCursor;
    }
  } catch {
    // Falls through to the refusal.
  }
  throw new HttpError(400, "INVALID_INPUT", "Cursor de registros inválido.");
}

export function pageOf<T extends { id: string }>(
  items: readonly T[],
  list: string,
  limit: number,
  cursor: string | undefined,
): { items: T[]; hasMore: boolean; nextCursor: string | null } {
  let start = 0;
  if (cursor !== undefined) {
    const at = decodePageCursor(cursor);
    if (at.list !== list) throw new HttpError(409, "STALE_CURSOR", "O cursor pertence a outra lista de registros.");
    const index = items.findIndex((item) => item.id === at.after);
    start = index >= 0 ? index + 1 : Math.min(at.offset, items.length);
  }
  const page = items.slice(start, start + limit);
  const hasMore = start + page.length < items.length;
  const last = page.at(-1);
  const nextCursor =
    hasMore && last !== undefined
      ? Buffer.from(JSON.stringify({ list, after: last.id, offset: start + page.length })).toString("base64url")
      : null;
  return { items: page, hasMore, nextCursor };
}
