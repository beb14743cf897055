import {
  translate,
  type CollectionCellValue,
  type CollectionField,
  type CollectionFieldKind,
  type CollectionFilterOperator,
  type CollectionOptionColor,
} from "../outside";
import { formatCollectionDate } from "./dates";

/* How every collection surface names kinds, colours and operators, and shows a cell's value. */

const FIELD_KIND_LABELS: Readonly<Record<Exclude<CollectionFieldKind, "rollup">, string>> = {
  text: "Texto",
  number: "Número",
  date: "Data",
  checkbox: "Caixa de seleção",
  select: "Seleção única",
  relation: "Relação",
  formula: "Fórmula",
};

export function fieldKindLabel(kind: CollectionFieldKind): string {
  // "Rollup" is the same word in every language.
  return kind === "rollup" ? "Rollup" : translate(FIELD_KIND_LABELS[kind]);
}

const OPTION_COLOR_LABELS: Readonly<Record<CollectionOptionColor, string>> = {
  gray: "Cinza",
  red: "Vermelho",
  orange: "Laranja",
  yellow: "Amarelo",
  green: "Verde",
  blue: "Azul",
  purple: "Roxo",
  pink: "Rosa",
};

export function optionColorLabel(color: CollectionOptionColor): string {
  return translate(OPTION_COLOR_LABELS[color]);
}

/** Tinted background, border and text of an option's colour, in both themes; no colour is gray. */
const OPTION_BADGE_TONES: Readonly<Record<CollectionOptionColor, string>> = {
  gray: "border-border bg-muted text-muted-foreground",
  red: "border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/50 dark:text-red-300",
  orange: "border-orange-200 bg-orange-50 text-orange-700 dark:border-orange-900 dark:bg-orange-950/50 dark:text-orange-300",
  yellow: "border-yellow-200 bg-yellow-50 text-yellow-800 dark:border-yellow-900 dark:bg-yellow-950/50 dark:text-yellow-300",
  green: "border-green-200 bg-green-50 text-green-700 dark:border-green-900 dark:bg-green-950/50 dark:text-green-300",
  blue: "border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/50 dark:text-blue-300",
  purple: "border-purple-200 bg-purple-50 text-purple-700 dark:border-purple-900 dark:bg-purple-950/50 dark:text-purple-300",
  pink: "border-pink-200 bg-pink-50 text-pink-700 dark:border-pink-900 dark:bg-pink-950/50 dark:text-pink-300",
};

export function optionBadgeTone(color: CollectionOptionColor | undefined): string {
  return OPTION_BADGE_TONES[color ?? "gray"];
}

/** The solid colour of an option's dot or bar. */
const OPTION_SWATCHES: Readonly<Record<CollectionOptionColor, string>> = {
  gray: "bg-gray-400",
  red: "bg-red-500",
  orange: "bg-orange-500",
  yellow: "bg-yellow-400",
  green: "bg-green-500",
  blue: "bg-blue-500",
  purple: "bg-purple-500",
  pink: "bg-pink-500",
};

export function optionSwatch(color: CollectionOptionColor): string {
  return OPTION_SWATCHES[color];
}

const FILTER_OPERATOR_LABELS: Readonly<Record<CollectionFilterOperator, string>> = {
  equals: "é igual a",
  notEquals: "não é igual a",
  contains: "contém",
  notContains: "não contém",
  isEmpty: "está vazio",
  isNotEmpty: "não está vazio",
  greaterThan: "é maior que",
  greaterOrEqual: "é maior ou igual a",
  lessThan: "é menor que",
  lessOrEqual: "é menor ou igual a",
  before: "antes de",
  after: "depois de",
  isChecked: "está marcado",
  isUnchecked: "não está marcado",
  is: "é",
  isNot: "não é",
};

export function filterOperatorLabel(operator: CollectionFilterOperator): string {
  return translate(FILTER_OPERATOR_LABELS[operator]);
}

/** Numbers are written in the page's language (its `lang`), pt-BR when it has none. */
function pageLanguage(): string {
  return (typeof document === "undefined" ? "" : document.documentElement.lang) || "pt-BR";
}

/** Made once per language: a table formats hundreds of number cells a frame while it scrolls. */
const numberFormats = new Map<string, Intl.NumberFormat>();

function numberFormat(language: string): Intl.NumberFormat {
  let format = numberFormats.get(language);
  if (!format) {
    try {
      format = new Intl.NumberFormat(language, { maximumFractionDigits: 10 });
    } catch {
      // A language tag the platform does not know.
      format = new Intl.NumberFormat("pt-BR", { maximumFractionDigits: 10 });
    }
    numberFormats.set(language, format);
  }
  return format;
}

function formatNumber(value: number): string {
  return numberFormat(pageLanguage()).format(value);
}

/** The text a cell shows. */
export function formatCellValue(
  field: Pick<CollectionField, "kind" | "settings">,
  value: CollectionCellValue | null | undefined,
): string {
  if (value === null || value === undefined || value === "") return "";
  switch (field.kind) {
    case "relation": {
      const count = Array.isArray(value) ? value.length : 0;
      if (count === 0) return "";
      return count === 1 ? translate("1 vínculo") : translate("{{value1}} vínculos", { value1: count });
    }
    case "checkbox":
      return value === true ? translate("Sim") : translate("Não");
    case "select":
      return field.settings.options?.find((option) => option.id === value)?.label ?? "";
    case "date":
      return typeof value === "string" ? formatCollectionDate(value) : String(value);
    case "number":
    case "formula":
    case "rollup":
      return typeof value === "number" ? formatNumber(value) : String(value);
    case "text":
      return Array.isArray(value) ? value.join(", ") : String(value);
  }
}
