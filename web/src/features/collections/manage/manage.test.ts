import { describe, expect, it } from "vitest";
import { formatBytes } from "../../../i18n/format";
import type { CollectionField } from "../outside";
import { ApiRequestError } from "../../../api/client/error";
import { csvImportFailure, csvSizeRefusal, LatestFileReader } from "./csv-file";
import {
  checkFieldDraft,
  createFieldInput,
  emptyOption,
  fieldDraftOf,
  fieldLimitReached,
  formulaDraftOf,
  newFieldDraft,
  relationTarget,
  updateFieldInput,
  type FieldDraft,
} from "./field-form";

const ID = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
const at = "2026-01-01T00:00:00.000Z";
const field = (n: number, kind: CollectionField["kind"], extra: Partial<CollectionField> = {}): CollectionField => ({
  id: ID(n),
  collectionId: ID(99),
  label: `Campo ${n}`,
  kind,
  settings: {},
  version: 3,
  archivedAt: null,
  createdAt: at,
  updatedAt: at,
  ...extra,
});
const FIELDS = [
  field(1, "number"),
  field(2, "text"),
  field(3, "formula"),
  field(4, "relation", { settings: { targetCollectionId: ID(50) } }),
];

const named = (kind: CollectionField["kind"], patch: Partial<FieldDraft> = {}): FieldDraft => ({
  ...newFieldDraft(kind, FIELDS),
  label: "Nome",
  ...patch,
});
const options = (...labels: string[]) => labels.map((label) => ({ ...emptyOption(), label }));

describe("the property editor's checks, in order", () => {
  it.each<[string, FieldDraft, string | null]>([
    [
      "an empty name first, whatever else is wrong",
      named("select", { label: "  ", options: [] }),
      "Informe o nome da propriedade.",
    ],
    ["a name over 80", named("text", { label: "x".repeat(81) }), "O nome da propriedade deve ter até 80 caracteres."],
    ["a text field with a name", named("text"), null],
    ["a select without options", named("select", { options: [] }), "Um campo de seleção precisa de ao menos uma opção."],
    [
      "an option left empty before a long one",
      named("select", { options: options(" ", "y".repeat(81)) }),
      "Preencha o nome de todas as opções.",
    ],
    [
      "an option over 80",
      named("select", { options: options("a", "y".repeat(81)) }),
      "O nome de cada opção deve ter até 80 caracteres.",
    ],
    [
      "51 options",
      named("select", { options: options(...Array.from({ length: 51 }, (_, i) => `O${i}`)) }),
      "Um campo de seleção aceita até {{value1}} opções.",
    ],
    [
      "two options differing in case",
      named("select", { options: options("Ágil", " ágil ") }),
      "As opções precisam ter nomes diferentes.",
    ],
    ["distinct options", named("select", { options: options("A", "B") }), null],
    [
      "a formula without its first field",
      named("formula", { formula: { left: "", operation: "add", right: "field", rightField: ID(3), rightNumber: "" } }),
      "Escolha o primeiro campo numérico da fórmula.",
    ],
    [
      "a formula with another field missing",
      named("formula", { formula: { left: ID(1), operation: "add", right: "field", rightField: "", rightNumber: "" } }),
      "Escolha o segundo campo da fórmula.",
    ],
    ...["", "abc", "Infinity", "1,2,3"].map((rightNumber): [string, FieldDraft, string] => [
      `a fixed number ${JSON.stringify(rightNumber)}`,
      named("formula", { formula: { left: ID(1), operation: "divide", right: "number", rightField: "", rightNumber } }),
      "Informe um número válido para a fórmula.",
    ]),
    [
      "a fixed number with a comma",
      named("formula", { formula: { left: ID(1), operation: "divide", right: "number", rightField: "", rightNumber: "2,5" } }),
      null,
    ],
    [
      "a rollup without its relation",
      named("rollup", { rollup: { relationFieldId: "", rollupFunction: "sum", targetFieldId: "" } }),
      "Escolha a relação de origem do rollup.",
    ],
    [
      "a sum without its target field",
      named("rollup", { rollup: { relationFieldId: ID(4), rollupFunction: "sum", targetFieldId: "" } }),
      "Escolha o campo numérico de destino do rollup.",
    ],
    [
      "a count, which needs no target field",
      named("rollup", { rollup: { relationFieldId: ID(4), rollupFunction: "count", targetFieldId: "" } }),
      null,
    ],
  ])("%s", (_, draft, message) => {
    expect(checkFieldDraft(draft, true, ID(50))?.text ?? null).toBe(message);
  });

  it("asks for a relation's target only when no collection can be preselected", () => {
    const draft = named("relation");
    expect(relationTarget(draft, [ID(60), ID(61)])).toBe(ID(60));
    expect(checkFieldDraft(draft, true, relationTarget(draft, []))?.text).toBe("Escolha a coleção de destino da relação.");
    expect(checkFieldDraft(draft, false, null)).toBeNull();
  });
});

describe("the property editor's requests", () => {
  it("preselects the first two numeric fields of a formula and the first relation of a rollup", () => {
    expect(newFieldDraft("formula", FIELDS).formula).toMatchObject({ left: ID(1), right: "field", rightField: ID(3) });
    expect(newFieldDraft("rollup", FIELDS).rollup).toEqual({ relationFieldId: ID(4), rollupFunction: "sum", targetFieldId: "" });
    expect(newFieldDraft("select", FIELDS).options).toHaveLength(1);
  });

  it("creates a relation as many by default and a formula of one operation", () => {
    expect(createFieldInput(named("relation", { label: " Tarefas " }), ID(50))).toEqual({
      label: "Tarefas",
      kind: "relation",
      settings: { targetCollectionId: ID(50), cardinality: "many" },
    });
    const formula = named("formula", {
      formula: { left: ID(1), operation: "divide", right: "number", rightField: "", rightNumber: "0" },
    });
    expect(createFieldInput(formula, null).settings).toEqual({
      expression: { type: "divide", left: { type: "field", fieldId: ID(1) }, right: { type: "literal", value: 0 } },
    });
    expect(createFieldInput(named("date"), null)).toEqual({ label: "Nome", kind: "date" });
  });

  it("edits keeping option ids and colours, never sending a relation's settings, with the field's version", () => {
    const select = field(5, "select", {
      settings: {
        options: [
          { id: ID(70), label: "A", color: "red" },
          { id: ID(71), label: "Sem cor" },
        ],
      },
    });
    const draft = fieldDraftOf(select);
    draft.options.push({ ...emptyOption(), label: " B " });
    expect(updateFieldInput(draft, select)).toEqual({
      label: "Campo 5",
      settings: {
        options: [
          { id: ID(70), label: "A", color: "red" },
          // An option read without a colour keeps having none.
          { id: ID(71), label: "Sem cor" },
          { label: "B", color: "gray" },
        ],
      },
      version: 3,
    });
    const relation = FIELDS[3]!;
    expect(updateFieldInput(fieldDraftOf(relation), relation)).toEqual({ label: "Campo 4", version: 3 });
  });

  it("reads back only formulas it can build; others start empty", () => {
    const built = { type: "multiply", left: { type: "field", fieldId: ID(1) }, right: { type: "literal", value: 2 } };
    expect(formulaDraftOf(built)).toEqual({
      left: ID(1),
      operation: "multiply",
      right: "number",
      rightField: "",
      rightNumber: "2",
    });
    const nested = { type: "add", left: built, right: { type: "literal", value: 1 } };
    expect(formulaDraftOf(nested).left).toBe("");
    expect(formulaDraftOf({ type: "literal", value: 1 }).left).toBe("");
  });

  it("refuses the 51st field while 50 exist, archived ones included", () => {
    const fifty = Array.from({ length: 50 }, (_, i) => field(i + 1, "text", i < 10 ? { archivedAt: at } : {}));
    expect(fieldLimitReached(fifty)).toBe(true);
    expect(fieldLimitReached(fifty.slice(1))).toBe(false);
  });
});

describe("the CSV file", () => {
  const bytes = (size: number) => formatBytes("pt-BR", size);
  it.each([
    [2_097_152, null],
    [2_097_153, { value1: "2 MB", value2: "2 MB" }],
    [3_500_000, { value1: "3,3 MB", value2: "2 MB" }],
  ])("of %i bytes is refused with %j before it is read", (size, values) => {
    expect(csvSizeRefusal(size, bytes)?.values ?? null).toEqual(values);
  });

  it("shows sizes in bytes, KB and MB with one fraction digit at most", () => {
    expect([512, 1536, 1_048_576].map(bytes)).toEqual(["512 B", "1,5 KB", "1 MB"]);
  });

  it("answers only the latest choice: a read overtaken by another file gives nothing", async () => {
    const reader = new LatestFileReader();
    let release: (text: string) => void = () => {};
    const slow = { text: () => new Promise<string>((resolve) => (release = resolve)) } as Blob;
    const first = reader.read(slow);
    const second = reader.read(new Blob(["segundo"]));
    release("primeiro");
    expect(await first).toBeNull();
    expect(await second).toEqual({ text: "segundo" });
    const failing = { text: () => Promise.reject(new Error("binary")) } as Blob;
    expect(await reader.read(failing)).toEqual({ failed: true });
  });

  it.each([
    [
      "a column without a field, in the service's words",
      "INVALID_INPUT",
      "Colunas sem campo correspondente: Responsável.",
      "Colunas sem campo correspondente: Responsável.",
    ],
    ["another refusal, in the catalogue's", "FORBIDDEN", "forbidden", "Você não tem permissão para realizar esta ação."],
    [
      "an invalid file without a sentence, in the catalogue's",
      "INVALID_INPUT",
      "",
      "Dados inválidos. Revise os campos informados.",
    ],
  ])("names why an import failed: %s", (_, code, message, shown) => {
    const failure = new ApiRequestError({ status: 400, code, message });
    expect(csvImportFailure(failure, "Não foi possível importar o CSV.")).toBe(shown);
  });
});
