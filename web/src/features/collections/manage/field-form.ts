import {
  COLLECTION_LIMITS,
  type CollectionField,
  type CollectionFieldKind,
  type CollectionFieldSettings,
  type CollectionOptionColor,
  type CollectionRelationCardinality,
  type CollectionRollupFunction,
} from "../outside";

/*
 * The property editor's working copy of a field and its rules: the defaults of each kind, the checks made
 * before saving (in the order the user meets them) and the request built from the copy.
 */

/** What the property editor opens on: a kind to create, or a field to edit. */
export type FieldEditorTarget = { kind: CollectionFieldKind } | { fieldId: string };

export const FIELD_LABEL_MAX = 80;
export const FIELDS_MAX = COLLECTION_LIMITS.fieldsPerCollection;
const OPTIONS_MAX = COLLECTION_LIMITS.fieldsPerCollection;

export const FORMULA_OPERATIONS = ["add", "subtract", "multiply", "divide"] as const;
export type FormulaOperation = (typeof FORMULA_OPERATIONS)[number];

export interface OptionDraft {
  /** Tells rows apart while editing; an option read from the field keeps its id in `id`. */
  key: string;
  id?: string;
  label: string;
  /** None for an option read without a colour: it is drawn grey and saved without one until one is chosen. */
  color?: CollectionOptionColor;
}

export interface FormulaDraft {
  left: string;
  operation: FormulaOperation;
  right: "field" | "number";
  rightField: string;
  rightNumber: string;
}

export interface RollupDraft {
  relationFieldId: string;
  rollupFunction: CollectionRollupFunction;
  targetFieldId: string;
}

export interface FieldDraft {
  label: string;
  kind: CollectionFieldKind;
  options: OptionDraft[];
  /** Null until the user picks one: the picker's first collection stands in (`relationTarget`). */
  targetCollectionId: string | null;
  cardinality: CollectionRelationCardinality;
  formula: FormulaDraft;
  rollup: RollupDraft;
}

/** A check's refusal: a source text of the catalog and its values. */
export interface FieldCheckMessage {
  text: string;
  values?: Record<string, string | number>;
}

let optionKeys = 0;
export const newOptionKey = () => `option-${++optionKeys}`;

export const emptyOption = (): OptionDraft => ({ key: newOptionKey(), label: "", color: "gray" });

const NUMERIC_KINDS: ReadonlySet<CollectionFieldKind> = new Set(["number", "formula", "rollup"]);

/** The fields a formula may use: the active number, formula and rollup fields, without the one being edited. */
export function formulaOperandFields(fields: readonly CollectionField[], editingId?: string): CollectionField[] {
  return fields.filter((field) => field.archivedAt === null && NUMERIC_KINDS.has(field.kind) && field.id !== editingId);
}

export function relationFields(fields: readonly CollectionField[]): CollectionField[] {
  return fields.filter((field) => field.archivedAt === null && field.kind === "relation");
}

const EMPTY_FORMULA: FormulaDraft = { left: "", operation: "add", right: "field", rightField: "", rightNumber: "" };

/** The copy of a new field of a kind, with the kind's preselections. */
export function newFieldDraft(kind: CollectionFieldKind, fields: readonly CollectionField[]): FieldDraft {
  const numeric = formulaOperandFields(fields);
  return {
    label: "",
    kind,
    options: kind === "select" ? [emptyOption()] : [],
    targetCollectionId: null,
    cardinality: "many",
    formula: { ...EMPTY_FORMULA, left: numeric[0]?.id ?? "", rightField: numeric[1]?.id ?? "" },
    rollup: { relationFieldId: relationFields(fields)[0]?.id ?? "", rollupFunction: "sum", targetFieldId: "" },
  };
}

/** The formula controls of an expression the editor can build (one operation, a field on the left), else empty ones. */
export function formulaDraftOf(expression: unknown): FormulaDraft {
  const node = expression as { type?: unknown; left?: { type?: unknown; fieldId?: unknown }; right?: unknown } | null;
  const right = node?.right as { type?: unknown; fieldId?: unknown; value?: unknown } | undefined;
  if (
    node === null ||
    typeof node !== "object" ||
    !FORMULA_OPERATIONS.includes(node.type as FormulaOperation) ||
    node.left?.type !== "field" ||
    typeof node.left.fieldId !== "string"
  ) {
    return EMPTY_FORMULA;
  }
  const base = { ...EMPTY_FORMULA, left: node.left.fieldId, operation: node.type as FormulaOperation };
  if (right?.type === "field" && typeof right.fieldId === "string") return { ...base, rightField: right.fieldId };
  if (right?.type === "literal" && typeof right.value === "number") {
    return { ...base, right: "number", rightNumber: String(right.value) };
  }
  return EMPTY_FORMULA;
}

/** The copy of an existing field. */
export function fieldDraftOf(field: CollectionField): FieldDraft {
  const settings = field.settings;
  return {
    label: field.label,
    kind: field.kind,
    options: (settings.options ?? []).map((option) => ({
      key: newOptionKey(),
      ...(option.id === undefined ? {} : { id: option.id }),
      label: option.label,
      ...(option.color === undefined ? {} : { color: option.color }),
    })),
    targetCollectionId: settings.targetCollectionId ?? null,
    cardinality: settings.cardinality ?? "many",
    formula: formulaDraftOf(settings.expression),
    rollup: {
      relationFieldId: settings.relationFieldId ?? "",
      rollupFunction: settings.rollupFunction ?? "sum",
      targetFieldId: settings.targetFieldId ?? "",
    },
  };
}

/** The relation target a new field would get: the one chosen, else the picker's first collection. */
export function relationTarget(draft: FieldDraft, pickerIds: readonly string[]): string | null {
  return draft.targetCollectionId ?? pickerIds[0] ?? null;
}

/** The fixed number of a formula's right side: the first comma read as a point; null when it is not a finite number. */
export function formulaNumber(text: string): number | null {
  const trimmed = text.trim().replace(",", ".");
  if (trimmed === "") return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** Whether the collection holds as many fields as it may (archived ones count). */
export const fieldLimitReached = (fields: readonly CollectionField[]) => fields.length >= FIELDS_MAX;

/**
 * The first rule the copy breaks, in the order the editor states them, or null when it can be saved.
 * `relationTargetId` is the relation's effective target (see `relationTarget`); it matters only when creating.
 */
export function checkFieldDraft(draft: FieldDraft, creating: boolean, relationTargetId: string | null): FieldCheckMessage | null {
  const label = draft.label.trim();
  if (label === "") return { text: "Informe o nome da propriedade." };
  if (label.length > FIELD_LABEL_MAX) return { text: "O nome da propriedade deve ter até 80 caracteres." };
  switch (draft.kind) {
    case "select": {
      const labels = draft.options.map((option) => option.label.trim());
      if (labels.length === 0) return { text: "Um campo de seleção precisa de ao menos uma opção." };
      if (labels.some((entry) => entry === "")) return { text: "Preencha o nome de todas as opções." };
      if (labels.some((entry) => entry.length > FIELD_LABEL_MAX)) {
        return { text: "O nome de cada opção deve ter até 80 caracteres." };
      }
      if (labels.length > OPTIONS_MAX) {
        return { text: "Um campo de seleção aceita até {{value1}} opções.", values: { value1: OPTIONS_MAX } };
      }
      const lowered = labels.map((entry) => entry.toLocaleLowerCase("pt-BR"));
      if (new Set(lowered).size !== lowered.length) return { text: "As opções precisam ter nomes diferentes." };
      return null;
    }
    case "relation":
      return creating && relationTargetId === null ? { text: "Escolha a coleção de destino da relação." } : null;
    case "formula": {
      const formula = draft.formula;
      if (formula.left === "") return { text: "Escolha o primeiro campo numérico da fórmula." };
      if (formula.right === "field" && formula.rightField === "") return { text: "Escolha o segundo campo da fórmula." };
      if (formula.right === "number" && formulaNumber(formula.rightNumber) === null) {
        return { text: "Informe um número válido para a fórmula." };
      }
      return null;
    }
    case "rollup":
      if (draft.rollup.relationFieldId === "") return { text: "Escolha a relação de origem do rollup." };
      if (draft.rollup.rollupFunction !== "count" && draft.rollup.targetFieldId === "") {
        return { text: "Escolha o campo numérico de destino do rollup." };
      }
      return null;
    default:
      return null;
  }
}

/** The settings of select, formula and rollup fields as sent; call only on a copy that passed the checks. */
function editableSettings(draft: FieldDraft): CollectionFieldSettings | undefined {
  switch (draft.kind) {
    case "select":
      return {
        options: draft.options.map((option) => ({
          ...(option.id === undefined ? {} : { id: option.id }),
          label: option.label.trim(),
          ...(option.color === undefined ? {} : { color: option.color }),
        })),
      };
    case "formula": {
      const { left, operation, right, rightField, rightNumber } = draft.formula;
      return {
        expression: {
          type: operation,
          left: { type: "field", fieldId: left },
          right:
            right === "field"
              ? { type: "field", fieldId: rightField }
              : { type: "literal", value: formulaNumber(rightNumber) ?? 0 },
        },
      };
    }
    case "rollup": {
      const { relationFieldId, rollupFunction, targetFieldId } = draft.rollup;
      return {
        relationFieldId,
        rollupFunction,
        ...(rollupFunction === "count" ? {} : { targetFieldId }),
      };
    }
    default:
      return undefined;
  }
}

export function createFieldInput(draft: FieldDraft, relationTargetId: string | null) {
  const settings =
    draft.kind === "relation"
      ? { targetCollectionId: relationTargetId ?? "", cardinality: draft.cardinality }
      : editableSettings(draft);
  return { label: draft.label.trim(), kind: draft.kind, ...(settings === undefined ? {} : { settings }) };
}

/** An edit sends the name, the settings a field may change (never a relation's) and the field's version. */
export function updateFieldInput(draft: FieldDraft, field: CollectionField) {
  const settings = editableSettings(draft);
  return { label: draft.label.trim(), ...(settings === undefined ? {} : { settings }), version: field.version };
}
