import {
  COLLECTION_FILTER_OPERATORS_BY_KIND,
  COLLECTION_LIMITS,
  collectionOperatorNeedsValue,
  type CollectionField,
  type CollectionFilterCondition,
  type CollectionFilterOperator,
  type CollectionViewConfig,
  type CollectionViewLayout,
  type CollectionViewState,
} from "../outside";
import { FILTER_VALUE_MESSAGES, filterConditionValue } from "../model/filters";

/* The rules of the collection screen's views: what a view shows, the texts of its counts, and how its tools change its configuration. */

export const VIEW_NAME_MAX = 80;
export const SEARCH_MAX = 200;

export function activeFields(fields: readonly CollectionField[]): CollectionField[] {
  return fields.filter((field) => field.archivedAt === null);
}

/** The active fields the view shows, in field order; all of them when the view names none. */
export function visibleFields(view: Pick<CollectionViewState, "config">, active: readonly CollectionField[]): CollectionField[] {
  const ids = view.config.visibleFieldIds;
  if (ids === null) return [...active];
  const shown = new Set(ids);
  return active.filter((field) => shown.has(field.id));
}

/**
 * The visible-field list after showing or hiding one field: the id leaves the list when present, else joins it
 * in field order; null when every active field ends up shown.
 */
export function toggleVisibleField(
  config: Pick<CollectionViewConfig, "visibleFieldIds">,
  active: readonly Pick<CollectionField, "id">[],
  fieldId: string,
): string[] | null {
  const current = new Set(config.visibleFieldIds ?? active.map((field) => field.id));
  if (current.has(fieldId)) current.delete(fieldId);
  else current.add(fieldId);
  const next = active.filter((field) => current.has(field.id)).map((field) => field.id);
  return next.length === active.length ? null : next;
}

/** The ticked fields of the columns dialog as the view stores them: null when every active field is ticked. */
export function columnsSelection(active: readonly Pick<CollectionField, "id">[], ticked: ReadonlySet<string>): string[] | null {
  const next = active.filter((field) => ticked.has(field.id)).map((field) => field.id);
  return next.length === active.length ? null : next;
}

/**
 * The record count as the screen writes it, the same in every language: "50+ registros",
 * "1 registro encontrado", "3 registros na lixeira".
 */
export function recordCountText(count: number, more: boolean, searching: boolean, trash: boolean): string {
  const plural = count !== 1 || more;
  const noun = searching ? (plural ? "registros encontrados" : "registro encontrado") : plural ? "registros" : "registro";
  return `${count}${more ? "+" : ""} ${noun}${trash ? " na lixeira" : ""}`;
}

/** Sortable from the sort control: every active field but relations, formulas and rollups. */
export function sortableFields(active: readonly CollectionField[]): CollectionField[] {
  return active.filter((field) => field.kind !== "relation" && field.kind !== "formula" && field.kind !== "rollup");
}

/** The active select field a kanban view groups by; none when it is unset, archived or no longer a select. */
export const groupFieldOf = (view: Pick<CollectionViewState, "config">, active: readonly CollectionField[]) =>
  active.find((field) => field.id === view.config.groupFieldId && field.kind === "select");

/** The active date field a calendar view places its records by; none when it is unset, archived or no longer a date. */
export const dateFieldOf = (view: Pick<CollectionViewState, "config">, active: readonly CollectionField[]) =>
  active.find((field) => field.id === view.config.dateFieldId && field.kind === "date");

export const firstFieldOfKind = (active: readonly CollectionField[], kind: CollectionField["kind"]) =>
  active.find((field) => field.kind === kind) ?? null;

/** The configuration a view takes when converted to another layout; filters, sort and columns stay. */
export function convertedConfig(
  view: Pick<CollectionViewState, "config">,
  active: readonly CollectionField[],
  layout: CollectionViewLayout,
): CollectionViewConfig {
  const keep = (id: string | null, kind: CollectionField["kind"]) =>
    id !== null && active.some((field) => field.id === id && field.kind === kind)
      ? id
      : (firstFieldOfKind(active, kind)?.id ?? null);
  return {
    ...view.config,
    groupFieldId: layout === "kanban" ? keep(view.config.groupFieldId, "select") : null,
    dateFieldId: layout === "calendar" ? keep(view.config.dateFieldId, "date") : null,
  };
}

/* The filter popover's working copy */

export interface FilterRow {
  key: number;
  fieldId: string;
  operator: CollectionFilterOperator;
  value: string;
}

/** The rows a popover starts from: the saved conditions, with operators the field's kind no longer has replaced. */
export function filterRowsFromView(view: Pick<CollectionViewState, "config">, active: readonly CollectionField[]): FilterRow[] {
  return (view.config.filter?.conditions ?? []).map((condition, index) => {
    const field = active.find((candidate) => candidate.id === condition.fieldId);
    const operators = field ? COLLECTION_FILTER_OPERATORS_BY_KIND[field.kind] : null;
    const operator = operators === null || operators.includes(condition.operator) ? condition.operator : operators[0]!;
    return {
      key: index,
      fieldId: condition.fieldId,
      operator,
      value: condition.value === undefined ? "" : String(condition.value),
    };
  });
}

/** A field a new row may start with: conditions on formulas and rollups are made by changing the field. */
export const firstFilterableField = (active: readonly CollectionField[]) =>
  active.find((field) => field.kind !== "formula" && field.kind !== "rollup") ?? null;

export const MAX_FILTER_ROWS = COLLECTION_LIMITS.filterConditions;

export type FilterCheck =
  { ok: true; conditions: CollectionFilterCondition[] } | { ok: false; message: string; params: Record<string, string | number> };

/** The conditions the rows save, or the first row's refusal (a message with its parameters, translated by the caller). */
export function checkFilterRows(rows: readonly FilterRow[], active: readonly CollectionField[]): FilterCheck {
  const conditions: CollectionFilterCondition[] = [];
  for (const [index, row] of rows.entries()) {
    const field = active.find((candidate) => candidate.id === row.fieldId);
    if (!field) return { ok: false, message: "Selecione o campo da condição {{value1}}.", params: { value1: index + 1 } };
    const labelled = (message: string) => ({
      ok: false as const,
      message: `${message} “{{value1}}”.`,
      params: { value1: field.label },
    });
    if (!COLLECTION_FILTER_OPERATORS_BY_KIND[field.kind].includes(row.operator))
      return labelled("Selecione um operador válido para");
    if (!collectionOperatorNeedsValue(row.operator)) {
      conditions.push({ fieldId: field.id, operator: row.operator });
      continue;
    }
    const value = filterConditionValue(field.kind, row.value);
    if (!value.ok) return labelled(FILTER_VALUE_MESSAGES[field.kind]);
    conditions.push({ fieldId: field.id, operator: row.operator, value: value.value });
  }
  return { ok: true, conditions };
}

/** Texts of a count of embedding pages ("1 página", "3 páginas"). */
export const pageCountText = (count: number, tr: (text: string, params?: Record<string, string | number>) => string) =>
  count === 1 ? tr("1 página") : tr("{{value1}} páginas", { value1: count });

/** The embedding pages named in the delete confirmation: the first three in curly quotes, " e outras" past them. */
export function embeddingPagesList(titles: readonly string[], untitled: string): { names: string; more: string } {
  const names = titles
    .slice(0, 3)
    .map((title) => `“${title.trim() === "" ? untitled : title}”`)
    .join(", ");
  return { names, more: titles.length > 3 ? " e outras" : "" };
}
