import { randomUUID } from "node:crypto";
import { HttpError } from "../../http.js";
import {
  COLLECTION_FILTER_OPERATORS_BY_KIND,
  COLLECTION_LIMITS,
  COLLECTION_NUMBER_BOUND,
  collectionFormulaRefs,
  collectionFormulaExpressionSchema,
  collectionOperatorNeedsValue,
  isCollectionDate,
  parseCollectionNumber,
  type CollectionCellValue,
  type CollectionFieldKind,
  type CollectionFieldSettings,
} from "../contract.js";
import type { StoredCollectionField, StoredCollectionRecord, StoredCollectionView, WorkspaceStore } from "../store.js";

type ViewConfig = StoredCollectionView["config"];
import type { CollectionReadable } from "./computed.js";

/*
 * What the service checks beyond the shapes of the contract: that settings, view configurations and cell values
 * fit the collection they are for.
 */

const invalid = (message: string) => new HttpError(400, "INVALID_INPUT", message);
const invalidView = (message: string) => new HttpError(400, "COLLECTION_VIEW_INVALID", message);

/** Settings as a field create or update sends them, the formula tree not yet read. */
export type SettingsInput = Omit<CollectionFieldSettings, "expression"> & { expression?: unknown };

const NUMERIC_KINDS: ReadonlySet<CollectionFieldKind> = new Set(["number", "formula", "rollup"]);

/** A formula may not reach itself through the formulas it names. */
function formulaReaches(fields: ReadonlyMap<string, StoredCollectionField>, from: readonly string[], target: string): boolean {
  const seen = new Set<string>();
  const pending = [...from];
  for (let id = pending.pop(); id !== undefined; id = pending.pop()) {
    if (id === target) return true;
    if (seen.has(id)) continue;
    seen.add(id);
    const field = fields.get(id);
    if (field?.kind === "formula" && field.settings.expression !== undefined) {
      pending.push(...collectionFormulaRefs(field.settings.expression));
    }
  }
  return false;
}

/**
 * The settings a field keeps, after checking them against its collection: relations point at a collection the
 * author reads, formulas at numeric fields of the same collection without a loop, rollups at a relation of the
 * collection and a number field of its target. New select options get their ids here.
 */
export function settledSettings(
  store: WorkspaceStore,
  collectionFields: readonly StoredCollectionField[],
  field: { id: string; kind: CollectionFieldKind },
  settings: SettingsInput,
  readable: CollectionReadable,
): CollectionFieldSettings {
  const fields = new Map(collectionFields.map((entry) => [entry.id, entry]));
  switch (field.kind) {
    case "select":
      return { options: (settings.options ?? []).map((option) => ({ ...option, id: option.id?.toLowerCase() ?? randomUUID() })) };
    case "relation": {
      const target = settings.targetCollectionId?.toLowerCase() ?? "";
      if (!readable(target)) throw invalid("A coleção de destino não existe neste espaço.");
      return { targetCollectionId: target, cardinality: settings.cardinality ?? "many" };
    }
    case "formula": {
      const expression = collectionFormulaExpressionSchema.parse(settings.expression);
      const refs = collectionFormulaRefs(expression).map((id) => id.toLowerCase());
      if (refs.some((id) => !NUMERIC_KINDS.has(fields.get(id)?.kind ?? "text"))) {
        throw invalid("A fórmula só usa campos numéricos desta coleção.");
      }
      if (formulaReaches(fields, refs, field.id)) throw invalid("A fórmula não pode depender de si mesma.");
      return { expression };
    }
    case "rollup": {
      const relation = fields.get(settings.relationFieldId?.toLowerCase() ?? "");
      if (relation?.kind !== "relation") throw invalid("O rollup precisa de um campo de relação desta coleção.");
      const rollupFunction = settings.rollupFunction ?? "count";
      if (rollupFunction === "count") return { relationFieldId: relation.id, rollupFunction };
      const targetFieldId = settings.targetFieldId?.toLowerCase() ?? "";
      const targetField = store.collectionFields.get(targetFieldId);
      if (
        targetField === undefined ||
        targetField.collectionId !== relation.settings.targetCollectionId ||
        targetField.kind !== "number"
      ) {
        throw invalid("O rollup precisa de um campo numérico da coleção de destino.");
      }
      return { relationFieldId: relation.id, rollupFunction, targetFieldId };
    }
    case "text":
    case "number":
    case "date":
    case "checkbox":
      return {};
  }
}

/** Every field id a view's configuration names, each once, in the order met. */
export function namedFieldIds(config: ViewConfig): string[] {
  const ids = [
    ...(config.visibleFieldIds ?? []),
    ...(config.filter?.conditions.map((condition) => condition.fieldId) ?? []),
    ...(config.sort === null ? [] : [config.sort.fieldId]),
    ...(config.groupFieldId === null ? [] : [config.groupFieldId]),
    ...(config.dateFieldId === null ? [] : [config.dateFieldId]),
  ].map((id) => id.toLowerCase());
  return [...new Set(ids)];
}

/** A configuration fits the collection: its fields are the collection's and each is used as its kind allows. */
export function checkViewConfig(config: ViewConfig, fields: ReadonlyMap<string, StoredCollectionField>): void {
  const fieldOf = (id: string) => {
    const field = fields.get(id.toLowerCase());
    if (field === undefined) throw invalidView("A visão usa um campo que não é desta coleção.");
    return field;
  };
  namedFieldIds(config).forEach(fieldOf);
  for (const condition of config.filter?.conditions ?? []) {
    const field = fieldOf(condition.fieldId);
    if (!COLLECTION_FILTER_OPERATORS_BY_KIND[field.kind].includes(condition.operator)) {
      throw invalidView(`O operador ${condition.operator} não se aplica ao campo "${field.label}".`);
    }
    const needs = collectionOperatorNeedsValue(condition.operator);
    if (needs && !conditionValueFits(field, condition.value)) {
      throw invalidView(`Valor de filtro inválido para o campo "${field.label}".`);
    }
  }
  if (config.sort !== null && fieldOf(config.sort.fieldId).kind === "relation") {
    throw invalidView("Campos de relação não ordenam uma visão.");
  }
  if (config.groupFieldId !== null && fieldOf(config.groupFieldId).kind !== "select") {
    throw invalidView("O quadro agrupa por um campo de seleção.");
  }
  if (config.dateFieldId !== null && fieldOf(config.dateFieldId).kind !== "date") {
    throw invalidView("O calendário posiciona por um campo de data.");
  }
}

function conditionValueFits(field: StoredCollectionField, value: string | number | boolean | undefined): boolean {
  if (value === undefined) return false;
  switch (field.kind) {
    case "number":
    case "formula":
    case "rollup":
      return typeof value === "number" || (typeof value === "string" && parseCollectionNumber(value) !== null);
    case "date":
      return typeof value === "string" && isCollectionDate(value);
    case "select":
    case "relation":
      return typeof value === "string" && value.trim() !== "";
    case "text":
      return typeof value === "string";
    case "checkbox":
      return true;
  }
}

/**
 * A value written to a cell, checked against its field: texts and numbers within the collection limits, dates
 * are real days, select values name an option, relation values name at most 50 records of the target
 * collection (each once, at most one for cardinality one). Every way into a cell (a write, an import) passes
 * here, so nothing is stored that the record's schema would refuse when the store is read back.
 */
export function checkedCellValue(
  store: WorkspaceStore,
  field: StoredCollectionField,
  value: CollectionCellValue | null,
  readable: CollectionReadable,
): CollectionCellValue | null {
  const wrong = () => invalid(`Valor inválido para o campo "${field.label}".`);
  if (field.kind === "formula" || field.kind === "rollup") {
    throw invalid(`O campo "${field.label}" é calculado e não aceita valores.`);
  }
  if (value === null) return null;
  switch (field.kind) {
    case "text":
      if (typeof value !== "string") throw wrong();
      if (value.length > COLLECTION_LIMITS.textChars) {
        throw invalid(`O campo "${field.label}" aceita até ${COLLECTION_LIMITS.textChars} caracteres.`);
      }
      return value;
    case "number":
      if (typeof value !== "number" || !Number.isFinite(value)) throw wrong();
      if (Math.abs(value) > COLLECTION_NUMBER_BOUND) {
        throw invalid(`O campo "${field.label}" aceita números de -10^15 a 10^15.`);
      }
      return value;
    case "date":
      if (typeof value !== "string" || !isCollectionDate(value)) throw wrong();
      return value;
    case "checkbox":
      if (typeof value !== "boolean") throw wrong();
      return value;
    case "select":
      if (typeof value !== "string" || !field.settings.options?.some((option) => option.id === value.toLowerCase())) {
        throw wrong();
      }
      return value.toLowerCase();
    case "relation":
      return checkedLinks(store, field, value, readable);
  }
}

function checkedLinks(
  store: WorkspaceStore,
  field: StoredCollectionField,
  value: CollectionCellValue,
  readable: CollectionReadable,
): string[] | null {
  const target = field.settings.targetCollectionId ?? "";
  if (!Array.isArray(value)) throw invalid(`Valor inválido para o campo "${field.label}".`);
  if (!readable(target)) throw new HttpError(403, "FORBIDDEN", "Você não pode ler a coleção de destino desta relação.");
  const ids = [...new Set(value.map((id) => id.toLowerCase()))];
  if (ids.length > COLLECTION_LIMITS.relationLinksPerCell) {
    throw invalid(`O campo "${field.label}" aceita até ${COLLECTION_LIMITS.relationLinksPerCell} vínculos.`);
  }
  if (field.settings.cardinality === "one" && ids.length > 1) {
    throw invalid(`O campo "${field.label}" aceita um único vínculo.`);
  }
  const missing = ids.find((id) => {
    const record: StoredCollectionRecord | undefined = store.collectionRecords.get(id);
    return record?.collectionId !== target || record.deletedAt !== null;
  });
  if (missing !== undefined) throw invalid(`O registro ${missing} não é um registro ativo do destino.`);
  return ids.length === 0 ? null : ids;
}
