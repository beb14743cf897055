import { describe, expect, it } from "vitest";
import { BACKLOG, SEED } from "../src/workspace/index.js";
import { contentDisposition } from "../src/workspace/collections/csv-routes.js";
import { CsvFormatError, parseCsv, spreadsheetSafe } from "../src/workspace/collections/csv.js";
import { api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const COLL = `/workspaces/${SEED.product}/collections/${SEED.backlog}`;
let keyCounter = 0;
const freshKey = () => `00000000-0000-4000-8000-${String(++keyCounter).padStart(12, "0")}`;

interface ImportAnswer {
  created: number;
  totalRows: number;
  rejected: { row: number; message: string }[];
}
const importCsv = (csv: string, token: string = TOKENS.ana) =>
  api<ImportAnswer>(h, token, "POST", `${COLL}/import`, { csv }, { "idempotency-key": freshKey() });

async function exportCsv(): Promise<string> {
  const answer = await fetch(`${h.base}/api${COLL}/export.csv`, { headers: { authorization: `Bearer ${TOKENS.ana}` } });
  expect(answer.status).toBe(200);
  return (await answer.text()).replace(/^\uFEFF/, "");
}

const errorMessage = (answer: { body: unknown }) => (answer.body as { error?: { message?: string } }).error?.message;

const recordsNamed = async (q: string) =>
  (
    await api<{ records: { title: string; properties: Record<string, { value?: unknown }> }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `${COLL}/records?q=${encodeURIComponent(q)}`,
    )
  ).body.records;

describe("CSV reading (RFC 4180)", () => {
  it.each([
    [
      "plain cells",
      "a,b\r\n1,2\r\n",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    [
      "no final line break",
      "a,b\n1,2",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    ["a comma inside quotes", 'a,"b,c"\n', [["a", "b,c"]]],
    ["doubled quotes", '"say ""hi""",x\n', [['say "hi"', "x"]]],
    ["a line break inside quotes", '"one\r\ntwo",x\r\n', [["one\r\ntwo", "x"]]],
    ["a quoted empty cell", 'a,"",b\n', [["a", "", "b"]]],
    ["empty cells kept in place", ",,\n", [["", "", ""]]],
    [
      "semicolons when the header has no comma",
      "a;b\n1,5;2\n",
      [
        ["a", "b"],
        ["1,5", "2"],
      ],
    ],
    ["a byte-order mark", "\uFEFFa\n", [["a"]]],
  ])("%s", (_, text, rows) => {
    expect(parseCsv(text)).toEqual(rows);
  });

  it("refuses a quote left open, which would swallow the rows after it", () => {
    expect(() => parseCsv('a,b\n"open,2\n3,4\n')).toThrow(CsvFormatError);
  });
});

describe("CSV export", () => {
  it.each([
    ["=1+1", "'=1+1"],
    ["+33 1234", "'+33 1234"],
    ["-x", "'-x"],
    ["@SUM(A1)", "'@SUM(A1)"],
    ["\tcmd", "'\tcmd"],
    ["\rcmd", "'\rcmd"],
    ["a=1", "a=1"],
    ["", ""],
  ])("writes %j as %j", (cell, written) => {
    expect(spreadsheetSafe(cell)).toBe(written);
  });

  it.each([
    ["Backlog", "Backlog.csv", 'filename="Backlog.csv"'],
    ["Coleção de Ana", "Coleção de Ana.csv", 'filename="Colecao de Ana.csv"'],
    ["../../etc/passwd", "_.._etc_passwd.csv", 'filename="_.._etc_passwd.csv"'],
    ['a"b\r\nc', "a_b__c.csv", 'filename="a_b__c.csv"'],
    ["Tom's (old)*", "Tom's (old)_.csv", `filename="Tom's (old)_.csv"`],
    ["   ", "colecao.csv", 'filename="colecao.csv"'],
    ["x".repeat(300), `${"x".repeat(100)}.csv`, `filename="${"x".repeat(100)}.csv"`],
  ])("names the file of %j %j", (title, name, plain) => {
    const header = contentDisposition(title);
    expect(header).toContain(plain);
    expect(header).not.toMatch(/[\r\n]/);
    const extended = /filename\*=UTF-8''([^;\s]+)$/.exec(header)?.[1] ?? "";
    expect(extended).not.toMatch(/['()*]/);
    expect(decodeURIComponent(extended)).toBe(name);
  });

  it("keeps a title that begins with apostrophes before a formula through export and import", async () => {
    const titles = ["'=1+1", "''=1+1", "'texto", "=1+1"];
    const csv = `Título\r\n${titles.map((title) => spreadsheetSafe(title)).join("\r\n")}\r\n`;
    expect(csv).toBe("Título\r\n''=1+1\r\n'''=1+1\r\n'texto\r\n'=1+1\r\n");
    expect((await importCsv(csv)).body.created).toBe(4);
    const back = parseCsv(await exportCsv()).map((row) => row[0]);
    for (const title of titles) expect(back).toContain(spreadsheetSafe(title));
    expect((await recordsNamed("1+1")).map((record) => record.title).sort()).toEqual(["''=1+1", "'=1+1", "=1+1"]);
  });

  it("writes numbers as the table shows them and checkboxes as true or false, and reads its own file back the same", async () => {
    const formula = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/fields`, {
      label: "Custo",
      kind: "formula",
      settings: {
        expression: {
          type: "multiply",
          left: { type: "field", fieldId: BACKLOG.estimate },
          right: { type: "literal", value: 1.1 },
        },
      },
    });
    expect(formula.status).toBe(201);
    const cells = 'Título,Estimativa (dias),Revisado,Notas\r\nA,1.5,true,"Diz ""oi"", tchau"\r\nB,-12.5,false,"uma\nduas"\r\n';
    expect((await importCsv(cells)).body).toMatchObject({ created: 2, rejected: [] });
    const text = await exportCsv();
    expect(text).toContain('"Diz ""oi"", tchau"');
    const exported = parseCsv(text);
    const header = exported[0]!;
    const shown = (title: string) =>
      ["Estimativa (dias)", "Custo", "Revisado", "Notas"].map(
        (name) => exported.find((row) => row[0] === title)?.[header.indexOf(name)],
      );
    expect([shown("A"), shown("B")]).toEqual([
      ["1.5", "1.65", "true", 'Diz "oi", tchau'],
      ["-12.5", "-13.75", "false", "uma\nduas"],
    ]);

    // Every record of the file, imported back, exports as the same row (the computed column is not written).
    expect((await importCsv(text)).body).toMatchObject({ created: exported.length - 1, rejected: [] });
    const twice = parseCsv(await exportCsv()).slice(1);
    const rows = (list: string[][]) => list.map((row) => JSON.stringify(row)).sort();
    expect(rows(twice)).toEqual(rows([...exported.slice(1), ...exported.slice(1)]));
  });

  it("puts an apostrophe before titles and texts a spreadsheet would run, and takes it off on import", async () => {
    const csv = `Título,Notas,Estimativa (dias)\r\n=1+1,@cmd,-2\r\n`;
    expect((await importCsv(csv)).body).toEqual({ created: 1, totalRows: 1, rejected: [] });
    const [row] = (await exportCsv()).split("\r\n").filter((line) => line.startsWith("'=1+1"));
    expect(row).toBe("'=1+1,,-2,,false,'@cmd");
    expect((await importCsv(`Título,Notas\r\n${row?.split(",")[0]},'@cmd\r\n`)).body.created).toBe(1);
    const stored = await recordsNamed("=1+1");
    expect(stored.map((record) => [record.title, record.properties[BACKLOG.notes]?.value])).toEqual([
      ["=1+1", "@cmd"],
      ["=1+1", "@cmd"],
    ]);
  });
});

describe("CSV import", () => {
  it("matches headers to active fields by label, in any order and case, with the title column optional", async () => {
    const imported = await importCsv('notas,STATUS,revisado\r\n"Linha 1\nLinha 2",Em andamento,sim\r\n');
    expect(imported.body).toEqual({ created: 1, totalRows: 1, rejected: [] });
    const [created] = await recordsNamed("Linha 2");
    expect(created).toMatchObject({
      title: "",
      properties: {
        [BACKLOG.notes]: { value: "Linha 1\nLinha 2" },
        [BACKLOG.status]: { value: BACKLOG.doing },
        [BACKLOG.reviewed]: { value: true },
      },
    });
  });

  it.each([
    ["a column no active field has", "Título,Cor\r\nx,azul\r\n", "Colunas sem campo correspondente: Cor."],
    [
      "100,000 unknown columns, naming the first five and the count",
      `Título,${Array.from({ length: 100_000 }, (_, i) => `c${i}`).join(",")}\r\nx\r\n`,
      "Colunas sem campo correspondente: c0, c1, c2, c3, c4 e mais 99995 (100000 ao todo).",
    ],
    ["one field twice", "Notas,notas\r\nx,y\r\n", "Colunas repetidas: notas."],
    ["a quote left open", 'Título\r\n"x\r\n', "O arquivo tem aspas abertas sem fechamento."],
  ])("refuses the whole file with %s", async (_, csv, message) => {
    const answer = await importCsv(csv);
    expect([answer.status, errorCode(answer), errorMessage(answer)]).toEqual([400, "INVALID_INPUT", message]);
  });

  it("creates the usable rows and reports each other one by its row number", async () => {
    const csv = [
      "Título,Status,Estimativa (dias),Prazo,Revisado",
      'Boa,A fazer,"2,5",28/02/2025,',
      "Status ruim,Inexistente,,,",
      ",,,,",
      "Número ruim,,dois,,",
      "Data ruim,,,2025-02-30,",
      "Colunas demais,,,,,extra",
      "Vazia ignorada,,,,não",
      `${"t".repeat(201)},,,,`,
    ].join("\r\n");
    expect((await importCsv(csv)).body).toEqual({
      created: 2,
      totalRows: 7,
      rejected: [
        { row: 3, message: 'Valor inválido para o campo "Status".' },
        { row: 5, message: 'Valor inválido para o campo "Estimativa (dias)".' },
        { row: 6, message: 'Valor inválido para o campo "Prazo".' },
        { row: 7, message: "A linha tem mais colunas que o cabeçalho." },
        { row: 9, message: "O título passa de 200 caracteres." },
      ],
    });
    const [good] = await recordsNamed("Boa");
    expect(good?.properties).toMatchObject({
      [BACKLOG.estimate]: { value: 2.5 },
      [BACKLOG.due]: { value: "2025-02-28" },
    });
    expect((await recordsNamed("Vazia ignorada"))[0]?.properties[BACKLOG.reviewed]).toBeUndefined();
  });

  it("checks each cell by the rules of a cell write, so no stored row breaks its collection", async () => {
    const target = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${SEED.product}/collections`, { title: "Alvo" });
    const targetRecords = `/workspaces/${SEED.product}/collections/${target.body.id}/records`;
    const relation = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/fields`, {
      label: "Ligados",
      kind: "relation",
      settings: { targetCollectionId: target.body.id, cardinality: "many" },
    });
    expect(relation.status).toBe(201);
    const ids: string[] = [];
    for (let i = 0; i < 60; i += 1) ids.push((await api<{ id: string }>(h, TOKENS.ana, "POST", targetRecords, {})).body.id);
    const csv = [
      "Título,Estimativa (dias),Ligados",
      "dezesseis dígitos,4111111111111111,",
      "expoente,1e300,",
      "no limite,1000000000000000,",
      `sessenta vínculos,,${ids.join(";")}`,
      `cinquenta vínculos,,"${ids.slice(0, 50).join(", ")}"`,
    ].join("\r\n");
    expect((await importCsv(csv)).body).toEqual({
      created: 2,
      totalRows: 5,
      rejected: [
        { row: 2, message: 'O campo "Estimativa (dias)" aceita números de -10^15 a 10^15.' },
        { row: 3, message: 'O campo "Estimativa (dias)" aceita números de -10^15 a 10^15.' },
        { row: 5, message: 'O campo "Ligados" aceita até 50 vínculos.' },
      ],
    });
    expect((await api(h, TOKENS.ana, "GET", `${COLL}/records?limit=100`)).status).toBe(200);
    expect((await recordsNamed("no limite"))[0]?.properties[BACKLOG.estimate]?.value).toBe(1e15);
  });

  it("takes 2,000 rows and refuses 2,001 as a whole", async () => {
    const rows = (count: number) => ["Título", ...Array.from({ length: count }, (_, i) => `Linha ${i}`)].join("\n");
    const refused = await importCsv(rows(2001));
    expect([refused.status, errorMessage(refused)]).toEqual([400, "Importe até 2000 linhas por vez."]);
    expect((await importCsv(rows(2000))).body).toMatchObject({ created: 2000, totalRows: 2000, rejected: [] });
  });

  it("is an editor's action: an editor imports, a reader is refused", async () => {
    expect((await importCsv("Título\r\nx\r\n", TOKENS.oliver)).body.created).toBe(1);
    expect((await importCsv("Título\r\nx\r\n", TOKENS.lucia)).status).toBe(403);
  });
});
