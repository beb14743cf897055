import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "../../service/common";
import { collectionFormulaExpressionSchema, collectionFormulaStats } from "./formula";
import {
  COLLECTION_LIMITS,
  collectionFieldKindSchema,
  collectionOptionColorSchema,
  collectionRelationCardinalitySchema,
  collectionRollupFunctionSchema,
  type CollectionFieldKind,
} from "./limits";

export const collectionSelectOptionSchema = z.object({
  id: uuidSchema.optional(),
  label: trimmedText(1, 80),
  color: collectionOptionColorSchema.optional(),
});
export type CollectionSelectOption = z.infer<typeof collectionSelectOptionSchema>;

const settingsMembers = {
  options: z.array(collectionSelectOptionSchema).max(COLLECTION_LIMITS.fieldsPerCollection).optional(),
  targetCollectionId: uuidSchema.optional(),
  cardinality: collectionRelationCardinalitySchema.optional(),
  relationFieldId: uuidSchema.optional(),
  targetFieldId: uuidSchema.optional(),
  rollupFunction: collectionRollupFunctionSchema.optional(),
};

/** Kind-specific settings of a field as the service holds them. */
export const collectionFieldSettingsSchema = z.object({
  ...settingsMembers,
  expression: collectionFormulaExpressionSchema.optional(),
});
export type CollectionFieldSettings = z.infer<typeof collectionFieldSettingsSchema>;

/**
 * Settings as a field create or update sends them. The expression is kept as it came, so that the rules
 * below measure it before reading its grammar.
 */
export const collectionFieldSettingsInputSchema = z.strictObject({
  ...settingsMembers,
  expression: z.unknown().optional(),
});

type Settings = z.infer<typeof collectionFieldSettingsInputSchema>;
const has = (settings: Settings, ...keys: Array<keyof Settings>) => keys.some((key) => settings[key] !== undefined);

function formulaIssues(expression: unknown): string[] {
  if (expression === undefined) return ["Informe a expressão da fórmula"];
  const { nodes, depth } = collectionFormulaStats(expression);
  const issues: string[] = [];
  if (nodes > COLLECTION_LIMITS.formulaNodesMax) {
    issues.push(`A fórmula aceita até ${COLLECTION_LIMITS.formulaNodesMax} elementos`);
  }
  if (depth > COLLECTION_LIMITS.formulaDepthMax) {
    issues.push(`A fórmula aceita até ${COLLECTION_LIMITS.formulaDepthMax} níveis`);
  }
  // Only a tree within the limits is read against the grammar.
  if (issues.length === 0 && !collectionFormulaExpressionSchema.safeParse(expression).success) {
    issues.push("Expressão de fórmula inválida");
  }
  return issues;
}

function selectIssues(options: readonly CollectionSelectOption[] | undefined): string[] {
  if (!options || options.length === 0) return ["Um campo de seleção precisa de ao menos uma opção"];
  const issues: string[] = [];
  const ids = options.flatMap((option) => (option.id === undefined ? [] : [option.id.toLowerCase()]));
  if (new Set(ids).size !== ids.length) issues.push("Opção duplicada");
  const labels = options.map((option) => option.label.toLocaleLowerCase("pt-BR"));
  if (new Set(labels).size !== labels.length) issues.push("Rótulo de opção duplicado");
  return issues;
}

/** The settings rules of a field kind: the message of every rule the settings break. */
export function collectionFieldSettingsIssues(kind: CollectionFieldKind, settings: Settings = {}): string[] {
  switch (kind) {
    case "relation":
      return [
        ...(has(settings, "options") ? ["Campo de relação não aceita opções"] : []),
        ...(has(settings, "expression", "relationFieldId", "targetFieldId", "rollupFunction")
          ? ["Campo de relação não aceita fórmula nem rollup"]
          : []),
        ...(settings.targetCollectionId === undefined ? ["Escolha a coleção de destino da relação"] : []),
      ];
    case "formula":
      return [
        ...(has(settings, "options") ? ["Campo de fórmula não aceita opções"] : []),
        ...(has(settings, "targetCollectionId", "cardinality", "relationFieldId", "targetFieldId", "rollupFunction")
          ? ["Campo de fórmula aceita só a expressão"]
          : []),
        ...formulaIssues(settings.expression),
      ];
    case "rollup":
      return [
        ...(has(settings, "options") ? ["Campo de rollup não aceita opções"] : []),
        ...(has(settings, "targetCollectionId", "cardinality", "expression")
          ? ["Campo de rollup aceita só relação, alvo e função"]
          : []),
        ...(settings.relationFieldId === undefined ? ["Escolha o campo de relação do rollup"] : []),
        ...(settings.rollupFunction === undefined ? ["Escolha a função do rollup"] : []),
        ...(settings.rollupFunction !== "count" && settings.targetFieldId === undefined
          ? ["Escolha o campo numérico de destino do rollup"]
          : []),
      ];
    case "select":
      return [
        ...(has(settings, "targetCollectionId", "cardinality")
          ? ["Somente campos de relação aceitam destino e cardinalidade"]
          : []),
        ...selectIssues(settings.options),
      ];
    case "text":
    case "number":
    case "date":
    case "checkbox":
      return [
        ...(has(settings, "targetCollectionId", "cardinality")
          ? ["Somente campos de relação aceitam destino e cardinalidade"]
          : []),
        ...(has(settings, "options") ? ["Somente campos de seleção aceitam opções"] : []),
      ];
  }
}

export const createCollectionFieldInputSchema = z
  .strictObject({
    label: trimmedText(1, 80),
    kind: collectionFieldKindSchema,
    settings: collectionFieldSettingsInputSchema.optional(),
  })
  .superRefine((input, context) => {
    for (const message of collectionFieldSettingsIssues(input.kind, input.settings)) {
      context.addIssue({ code: "custom", path: ["settings"], message });
    }
  });

export const updateCollectionFieldInputSchema = z
  .strictObject({
    label: trimmedText(1, 80).optional(),
    settings: collectionFieldSettingsInputSchema.optional(),
    archived: z.boolean().optional(),
    version: counter(1),
  })
  .refine((input) => input.label !== undefined || input.settings !== undefined || input.archived !== undefined, {
    message: "Informe ao menos um campo para atualizar",
  });

export const collectionFieldSchema = z.strictObject({
  id: uuidSchema,
  collectionId: uuidSchema,
  label: z.string(),
  kind: collectionFieldKindSchema,
  settings: collectionFieldSettingsSchema,
  version: counter(1),
  archivedAt: timeTextSchema.nullable(),
  createdAt: timeTextSchema,
  updatedAt: timeTextSchema,
});
export type CollectionField = z.infer<typeof collectionFieldSchema>;
