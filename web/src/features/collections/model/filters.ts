import type { CollectionFieldKind } from "../outside";

/*
 * The value a filter condition sends, read from what the filter row holds. Each field kind has its form: numbers
 * as numbers, dates as YYYY-MM-DD, select options and relation targets by id, text as text. Formula and rollup
 * conditions compare numbers, so a value that reads as one is sent as a number.
 */

export type FilterValue = { ok: true; value: string | number } | { ok: false; message: string };

/** Messages of a value the kind cannot take; each is followed by the field's label in double quotes. */
export const FILTER_VALUE_MESSAGES: Readonly<Record<CollectionFieldKind, string>> = {
  number: "Informe um número válido para",
  date: "Informe uma data válida para",
  select: "Selecione uma opção para",
  relation: "Escolha um registro de",
  text: "Informe o texto do filtro de",
  formula: "Informe o texto do filtro de",
  rollup: "Informe o texto do filtro de",
  checkbox: "Informe o texto do filtro de",
};

const DAY_FORM = /^\d{4}-\d{2}-\d{2}$/;

/** A finite number after the first comma is read as a decimal point; else null. */
export function filterNumber(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const value = Number(trimmed.replace(",", "."));
  return Number.isFinite(value) ? value : null;
}

/** The value of a condition whose operator needs one, from the row's text. */
export function filterConditionValue(kind: CollectionFieldKind, text: string): FilterValue {
  const trimmed = text.trim();
  const refused = { ok: false, message: FILTER_VALUE_MESSAGES[kind] } as const;
  switch (kind) {
    case "number": {
      const value = filterNumber(trimmed);
      return value === null ? refused : { ok: true, value };
    }
    case "date":
      return DAY_FORM.test(trimmed) ? { ok: true, value: trimmed } : refused;
    case "formula":
    case "rollup":
      if (trimmed === "") return refused;
      return { ok: true, value: filterNumber(trimmed) ?? trimmed };
    case "select":
    case "relation":
    case "text":
    case "checkbox":
      return trimmed === "" ? refused : { ok: true, value: trimmed };
  }
}
