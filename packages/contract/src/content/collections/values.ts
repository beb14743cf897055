import type { CollectionFieldKind } from "./limits";
import type { CollectionCellValue } from "./records";

/** What the text of an inline editor reads as: a value to write (null clears), or why it cannot be one. */
export type CellInput = { ok: true; value: CollectionCellValue | null } | { ok: false; message: string };

export const INVALID_NUMBER_MESSAGE = "Informe um número válido.";

/** Digits with one decimal comma, as people write numbers in Portuguese: "-12,5". */
const DECIMAL_COMMA = /^-?\d+,\d+$/;

/**
 * A number as typed: a decimal comma is read as a point; anything that is not then a finite number is null.
 * Thousands separators are not taken ("1.234,5" is no number), so a typed value never changes magnitude.
 */
export function parseCollectionNumber(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const value = Number(DECIMAL_COMMA.test(trimmed) ? trimmed.replace(",", ".") : trimmed);
  return Number.isFinite(value) ? value : null;
}

const emptyAsNull = (text: string): string | null => {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
};

/** The value an inline editor's text stands for, by the field's kind. */
export function parseCellInput(kind: CollectionFieldKind, text: string): CellInput {
  switch (kind) {
    case "checkbox":
      return { ok: true, value: text === "true" ? true : text === "false" ? false : null };
    case "number": {
      if (text.trim() === "") return { ok: true, value: null };
      const value = parseCollectionNumber(text);
      return value === null ? { ok: false, message: INVALID_NUMBER_MESSAGE } : { ok: true, value };
    }
    case "relation": {
      const ids = text
        .split(",")
        .map((id) => id.trim())
        .filter((id) => id !== "");
      return { ok: true, value: ids.length === 0 ? null : ids };
    }
    case "text":
    case "date":
    case "select":
    case "formula":
    case "rollup":
      return { ok: true, value: emptyAsNull(text) };
  }
}

/** The text an inline editor starts from: relation ids joined by ", ", a select's option id, other values as text. */
export function cellValueToText(_kind: CollectionFieldKind, value: CollectionCellValue | null | undefined): string {
  if (value === null || value === undefined) return "";
  return Array.isArray(value) ? value.join(", ") : String(value);
}

/** Two cell values are the same value (relation lists element by element, in order). */
export function sameCellValue(a: CollectionCellValue | null | undefined, b: CollectionCellValue | null | undefined): boolean {
  const left = a ?? null;
  const right = b ?? null;
  if (Array.isArray(left) || Array.isArray(right)) {
    return (
      Array.isArray(left) &&
      Array.isArray(right) &&
      left.length === right.length &&
      left.every((item, index) => item === right[index])
    );
  }
  return left === right;
}
