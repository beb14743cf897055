import { COLLECTION_NUMBER_BOUND, type CollectionFormulaExpression } from "../contract.js";
import type { StoredCollectionField, StoredCollectionRecord, WorkspaceStore } from "../store.js";

/** A stored cell, and the value a cell holds. */
export type StoredCell = StoredCollectionRecord["properties"][string];
export type CellValue = StoredCell["value"] | null;
import { fieldsOf } from "./state.js";

/*
 * Formula and rollup values, computed for one reader: a rollup over a collection the reader cannot read
 * reveals nothing, so the same record may show different values to different people.
 */

/** Whether the reader may read a collection, by its document id. */
export type CollectionReadable = (collectionId: string) => boolean;

const isComputed = (field: StoredCollectionField) => field.kind === "formula" || field.kind === "rollup";

const numberOrNull = (value: number): number | null =>
  Number.isFinite(value) && Math.abs(value) <= COLLECTION_NUMBER_BOUND ? value : null;

function numberIn(record: StoredCollectionRecord, fieldId: string): number | null {
  const value = record.properties[fieldId]?.value;
  return typeof value === "number" ? value : null;
}

/** The linked record ids of a relation cell. */
export function linksOf(record: StoredCollectionRecord, fieldId: string): readonly string[] {
  const value = record.properties[fieldId]?.value;
  return Array.isArray(value) ? value : [];
}

function operate(type: "add" | "subtract" | "multiply" | "divide", left: number, right: number): number | null {
  switch (type) {
    case "add":
      return numberOrNull(left + right);
    case "subtract":
      return numberOrNull(left - right);
    case "multiply":
      return numberOrNull(left * right);
    case "divide":
      return right === 0 ? null : numberOrNull(left / right);
  }
}

function aggregate(fn: string, numbers: readonly number[]): number | null {
  if (numbers.length === 0) return null;
  switch (fn) {
    case "sum":
      return numberOrNull(numbers.reduce((sum, value) => sum + value, 0));
    case "average":
      return numberOrNull(numbers.reduce((sum, value) => sum + value, 0) / numbers.length);
    case "min":
      return Math.min(...numbers);
    case "max":
      return Math.max(...numbers);
    default:
      return null;
  }
}

/** The values of one collection's computed fields for one reader, each computed once. */
export class ComputedValues {
  private readonly fields: Map<string, StoredCollectionField>;
  private readonly memo = new Map<string, number | null>();
  private readonly visiting = new Set<string>();

  constructor(
    private readonly store: WorkspaceStore,
    collectionId: string,
    private readonly readable: CollectionReadable,
  ) {
    this.fields = new Map(fieldsOf(store, collectionId).map((field) => [field.id, field]));
  }

  /** A field's value in a record as filters and sorting see it: written cells as stored, computed ones computed. */
  value(record: StoredCollectionRecord, field: StoredCollectionField): CellValue {
    return isComputed(field) ? this.computed(record, field) : (record.properties[field.id]?.value ?? null);
  }

  /** The record's cells with the computed ones filled in. */
  properties(record: StoredCollectionRecord): Record<string, StoredCell> {
    const properties: Record<string, StoredCell> = { ...record.properties };
    for (const field of this.fields.values()) {
      if (!isComputed(field)) continue;
      const value = this.computed(record, field);
      properties[field.id] = value === null ? { revision: 0 } : { value, revision: 0 };
    }
    return properties;
  }

  private computed(record: StoredCollectionRecord, field: StoredCollectionField): number | null {
    const key = `${record.id}:${field.id}`;
    if (this.memo.has(key)) return this.memo.get(key) ?? null;
    // A formula that reaches itself through others has no value (the service refuses such fields, but data may be old).
    if (this.visiting.has(key)) return null;
    this.visiting.add(key);
    const value = field.kind === "formula" ? this.formula(record, field.settings.expression) : this.rollup(record, field);
    this.visiting.delete(key);
    this.memo.set(key, value);
    return value;
  }

  private formula(record: StoredCollectionRecord, expression: CollectionFormulaExpression | undefined): number | null {
    if (expression === undefined) return null;
    switch (expression.type) {
      case "literal":
        return expression.value;
      case "field": {
        const field = this.fields.get(expression.fieldId);
        if (field === undefined) return null;
        if (isComputed(field)) return this.computed(record, field);
        return field.kind === "number" ? numberIn(record, field.id) : null;
      }
      default: {
        const left = this.formula(record, expression.left);
        const right = this.formula(record, expression.right);
        return left === null || right === null ? null : operate(expression.type, left, right);
      }
    }
  }

  private rollup(record: StoredCollectionRecord, field: StoredCollectionField): number | null {
    const { relationFieldId, targetFieldId, rollupFunction } = field.settings;
    const relation = relationFieldId === undefined ? undefined : this.fields.get(relationFieldId);
    const target = relation?.settings.targetCollectionId;
    if (relation === undefined || target === undefined || !this.readable(target)) return null;
    const linked = linksOf(record, relation.id)
      .map((id) => this.store.collectionRecords.get(id))
      .filter((linkedRecord) => linkedRecord?.collectionId === target && linkedRecord.deletedAt === null);
    if (rollupFunction === "count") return linked.length;
    if (targetFieldId === undefined) return null;
    const numbers = linked.flatMap((linkedRecord) => {
      const value = linkedRecord === undefined ? null : numberIn(linkedRecord, targetFieldId);
      return value === null ? [] : [value];
    });
    return aggregate(rollupFunction ?? "", numbers);
  }
}
