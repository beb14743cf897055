import type { CollectionField, CollectionOptionColor, CollectionRecord } from "../outside";

/*
 * The kanban groups a view's records by a select field: one column per option, in the field's option order,
 * after a column for records without a group (or naming an option that was deleted), shown only when it holds
 * records.
 */

/** Stands for the column without a group wherever a column needs a non-empty identifier. */
export const KANBAN_NONE_KEY = "__none";
/** The drag types a card carries, both holding the record id. */
export const RECORD_DRAG_TYPE = "application/x-vindra-record";
export const RECORD_DRAG_FALLBACK_TYPE = "text/plain";

export interface KanbanColumn {
  /** The option id; "" for the records without a group. */
  key: string;
  /** The option's label; "" for the column without a group (the view names it). */
  title: string;
  color: CollectionOptionColor | null;
  records: CollectionRecord[];
}

/** The group a record sits in: its cell's option id when it names one of the field's options, else "". */
export function recordGroupKey(record: CollectionRecord, field: Pick<CollectionField, "id" | "settings">): string {
  const value = record.properties[field.id]?.value;
  return typeof value === "string" && value !== "" && (field.settings.options ?? []).some((option) => option.id === value)
    ? value
    : "";
}

export function groupRecordsBySelect(
  records: readonly CollectionRecord[],
  field: Pick<CollectionField, "id" | "settings">,
): KanbanColumn[] {
  const options = field.settings.options ?? [];
  const columns: KanbanColumn[] = [
    { key: "", title: "", color: null, records: [] },
    ...options.flatMap((option) =>
      option.id === undefined ? [] : [{ key: option.id, title: option.label, color: option.color ?? null, records: [] }],
    ),
  ];
  const byKey = new Map(columns.map((column) => [column.key, column]));
  for (const record of records) byKey.get(recordGroupKey(record, field))?.records.push(record);
  const [ungrouped, ...grouped] = columns as [KanbanColumn, ...KanbanColumn[]];
  return ungrouped.records.length > 0 ? columns : grouped;
}

/** The column's identifier where an empty one will not do. */
export const columnId = (key: string) => (key === "" ? KANBAN_NONE_KEY : key);

/**
 * The cell value a drop writes: the column's option id, or null for the column without a group; nothing when
 * the record already sits in that column or is not shown.
 */
export function kanbanDropValue(
  records: readonly CollectionRecord[],
  field: Pick<CollectionField, "id" | "settings">,
  recordId: string,
  columnKey: string,
): { record: CollectionRecord; value: string | null } | null {
  const record = records.find((candidate) => candidate.id === recordId);
  if (record === undefined || recordGroupKey(record, field) === columnKey) return null;
  return { record, value: columnKey === "" ? null : columnKey };
}
