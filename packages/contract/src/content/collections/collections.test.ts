import { describe, expect, it } from "vitest";
import type { z } from "zod";
import {
  type CollectionFormulaExpression,
  collectionFormulaRefs,
  collectionFormulaStats,
  collectionOperatorNeedsValue,
  COLLECTION_FILTER_OPERATORS,
  COLLECTION_FILTER_OPERATORS_BY_KIND,
  createCollectionFieldInputSchema,
  isCollectionDate,
  updateCollectionRecordInputSchema,
  updateCollectionViewInputSchema,
} from "./index";

const F1 = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const F2 = "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a";
const O1 = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d";

const literal = (value: number): CollectionFormulaExpression => ({ type: "literal", value });
const field = (fieldId: string): CollectionFormulaExpression => ({ type: "field", fieldId });

/** A balanced sum of `leaves` literals: 2·leaves − 1 nodes, shallow. */
function balanced(leaves: number): CollectionFormulaExpression {
  if (leaves === 1) return literal(1);
  const half = Math.floor(leaves / 2);
  return { type: "add", left: balanced(half), right: balanced(leaves - half) };
}

/** A chain nested `levels` deep. */
function nested(levels: number): CollectionFormulaExpression {
  return levels === 1 ? literal(1) : { type: "multiply", left: nested(levels - 1), right: literal(2) };
}

function messages(schema: z.ZodType, input: unknown): string[] {
  const result = schema.safeParse(input);
  return result.success ? [] : result.error.issues.map((issue) => issue.message);
}

describe("field settings rules", () => {
  it.each([
    {
      name: "select without options",
      kind: "select",
      settings: undefined,
      message: "Um campo de seleção precisa de ao menos uma opção",
    },
    {
      name: "select labels differing only in case",
      kind: "select",
      settings: { options: [{ label: "Ação" }, { label: "AÇÃO" }] },
      message: "Rótulo de opção duplicado",
    },
    {
      name: "select with a repeated option id",
      kind: "select",
      settings: {
        options: [
          { id: O1, label: "A" },
          { id: O1, label: "B" },
        ],
      },
      message: "Opção duplicada",
    },
    {
      name: "formula of 51 nodes",
      kind: "formula",
      settings: { expression: balanced(26) },
      message: "A fórmula aceita até 50 elementos",
    },
    {
      name: "formula nested 11 levels",
      kind: "formula",
      settings: { expression: nested(11) },
      message: "A fórmula aceita até 10 níveis",
    },
    {
      name: "formula with a foreign member",
      kind: "formula",
      settings: { expression: { type: "literal", value: 1, note: "x" } },
      message: "Expressão de fórmula inválida",
    },
    {
      name: "formula literal beyond 10^15",
      kind: "formula",
      settings: { expression: literal(2e15) },
      message: "Expressão de fórmula inválida",
    },
    { name: "formula without expression", kind: "formula", settings: {}, message: "Informe a expressão da fórmula" },
    {
      name: "rollup sum without target",
      kind: "rollup",
      settings: { relationFieldId: F1, rollupFunction: "sum" },
      message: "Escolha o campo numérico de destino do rollup",
    },
    {
      name: "relation without target collection",
      kind: "relation",
      settings: { cardinality: "many" },
      message: "Escolha a coleção de destino da relação",
    },
    {
      name: "text with options",
      kind: "text",
      settings: { options: [{ label: "A" }] },
      message: "Somente campos de seleção aceitam opções",
    },
  ])("refuses $name", ({ kind, settings, message }) => {
    expect(messages(createCollectionFieldInputSchema, { label: "Campo", kind, settings })).toContain(message);
  });

  it.each([
    { name: "rollup count without target", kind: "rollup", settings: { relationFieldId: F1, rollupFunction: "count" } },
    { name: "formula of 49 nodes within 10 levels", kind: "formula", settings: { expression: balanced(25) } },
    { name: "formula nested 10 levels", kind: "formula", settings: { expression: nested(10) } },
    {
      name: "select with distinct labels",
      kind: "select",
      settings: { options: [{ label: "A", color: "red" }, { label: "B" }] },
    },
    { name: "relation with target", kind: "relation", settings: { targetCollectionId: F2, cardinality: "one" } },
  ])("accepts $name", ({ kind, settings }) => {
    expect(messages(createCollectionFieldInputSchema, { label: "Campo", kind, settings })).toEqual([]);
  });

  // A tree deeper than any recursive walk survives (one fails at about 10,000 levels). Building and walking it
  // twice is a tenth of a second of work on an idle machine and many times that on a loaded one, with no wait
  // in it that could hang: its limit is the web project's, not the 5 s default.
  it("measures hostile nesting without exhausting the stack", { timeout: 20_000 }, () => {
    let deep: unknown = literal(1);
    for (let i = 0; i < 100_000; i += 1) deep = { type: "add", left: deep, right: 1 };
    expect(collectionFormulaStats(deep)).toEqual({ nodes: 200_001, depth: 100_001 });
    expect(messages(createCollectionFieldInputSchema, { label: "F", kind: "formula", settings: { expression: deep } })).toEqual([
      "A fórmula aceita até 50 elementos",
      "A fórmula aceita até 10 níveis",
    ]);
  });
});

describe("formula measures", () => {
  it.each([
    { name: "a lone literal", expression: literal(3), stats: { nodes: 1, depth: 1 } },
    {
      name: "a field plus a literal",
      expression: { type: "add", left: field(F1), right: literal(1) },
      stats: { nodes: 3, depth: 2 },
    },
    { name: "an operation missing an operand", expression: { type: "divide", left: literal(1) }, stats: { nodes: 3, depth: 2 } },
    { name: "a text", expression: "1 + 1", stats: { nodes: 1, depth: 1 } },
  ])("counts $name", ({ expression, stats }) => {
    expect(collectionFormulaStats(expression)).toEqual(stats);
  });

  it("lists references left before right, repetitions kept", () => {
    const expression: CollectionFormulaExpression = {
      type: "subtract",
      left: { type: "add", left: field(F2), right: field(F1) },
      right: field(F2),
    };
    expect(collectionFormulaRefs(expression)).toEqual([F2, F1, F2]);
  });
});

describe("collection dates", () => {
  it.each([
    ["2024-02-28", true],
    ["2024-02-29", true],
    ["2023-02-29", false],
    ["2024-02-30", false],
    ["1900-02-29", false],
    ["2000-02-29", true],
    ["2024-12-31", true],
    ["2024-13-01", false],
    ["2024-00-10", false],
    ["2024-2-10", false],
    ["2024-02-10T00:00", false],
  ])("%s is a date: %s", (text, valid) => {
    expect(isCollectionDate(text)).toBe(valid);
  });
});

describe("filter operators", () => {
  it("need a value except the four that test presence or a check", () => {
    const valueless = COLLECTION_FILTER_OPERATORS.filter((operator) => !collectionOperatorNeedsValue(operator));
    expect(valueless).toEqual(["isEmpty", "isNotEmpty", "isChecked", "isUnchecked"]);
  });

  it("offer each kind its own list, the default first", () => {
    expect(COLLECTION_FILTER_OPERATORS_BY_KIND.date[0]).toBe("equals");
    expect(COLLECTION_FILTER_OPERATORS_BY_KIND.checkbox).toEqual(["isChecked", "isUnchecked"]);
    expect(COLLECTION_FILTER_OPERATORS_BY_KIND.rollup).toEqual(COLLECTION_FILTER_OPERATORS_BY_KIND.number);
  });
});

describe("record and view writes", () => {
  it.each([
    {
      name: "a field named twice",
      schema: updateCollectionRecordInputSchema,
      input: {
        generation: 1,
        schemaVersion: 2,
        cells: [
          { fieldId: F1, value: "a", expectedRevision: 0 },
          { fieldId: F1, value: null, expectedRevision: 1 },
        ],
      },
      message: "Campo repetido na mesma edição",
    },
    {
      name: "neither title nor cells",
      schema: updateCollectionRecordInputSchema,
      input: { generation: 1, schemaVersion: 2, cells: [] },
      message: "Informe o título ou ao menos uma célula",
    },
    {
      name: "a view update with only its revision",
      schema: updateCollectionViewInputSchema,
      input: { revision: 3 },
      message: "Informe o nome, o layout ou a configuração da visão",
    },
  ])("refuses $name", ({ schema, input, message }) => {
    expect(messages(schema, input)).toContain(message);
  });

  it.each([
    { name: "a text over 2,000 characters", value: "x".repeat(2_001) },
    { name: "a number beyond 10^15", value: 1e15 + 2 },
    { name: "51 relation links", value: Array.from({ length: 51 }, () => F1) },
  ])("refuses a cell holding $name", ({ value }) => {
    const input = { generation: 1, schemaVersion: 1, cells: [{ fieldId: F1, value, expectedRevision: 0 }] };
    expect(updateCollectionRecordInputSchema.safeParse(input).success).toBe(false);
  });
});
