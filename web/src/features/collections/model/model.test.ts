import { describe, expect, it } from "vitest";
import { cellValueToText, parseCellInput, type CollectionCellValue, type CollectionField } from "../outside";
import { formatCollectionDate, parseCollectionDate, toCollectionDate } from "./dates";
import { fieldKindLabel, filterOperatorLabel, formatCellValue } from "./display";
import { filterConditionValue } from "./filters";

const OPTION = "6635fe48-ec81-47b9-acc1-052181922577";
const field = (kind: CollectionField["kind"]): Pick<CollectionField, "kind" | "settings"> => ({
  kind,
  settings: kind === "select" ? { options: [{ id: OPTION, label: "A fazer", color: "gray" }] } : {},
});

describe("what an inline editor's text stands for", () => {
  it.each([
    { kind: "number", text: "-12,5", read: { ok: true, value: -12.5 } },
    { kind: "number", text: "1,5", read: { ok: true, value: 1.5 } },
    { kind: "number", text: " 7 ", read: { ok: true, value: 7 } },
    { kind: "number", text: "1.234,5", read: { ok: false, message: "Informe um número válido." } },
    { kind: "number", text: "doze", read: { ok: false, message: "Informe um número válido." } },
    { kind: "number", text: "  ", read: { ok: true, value: null } },
    { kind: "text", text: "  Olá ", read: { ok: true, value: "Olá" } },
    { kind: "text", text: "   ", read: { ok: true, value: null } },
    { kind: "checkbox", text: "true", read: { ok: true, value: true } },
    { kind: "checkbox", text: "false", read: { ok: true, value: false } },
    { kind: "checkbox", text: "sim", read: { ok: true, value: null } },
    { kind: "date", text: " 2024-02-29 ", read: { ok: true, value: "2024-02-29" } },
    { kind: "select", text: "", read: { ok: true, value: null } },
  ] as const)("$kind “$text”", ({ kind, text, read }) => {
    expect(parseCellInput(kind, text)).toEqual(read);
  });

  it("starts from relation ids joined by a comma and reads them back", () => {
    const ids = [OPTION, "c2cf7f69-6431-4f48-8885-ac59d9dd98b4"];
    const text = cellValueToText("relation", ids);
    expect(text).toBe(`${ids[0]}, ${ids[1]}`);
    expect(parseCellInput("relation", text)).toEqual({ ok: true, value: ids });
    expect(cellValueToText("number", null)).toBe("");
  });
});

describe("collection dates", () => {
  it("are local days at noon, written back as they were", () => {
    const day = parseCollectionDate("2024-02-29");
    expect([day?.getFullYear(), day?.getMonth(), day?.getDate(), day?.getHours()]).toEqual([2024, 1, 29, 12]);
    expect(toCollectionDate(day ?? new Date(0))).toBe("2024-02-29");
    expect(parseCollectionDate("2024-02-30")).toBeNull();
    // Years below 100 stay what they are.
    expect(toCollectionDate(parseCollectionDate("0005-01-09") ?? new Date(0))).toBe("0005-01-09");
  });

  it.each([
    ["2024-02-29", "29/02/2024"],
    ["amanhã", "amanhã"],
  ])("show %s as %s", (text, shown) => {
    expect(formatCollectionDate(text)).toBe(shown);
  });
});

describe("cell texts", () => {
  it.each<{ kind: CollectionField["kind"]; value: CollectionCellValue | null; shown: string }>([
    { kind: "relation", value: [OPTION], shown: "1 vínculo" },
    { kind: "relation", value: [OPTION, OPTION, OPTION], shown: "3 vínculos" },
    { kind: "relation", value: [], shown: "" },
    { kind: "checkbox", value: true, shown: "Sim" },
    { kind: "checkbox", value: false, shown: "Não" },
    { kind: "select", value: OPTION, shown: "A fazer" },
    { kind: "select", value: "c2cf7f69-6431-4f48-8885-ac59d9dd98b4", shown: "" },
    { kind: "number", value: 1234.5, shown: "1.234,5" },
    { kind: "formula", value: 0.1 + 0.2, shown: "0,3" },
    { kind: "rollup", value: "Indisponível", shown: "Indisponível" },
    { kind: "date", value: "2024-02-29", shown: "29/02/2024" },
    { kind: "text", value: "", shown: "" },
    { kind: "text", value: null, shown: "" },
  ])("$kind $value shows “$shown”", ({ kind, value, shown }) => {
    expect(formatCellValue(field(kind), value)).toBe(shown);
  });

  it("names kinds and operators, leaving Rollup as it is", () => {
    expect([fieldKindLabel("checkbox"), fieldKindLabel("rollup")]).toEqual(["Caixa de seleção", "Rollup"]);
    expect(filterOperatorLabel("greaterOrEqual")).toBe("é maior ou igual a");
  });
});

describe("filter condition values", () => {
  it.each([
    { kind: "number", text: "2,5", value: { ok: true, value: 2.5 } },
    { kind: "number", text: "abc", value: { ok: false, message: "Informe um número válido para" } },
    { kind: "formula", text: " 3,5 ", value: { ok: true, value: 3.5 } },
    { kind: "rollup", text: "10", value: { ok: true, value: 10 } },
    { kind: "formula", text: "dez", value: { ok: true, value: "dez" } },
    { kind: "formula", text: " ", value: { ok: false, message: "Informe o texto do filtro de" } },
    { kind: "date", text: "2024-1-5", value: { ok: false, message: "Informe uma data válida para" } },
    { kind: "select", text: "", value: { ok: false, message: "Selecione uma opção para" } },
    { kind: "text", text: " ana ", value: { ok: true, value: "ana" } },
  ] as const)("$kind “$text”", ({ kind, text, value }) => {
    expect(filterConditionValue(kind, text)).toEqual(value);
  });
});
