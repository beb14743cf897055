import { request as httpRequest } from "node:http";
import { describe, expect, it } from "vitest";
import { BACKLOG, SEED } from "../src/workspace/index.js";
import { api, errorCode, TOKENS, useWorkspaceService, type ApiAnswer } from "./workspace-helpers.js";

const h = useWorkspaceService();

const COLL = `/workspaces/${SEED.product}/collections/${SEED.backlog}`;
const KEY = "3b1f5d2e-8c4a-4f6b-9e7d-1a2b3c4d5e6f";

interface Cell {
  value?: unknown;
  revision: number;
}
interface RecordAnswer {
  id: string;
  title: string;
  titleRevision: number;
  generation: number;
  properties: Record<string, Cell>;
  deletedAt: string | null;
}
interface RecordsPage {
  schemaVersion: number;
  records: RecordAnswer[];
  hasMore: boolean;
  nextCursor: string | null;
  view: { id: string; invalidFieldIds: string[] };
}
interface EventsPage {
  events: { seq: number; kind: string; recordId: string | null }[];
  hasMore: boolean;
  nextCursor: string;
}

const records = (query = "", token: string = TOKENS.ana) =>
  api<RecordsPage>(h, token, "GET", `${COLL}/records${query === "" ? "" : `?${query}`}`);
const titles = (answer: ApiAnswer<RecordsPage>) => answer.body.records.map((record) => record.title);
const record = async (id: string) =>
  (await api<{ record: RecordAnswer; schemaVersion: number }>(h, TOKENS.ana, "GET", `${COLL}/records/${id}`)).body;
const update = (id: string, body: unknown, token: string = TOKENS.ana, key?: string) =>
  api<RecordAnswer>(h, token, "PATCH", `${COLL}/records/${id}`, body, key === undefined ? {} : { "idempotency-key": key });
const events = (cursor?: string) =>
  api<EventsPage>(h, TOKENS.ana, "GET", `${COLL}/events?limit=100${cursor === undefined ? "" : `&cursor=${cursor}`}`);

/** A view of the seeded collection showing what the configuration selects, in its order. */
async function viewWith(config: Record<string, unknown>): Promise<string> {
  const created = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/views`, { name: "Teste", config });
  expect(created.status).toBe(201);
  return created.body.id;
}

describe("the seeded collection", () => {
  it("shows a new user its fields, views and records, and is listed by the picker", async () => {
    const detail = await api<{ fields: { label: string }[]; views: { name: string; layout: string }[] }>(
      h,
      TOKENS.lucia,
      "GET",
      COLL,
    );
    expect(detail.body.fields.map((field) => field.label)).toEqual(["Status", "Estimativa (dias)", "Prazo", "Revisado", "Notas"]);
    expect(detail.body.views.map((view) => view.layout)).toEqual(["table", "kanban"]);
    expect(titles(await records("", TOKENS.lucia))).toEqual([
      "Editor colaborativo",
      "Busca global",
      "Notas adesivas",
      "Importar CSV",
      "Modo escuro",
    ]);
    const picker = await api<{ collections: { id: string; views: unknown[] }[] }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${SEED.product}/collections`,
    );
    expect(picker.body.collections).toEqual([
      {
        id: SEED.backlog,
        title: "Backlog",
        views: [
          { id: BACKLOG.tableView, name: "Tabela" },
          { id: BACKLOG.boardView, name: "Quadro" },
        ],
      },
    ]);
  });

  it("follows the document's permission: readers cannot write, others do not see a restricted collection", async () => {
    const cell = { fieldId: BACKLOG.notes, value: "x", expectedRevision: 0 };
    const refused = await update(BACKLOG.darkMode, { generation: 1, schemaVersion: 1, cells: [cell] }, TOKENS.lucia);
    expect([refused.status, errorCode(refused)]).toEqual([403, "FORBIDDEN"]);
    const created = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${SEED.product}/collections`, {
      title: "Privada",
      visibility: "restricted",
    });
    const hidden = await api(h, TOKENS.oliver, "GET", `/workspaces/${SEED.product}/collections/${created.body.id}/records`);
    expect(hidden.status).toBe(404);
    const fresh = await api<{ views: { name: string }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${SEED.product}/collections/${created.body.id}`,
    );
    expect(fresh.body.views.map((view) => view.name)).toEqual(["Tabela"]);
  });
});

describe("idempotent writes", () => {
  it("replays the first answer to the same key and body, and refuses the key with another body", async () => {
    const first = await api<RecordAnswer>(
      h,
      TOKENS.ana,
      "POST",
      `${COLL}/records`,
      { title: "Nova" },
      { "idempotency-key": KEY },
    );
    const again = await api<RecordAnswer>(
      h,
      TOKENS.ana,
      "POST",
      `${COLL}/records`,
      { title: "Nova" },
      { "idempotency-key": KEY },
    );
    expect(first.status).toBe(201);
    expect(again.status).toBe(201);
    expect(again.body).toEqual(first.body);
    expect(titles(await records()).filter((title) => title === "Nova")).toHaveLength(1);

    const other = await api(h, TOKENS.ana, "POST", `${COLL}/records`, { title: "Outra" }, { "idempotency-key": KEY });
    expect([other.status, errorCode(other)]).toEqual([409, "IDEMPOTENCY_CONFLICT"]);
    // Keys are each user's own.
    const oliver = await api(h, TOKENS.oliver, "POST", `${COLL}/records`, { title: "Outra" }, { "idempotency-key": KEY });
    expect(oliver.status).toBe(201);
  });

  it("replays a refusal too, so a repeated stale write is not applied later", async () => {
    const body = { generation: 1, schemaVersion: 1, cells: [{ fieldId: BACKLOG.notes, value: "a", expectedRevision: 5 }] };
    expect((await update(BACKLOG.darkMode, body, TOKENS.ana, KEY)).status).toBe(409);
    expect(errorCode(await update(BACKLOG.darkMode, body, TOKENS.ana, KEY))).toBe("VERSION_CONFLICT");
  });

  it("refuses a repetition that arrives while the first request is still being handled", async () => {
    const url = new URL(`${h.base}/api${COLL}/records`);
    const body = JSON.stringify({ title: "Lenta" });
    const slow = httpRequest(url, {
      method: "POST",
      headers: {
        authorization: `Bearer ${TOKENS.ana}`,
        "content-type": "application/json",
        "content-length": Buffer.byteLength(body),
        "idempotency-key": KEY,
      },
    });
    const answered = new Promise<number>((resolve, reject) => {
      slow.on("response", (response) => {
        response.resume();
        resolve(response.statusCode ?? 0);
      });
      slow.on("error", reject);
    });
    slow.flushHeaders();
    slow.write(body.slice(0, 5));
    // The first request is in the service once its headers are logged.
    const logged = async () =>
      ((await (await fetch(`${h.base}/__test/log`)).json()) as { entries: { method: string }[] }).entries;
    await expect.poll(async () => (await logged()).some((entry) => entry.method === "POST")).toBe(true);
    const overtaking = await api(h, TOKENS.ana, "POST", `${COLL}/records`, { title: "Lenta" }, { "idempotency-key": KEY });
    expect([overtaking.status, errorCode(overtaking)]).toEqual([409, "IDEMPOTENCY_CONFLICT"]);
    slow.end(body.slice(5));
    expect(await answered).toBe(201);
  });
});

describe("record writes name what they replace", () => {
  const note = (value: string, expectedRevision: number) => ({ fieldId: BACKLOG.notes, value, expectedRevision });

  it("applies a cell at its revision and refuses the same revision again", async () => {
    const written = await update(BACKLOG.stickyNotes, { generation: 1, schemaVersion: 1, cells: [note("Nova nota", 1)] });
    expect(written.body.properties[BACKLOG.notes]).toEqual({ value: "Nova nota", revision: 2 });
    const stale = await update(BACKLOG.stickyNotes, { generation: 1, schemaVersion: 1, cells: [note("Outra", 1)] });
    expect([stale.status, errorCode(stale)]).toEqual([409, "VERSION_CONFLICT"]);
    expect((await record(BACKLOG.stickyNotes)).record.properties[BACKLOG.notes]?.value).toBe("Nova nota");
  });

  it("writes a never-written cell at revision 0, clears with null, and counts title revisions", async () => {
    const cleared = await update(BACKLOG.darkMode, {
      generation: 1,
      schemaVersion: 1,
      title: { value: "  Tema escuro ", expectedRevision: 1 },
      cells: [{ fieldId: BACKLOG.due, value: null, expectedRevision: 0 }],
    });
    expect(cleared.body).toMatchObject({ title: "Tema escuro", titleRevision: 2 });
    expect(cleared.body.properties[BACKLOG.due]).toEqual({ revision: 1 });
  });

  it("refuses a write of an older generation after a trip to the trash", async () => {
    const trashed = await api(h, TOKENS.ana, "DELETE", `${COLL}/records/${BACKLOG.search}?generation=1`, undefined, {
      "idempotency-key": KEY,
    });
    expect(trashed.status).toBe(204);
    expect(titles(await records("trashed=true"))).toEqual(["Busca global"]);
    const restored = await api<RecordAnswer>(h, TOKENS.ana, "POST", `${COLL}/records/${BACKLOG.search}/restore`, {
      generation: 2,
    });
    expect(restored.body).toMatchObject({ generation: 3, deletedAt: null });
    const old = await update(BACKLOG.search, { generation: 1, schemaVersion: 1, cells: [note("x", 0)] });
    expect([old.status, errorCode(old)]).toEqual([409, "VERSION_CONFLICT"]);
  });

  it("refuses a write made against an older set of fields", async () => {
    const field = await api(h, TOKENS.ana, "POST", `${COLL}/fields`, { label: "Responsável", kind: "text" });
    expect(field.status).toBe(201);
    expect((await records()).body.schemaVersion).toBe(2);
    const old = await update(BACKLOG.search, { generation: 1, schemaVersion: 1, cells: [note("x", 0)] });
    expect([old.status, errorCode(old)]).toEqual([409, "COLLECTION_SCHEMA_CONFLICT"]);
    expect((await update(BACKLOG.search, { generation: 1, schemaVersion: 2, cells: [note("x", 0)] })).status).toBe(200);
  });

  it.each([
    { name: "an option of no field", cell: { fieldId: BACKLOG.status, value: BACKLOG.estimate, expectedRevision: 1 } },
    { name: "a day that does not exist", cell: { fieldId: BACKLOG.due, value: "2025-02-30", expectedRevision: 0 } },
    { name: "a text in a number field", cell: { fieldId: BACKLOG.estimate, value: "5", expectedRevision: 0 } },
  ])("refuses $name", async ({ cell }) => {
    const answer = await update(BACKLOG.darkMode, { generation: 1, schemaVersion: 1, cells: [cell] });
    expect([answer.status, errorCode(answer)]).toEqual([400, "INVALID_INPUT"]);
  });
});

describe("change events", () => {
  it("start a new reader at the end of the log and hand later changes to it", async () => {
    const first = await events();
    expect(first.body.events.map((event) => event.kind)).toEqual(Array(5).fill("record.created"));
    expect((await events(first.body.nextCursor)).body.events).toEqual([]);
    await update(BACKLOG.darkMode, { generation: 1, schemaVersion: 1, title: { value: "Escuro", expectedRevision: 1 } });
    const next = await events(first.body.nextCursor);
    expect(next.body.events).toMatchObject([{ kind: "record.updated", recordId: BACKLOG.darkMode }]);
  });

  it("tell a reader whose cursor fell behind the kept history that it expired", async () => {
    const cursor = (await events()).body.nextCursor;
    await update(BACKLOG.darkMode, { generation: 1, schemaVersion: 1, title: { value: "Escuro", expectedRevision: 1 } });
    h.advance(8 * 86_400_000);
    const late = await events(cursor);
    expect([late.status, errorCode(late)]).toEqual([410, "COLLECTION_EVENTS_EXPIRED"]);
    const again = await events();
    expect(again.status).toBe(200);
    expect((await events(again.body.nextCursor)).body.events).toEqual([]);
  });
});

describe("records pages and views", () => {
  it("walks a list page by page with opaque cursors", async () => {
    const seen: string[] = [];
    let cursor: string | null = null;
    let pages = 0;
    do {
      const page: ApiAnswer<RecordsPage> = await records(`limit=2${cursor === null ? "" : `&cursor=${cursor}`}`);
      seen.push(...titles(page));
      cursor = page.body.nextCursor;
      expect(page.body.hasMore).toBe(cursor !== null);
      pages += 1;
    } while (cursor !== null);
    expect(pages).toBe(3);
    expect(seen).toEqual(titles(await records()));
    const first = await records("limit=2");
    const elsewhere = await records(`limit=2&viewId=${BACKLOG.boardView}&cursor=${first.body.nextCursor}`);
    expect([elsewhere.status, errorCode(elsewhere)]).toEqual([409, "STALE_CURSOR"]);
  });

  it.each(["asc", "desc"] as const)("sorts %s with empty values last", async (direction) => {
    const viewId = await viewWith({ sort: { fieldId: BACKLOG.estimate, direction } });
    const shown = titles(await records(`viewId=${viewId}`));
    const numbers = ["Importar CSV", "Notas adesivas", "Busca global", "Editor colaborativo"];
    expect(shown).toEqual([...(direction === "asc" ? numbers : numbers.reverse()), "Modo escuro"]);
  });

  it.each([
    { operator: "is", fieldId: BACKLOG.status, value: BACKLOG.todo, shown: ["Importar CSV", "Modo escuro"] },
    { operator: "greaterThan", fieldId: BACKLOG.estimate, value: 4, shown: ["Editor colaborativo", "Busca global"] },
    { operator: "before", fieldId: BACKLOG.due, value: "2025-04-01", shown: ["Editor colaborativo"] },
    { operator: "isChecked", fieldId: BACKLOG.reviewed, shown: ["Editor colaborativo"] },
    { operator: "contains", fieldId: BACKLOG.notes, value: "JANELAS", shown: ["Notas adesivas"] },
    { operator: "isNotEmpty", fieldId: BACKLOG.notes, shown: ["Notas adesivas"] },
  ])("filters with $operator", async ({ operator, fieldId, value, shown }) => {
    const viewId = await viewWith({ filter: { conditions: [{ fieldId, operator, ...(value === undefined ? {} : { value }) }] } });
    expect(titles(await records(`viewId=${viewId}`))).toEqual(shown);
  });

  it("lists every active record for a picker, whatever the first view's filter and sort", async () => {
    const everyone = titles(await records());
    const narrowed = await api(h, TOKENS.ana, "PATCH", `${COLL}/views/${BACKLOG.tableView}`, {
      config: {
        filter: { conditions: [{ fieldId: BACKLOG.status, operator: "is", value: BACKLOG.todo }] },
        sort: { fieldId: BACKLOG.estimate, direction: "desc" },
      },
      revision: 1,
    });
    expect(narrowed.status).toBe(200);
    expect(titles(await records())).toEqual(["Importar CSV", "Modo escuro"]);
    expect(titles(await records("unfiltered=true"))).toEqual(everyone);
    expect(titles(await records("unfiltered=true&q=NOTAS"))).toEqual(["Notas adesivas"]);
  });

  it("finds records by search text and refuses a configuration its fields cannot take", async () => {
    expect(titles(await records("q=NOTAS"))).toEqual(["Notas adesivas"]);
    const wrong = await api(h, TOKENS.ana, "POST", `${COLL}/views`, {
      name: "Errada",
      config: { filter: { conditions: [{ fieldId: BACKLOG.status, operator: "greaterThan", value: 1 }] } },
    });
    expect([wrong.status, errorCode(wrong)]).toEqual([400, "COLLECTION_VIEW_INVALID"]);
  });

  describe("number conditions at their boundary", () => {
    async function boundaryCollection() {
      const created = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${SEED.product}/collections`, {
        title: "Limites",
      });
      const base = `/workspaces/${SEED.product}/collections/${created.body.id}`;
      const field = await api<{ id: string }>(h, TOKENS.ana, "POST", `${base}/fields`, { label: "Valor", kind: "number" });
      for (const [title, value] of [
        ["quatro", 4],
        ["cinco", 5],
        ["seis", 6],
        ["vazio", null],
      ] as const) {
        const made = await api<RecordAnswer>(h, TOKENS.ana, "POST", `${base}/records`, { title });
        if (value === null) continue;
        const written = await api(h, TOKENS.ana, "PATCH", `${base}/records/${made.body.id}`, {
          generation: 1,
          schemaVersion: 2,
          cells: [{ fieldId: field.body.id, value, expectedRevision: 0 }],
        });
        expect(written.status).toBe(200);
      }
      return { base, fieldId: field.body.id };
    }

    it.each([
      ["greaterOrEqual", ["cinco", "seis"]],
      ["lessOrEqual", ["quatro", "cinco"]],
      ["greaterThan", ["seis"]],
      ["lessThan", ["quatro"]],
    ])("%s 5 shows exactly %j, never the empty one", async (operator, shown) => {
      const { base, fieldId } = await boundaryCollection();
      const view = await api<{ id: string }>(h, TOKENS.ana, "POST", `${base}/views`, {
        name: operator,
        config: { filter: { conditions: [{ fieldId, operator, value: 5 }] } },
      });
      expect(view.status).toBe(201);
      const page = await api<RecordsPage>(h, TOKENS.ana, "GET", `${base}/records?viewId=${view.body.id}`);
      expect(titles(page).sort()).toEqual([...shown].sort());
    });
  });

  it("reports the archived fields a view still names", async () => {
    const detail = await api<{ fields: { id: string; version: number }[] }>(h, TOKENS.ana, "GET", COLL);
    const status = detail.body.fields.find((field) => field.id === BACKLOG.status);
    await api(h, TOKENS.ana, "PATCH", `${COLL}/fields/${BACKLOG.status}`, { archived: true, version: status?.version });
    const board = await records(`viewId=${BACKLOG.boardView}`);
    expect(board.body.view.invalidFieldIds).toEqual([BACKLOG.status]);
    expect(board.body.records).toHaveLength(5);
  });
});

describe("computed fields", () => {
  const estimate = { type: "field", fieldId: BACKLOG.estimate };

  it("gives formulas empty results for a division by zero and for an empty field", async () => {
    const byZero = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/fields`, {
      label: "Por zero",
      kind: "formula",
      settings: { expression: { type: "divide", left: estimate, right: { type: "literal", value: 0 } } },
    });
    const double = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/fields`, {
      label: "Dobro",
      kind: "formula",
      settings: { expression: { type: "multiply", left: estimate, right: { type: "literal", value: 2 } } },
    });
    const shown = (await records()).body.records.map((entry) => [
      entry.properties[byZero.body.id]?.value,
      entry.properties[double.body.id]?.value,
    ]);
    expect(shown).toEqual([
      [undefined, 26],
      [undefined, 10],
      [undefined, 6],
      [undefined, 5],
      [undefined, undefined],
    ]);
  });

  it("rolls linked records up, and reveals neither titles nor values of a collection the reader cannot read", async () => {
    const tasks = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${SEED.product}/collections`, {
      title: "Tarefas",
      visibility: "restricted",
    });
    const base = `/workspaces/${SEED.product}/collections/${tasks.body.id}`;
    const hours = await api<{ id: string }>(h, TOKENS.ana, "POST", `${base}/fields`, { label: "Horas", kind: "number" });
    const task = async (value: number) => {
      const created = await api<RecordAnswer>(h, TOKENS.ana, "POST", `${base}/records`, {});
      await api(h, TOKENS.ana, "PATCH", `${base}/records/${created.body.id}`, {
        generation: 1,
        schemaVersion: 2,
        cells: [{ fieldId: hours.body.id, value, expectedRevision: 0 }],
      });
      return created.body.id;
    };
    const linked = [await task(3), await task(4.5)];
    const relation = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/fields`, {
      label: "Tarefas",
      kind: "relation",
      settings: { targetCollectionId: tasks.body.id, cardinality: "many" },
    });
    const total = await api<{ id: string }>(h, TOKENS.ana, "POST", `${COLL}/fields`, {
      label: "Horas totais",
      kind: "rollup",
      settings: { relationFieldId: relation.body.id, rollupFunction: "sum", targetFieldId: hours.body.id },
    });
    await update(BACKLOG.editor, {
      generation: 1,
      schemaVersion: 3,
      cells: [{ fieldId: relation.body.id, value: linked, expectedRevision: 0 }],
    });
    const byAna = await record(BACKLOG.editor);
    expect(byAna.record.properties[total.body.id]).toEqual({ value: 7.5, revision: 0 });

    const oliverRecord = await api<{ record: RecordAnswer }>(h, TOKENS.oliver, "GET", `${COLL}/records/${BACKLOG.editor}`);
    expect(oliverRecord.body.record.properties[total.body.id]).toEqual({ revision: 0 });
    const ids = [...linked].sort().join(",");
    const targets = (token: string) => api(h, token, "GET", `${COLL}/relations/targets?fieldId=${relation.body.id}&ids=${ids}`);
    expect((await targets(TOKENS.ana)).body).toMatchObject({
      unavailable: false,
      targets: expect.arrayContaining([expect.anything()]),
    });
    expect((await targets(TOKENS.oliver)).body).toMatchObject({ unavailable: true, targets: [] });

    const incoming = await api(h, TOKENS.ana, "GET", `${base}/records/${linked[0]}/incoming`);
    expect(incoming.body).toMatchObject({
      links: [{ sourceCollectionId: SEED.backlog, sourceFieldLabel: "Tarefas", recordTitle: "Editor colaborativo" }],
      hiddenSources: 0,
    });
  });
});

describe("record bodies, presence and CSV", () => {
  it("saves a body at its base revision and refuses a stale one", async () => {
    const path = `${COLL}/records/${BACKLOG.editor}/body`;
    const body = (baseRevision: number, html: string) => ({
      baseRevision,
      generation: 1,
      payload: { format: "vindra.page.html", formatVersion: 1, schemaVersion: 1, html },
    });
    expect((await api(h, TOKENS.ana, "GET", path)).body).toMatchObject({ revision: 1, generation: 1 });
    expect((await api(h, TOKENS.ana, "PUT", path, body(1, "<p>Novo</p>"))).body).toMatchObject({
      revision: 2,
      html: "<p>Novo</p>",
    });
    const stale = await api(h, TOKENS.ana, "PUT", path, body(1, "<p>Velho</p>"));
    expect([stale.status, errorCode(stale)]).toEqual([409, "PAGE_CONTENT_CONFLICT"]);
  });

  it("lists the other people seen in the last minute", async () => {
    expect((await api(h, TOKENS.oliver, "POST", `${COLL}/presence`)).status).toBe(204);
    const people = async (token: string) =>
      (await api<{ people: { displayName: string }[] }>(h, token, "GET", `${COLL}/presence`)).body.people;
    expect((await people(TOKENS.ana)).map((person) => person.displayName)).toEqual(["Oliver Bennett"]);
    expect(await people(TOKENS.oliver)).toEqual([]);
    h.advance(61_000);
    expect(await people(TOKENS.ana)).toEqual([]);
  });

  it("exports a view and imports rows back, reporting the rows it cannot take", async () => {
    const exported = await fetch(`${h.base}/api${COLL}/export.csv?viewId=${BACKLOG.tableView}`, {
      headers: { authorization: `Bearer ${TOKENS.ana}` },
    });
    expect(exported.headers.get("content-disposition")).toContain('filename="Backlog.csv"');
    const bytes = Buffer.from(await exported.arrayBuffer());
    // A byte-order mark, so spreadsheets read the file as UTF-8.
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const text = bytes.toString("utf8");
    expect(text.split("\r\n")[0]).toBe("\uFEFFTítulo,Status,Estimativa (dias),Prazo,Revisado,Notas");
    const csv = `${text}Sem data,A fazer,"1,5",31/02/2025,,\r\n`;
    const imported = await api(h, TOKENS.ana, "POST", `${COLL}/import`, { csv }, { "idempotency-key": KEY });
    expect(imported.body).toEqual({
      created: 5,
      totalRows: 6,
      rejected: [{ row: 7, message: 'Valor inválido para o campo "Prazo".' }],
    });
    expect(titles(await records("q=Notas adesivas"))).toEqual(["Notas adesivas", "Notas adesivas"]);
  });
});
