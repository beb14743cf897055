import { z } from "zod";

export const COLLECTION_LIMITS = {
  fieldsPerCollection: 50,
  viewsPerCollection: 20,
  recordsPerCollection: 10_000,
  propertiesPerRecord: 50,
  titleChars: 200,
  textChars: 2_000,
  pageSizeDefault: 50,
  pageSizeMax: 100,
  filterConditions: 10,
  recordBytes: 65_536,
  bodyBytes: 5_242_880,
  csvBytes: 2_097_152,
  importRows: 2_000,
  eventsPerCollection: 1_000,
  eventsRetentionDays: 7,
  eventsPageMax: 200,
  presenceTtlSeconds: 60,
  relationLinksPerCell: 50,
  relationTargetsPageMax: 100,
  presenceListMax: 20,
  formulaNodesMax: 50,
  formulaDepthMax: 10,
} as const;

export const COLLECTION_FIELD_KINDS = ["text", "number", "date", "checkbox", "select", "relation", "formula", "rollup"] as const;
export const COLLECTION_OPTION_COLORS = ["gray", "red", "orange", "yellow", "green", "blue", "purple", "pink"] as const;
export const COLLECTION_RELATION_CARDINALITIES = ["one", "many"] as const;
export const COLLECTION_ROLLUP_FUNCTIONS = ["count", "sum", "average", "min", "max"] as const;
export const COLLECTION_VIEW_LAYOUTS = ["table", "kanban", "calendar"] as const;
export const COLLECTION_FILTER_OPERATORS = [
  "equals",
  "notEquals",
  "contains",
  "notContains",
  "isEmpty",
  "isNotEmpty",
  "greaterThan",
  "greaterOrEqual",
  "lessThan",
  "lessOrEqual",
  "before",
  "after",
  "isChecked",
  "isUnchecked",
  "is",
  "isNot",
] as const;
export const COLLECTION_EVENT_KINDS = [
  "record.created",
  "record.updated",
  "record.deleted",
  "record.restored",
  "body.saved",
  "schema.changed",
] as const;

export const collectionFieldKindSchema = z.enum(COLLECTION_FIELD_KINDS);
export const collectionOptionColorSchema = z.enum(COLLECTION_OPTION_COLORS);
export const collectionRelationCardinalitySchema = z.enum(COLLECTION_RELATION_CARDINALITIES);
export const collectionRollupFunctionSchema = z.enum(COLLECTION_ROLLUP_FUNCTIONS);
export const collectionViewLayoutSchema = z.enum(COLLECTION_VIEW_LAYOUTS);
export const collectionFilterOperatorSchema = z.enum(COLLECTION_FILTER_OPERATORS);
export const collectionEventKindSchema = z.enum(COLLECTION_EVENT_KINDS);

export type CollectionFieldKind = z.infer<typeof collectionFieldKindSchema>;
export type CollectionOptionColor = z.infer<typeof collectionOptionColorSchema>;
export type CollectionRelationCardinality = z.infer<typeof collectionRelationCardinalitySchema>;
export type CollectionRollupFunction = z.infer<typeof collectionRollupFunctionSchema>;
export type CollectionViewLayout = z.infer<typeof collectionViewLayoutSchema>;
export type CollectionFilterOperator = z.infer<typeof collectionFilterOperatorSchema>;
export type CollectionEventKind = z.infer<typeof collectionEventKindSchema>;

const NUMERIC_OPERATORS = [
  "equals",
  "notEquals",
  "greaterThan",
  "greaterOrEqual",
  "lessThan",
  "lessOrEqual",
  "isEmpty",
  "isNotEmpty",
] as const;

/** The operators each field kind offers; the first is the default when a condition's field changes. */
export const COLLECTION_FILTER_OPERATORS_BY_KIND: Readonly<Record<CollectionFieldKind, readonly CollectionFilterOperator[]>> = {
  text: ["equals", "notEquals", "contains", "notContains", "isEmpty", "isNotEmpty"],
  number: NUMERIC_OPERATORS,
  date: ["equals", "before", "after", "isEmpty", "isNotEmpty"],
  checkbox: ["isChecked", "isUnchecked"],
  select: ["is", "isNot", "isEmpty", "isNotEmpty"],
  relation: ["contains", "notContains", "isEmpty", "isNotEmpty"],
  formula: NUMERIC_OPERATORS,
  rollup: NUMERIC_OPERATORS,
};

const VALUELESS_OPERATORS: ReadonlySet<CollectionFilterOperator> = new Set(["isEmpty", "isNotEmpty", "isChecked", "isUnchecked"]);

export function collectionOperatorNeedsValue(operator: CollectionFilterOperator): boolean {
  return !VALUELESS_OPERATORS.has(operator);
}

/** YYYY-MM-DD naming a real day of the Gregorian calendar. */
export function isCollectionDate(text: string): boolean {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (month < 1 || month > 12 || day < 1) return false;
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  const days = [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1] ?? 0;
  return day <= days;
}
