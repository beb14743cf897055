// The collection screen in Chromium against the development service: a typed cell sends one idempotent write
// from the revision it read, a checked box clicked empties it, the record counts read as the screen writes them
// (the next page loaded too), a filter refuses a number that is not one, a record's body typed on its page is
// there after a reload, and a second person's change shows within one poll of the change events; a property
// added through the editor shows as a column, and an imported CSV's rows appear with the rejected ones listed;
// on the kanban, a card dragged to another column writes its group cell from the revision it showed; after the
// fields changed elsewhere, a cell written before the records are read again names the fields' new version, on
// the screen as in a page's collection block; a record the block moved to the trash has the collection's
// details read again with its records; and a trash the service refused has the screen read its records again.
import type { Page, Request } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  BOARD,
  CARD,
  COLL,
  COLLECTION_FIXTURE,
  DONE,
  FIRST,
  NOTES,
  OPTION_A,
  OPTION_B,
  POINTS,
  record,
  RECORDS,
  STATUS,
  WS,
} from "../src/collection-fixture.js";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;

let site: SessionSite;
useSessionSite(
  { tokens: { "ana-token": ANA, "oliver-token": OLIVER }, fixture: COLLECTION_FIXTURE },
  (started) => (site = started),
);

interface Write {
  body: { generation: number; schemaVersion: number; cells?: { fieldId: string; value: unknown; expectedRevision: number }[] };
  key: string | undefined;
}

/** Opens the collection as Ana, recording every record write. */
async function openCollection(): Promise<{ page: Page; writes: Write[] }> {
  const page = await site.open(`/w/${WS}/d/${COLL}`, { answers: signedIn(SEEDED.ana, "ana-token") });
  const writes: Write[] = [];
  page.on("request", (request: Request) => {
    if (request.method() === "PATCH" && new URL(request.url()).pathname.startsWith(`${RECORDS}/`)) {
      writes.push({ body: request.postDataJSON() as Write["body"], key: request.headers()["idempotency-key"] });
    }
  });
  await page.getByRole("tab", { name: "Tabela" }).waitFor(PATIENCE);
  await page.getByText("50+ registros").waitFor(PATIENCE);
  return { page, writes };
}

const rowOf = (page: Page, title: string) =>
  page.getByRole("row").filter({ has: page.getByRole("button", { name: `Abrir detalhes de ${title}`, exact: true }) });

describe("the collection table", () => {
  it("writes a typed number once, empties a checked box, and counts what it shows", async () => {
    const { page, writes } = await openCollection();

    await rowOf(page, "Primeira tarefa").getByRole("button", { name: "Pontos: vazio" }).click();
    await page.getByRole("textbox", { name: "Editar Pontos" }).fill("1,5");
    await page.keyboard.press("Enter");
    await rowOf(page, "Primeira tarefa")
      .getByRole("button", { name: /^Pontos: 1,5$/ })
      .waitFor(PATIENCE);
    expect(writes).toHaveLength(1);
    expect(writes[0]!.body).toEqual({
      generation: 1,
      schemaVersion: expect.any(Number),
      cells: [{ fieldId: POINTS, value: 1.5, expectedRevision: 0 }],
    });
    expect(writes[0]!.key).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);

    await rowOf(page, "Tarefa 1").getByRole("button", { name: "Feito: marcado" }).click();
    await rowOf(page, "Tarefa 1").getByRole("button", { name: "Feito: não marcado" }).waitFor(PATIENCE);
    expect(writes[1]!.body.cells).toEqual([{ fieldId: DONE, value: null, expectedRevision: 1 }]);

    await page.getByRole("button", { name: "Carregar mais" }).click();
    await page.getByText("51 registros", { exact: true }).waitFor(PATIENCE);
    expect(await page.getByRole("button", { name: "Carregar mais" }).count()).toBe(0);
    await page.getByRole("searchbox", { name: "Buscar registros…" }).fill("única");
    await page.getByText("1 registro encontrado", { exact: true }).waitFor(PATIENCE);
    await page.getByRole("button", { name: "Limpar busca" }).first().click();
    // Cleared, the box keeps the caret for the next search.
    await expect
      .poll(() => page.getByRole("searchbox", { name: "Buscar registros…" }).evaluate((box) => box === document.activeElement))
      .toBe(true);
    await page.getByRole("button", { name: "Lixeira", description: "Ver lixeira da coleção" }).click();
    await page.getByText("1 registro na lixeira", { exact: true }).waitFor(PATIENCE);
    await page.close();
  });

  it("refuses a number filter that is not a number", async () => {
    const { page } = await openCollection();
    await page.getByRole("button", { name: /^Filtrar \(0 condições\)$/ }).click();
    await page.getByRole("button", { name: "Adicionar condição" }).click();
    await page.getByRole("combobox", { name: "Campo" }).click();
    await page.getByRole("option", { name: "Pontos" }).click();
    await page.getByRole("textbox", { name: "Valor" }).fill("abc");
    await page.getByRole("button", { name: "Aplicar filtros" }).click();
    await page.getByRole("alert").filter({ hasText: "Informe um número válido para “Pontos”." }).first().waitFor(PATIENCE);
    await page.close();
  });

  it("shows another person's change within one poll", async () => {
    const { page } = await openCollection();
    const answer = await fetch(`${site.service.origin}${RECORDS}/${FIRST}`, {
      method: "PATCH",
      headers: {
        authorization: "Bearer oliver-token",
        "content-type": "application/json",
        "idempotency-key": crypto.randomUUID(),
      },
      body: JSON.stringify({ generation: 1, schemaVersion: 1, title: { value: "Renomeada por Oliver", expectedRevision: 1 } }),
    });
    expect(answer.status).toBe(200);
    await page.getByRole("button", { name: "Abrir detalhes de Renomeada por Oliver" }).waitFor(PATIENCE);
    await page.close();
  });
});

describe("the kanban", () => {
  it("groups by the select field and writes a dragged card's cell from the revision it showed", async () => {
    const page = await site.open(`/w/${WS}/d/${BOARD}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    const writes: Write["body"][] = [];
    page.on("request", (request: Request) => {
      if (request.method() === "PATCH" && new URL(request.url()).pathname.endsWith(`/records/${CARD}`)) {
        writes.push(request.postDataJSON() as Write["body"]);
      }
    });
    const board = page.getByRole("region", { name: "Kanban agrupado por Status" });
    await board.waitFor(PATIENCE);
    expect(await board.locator("[data-kanban-column] > header span.truncate").allTextContents()).toEqual(["Sem grupo", "A", "B"]);
    const column = (key: string) => board.locator(`[data-kanban-column="${key}"]`);
    expect(await column("__none").getByText("Opção apagada").count()).toBe(1);

    await column(OPTION_A).locator(`[data-record-card="${CARD}"]`).dragTo(column(OPTION_B));
    await column(OPTION_B).locator(`[data-record-card="${CARD}"]`).waitFor(PATIENCE);
    await column(OPTION_A).getByText("Nenhum cartão.").waitFor(PATIENCE);
    expect(writes).toEqual([
      { generation: 1, schemaVersion: expect.any(Number), cells: [{ fieldId: STATUS, value: OPTION_B, expectedRevision: 1 }] },
    ]);

    // Onto its own column: nothing. Onto the column without a group: null, from the revision the move made.
    await column(OPTION_B).locator(`[data-record-card="${CARD}"]`).dragTo(column(OPTION_B));
    await column(OPTION_B).locator(`[data-record-card="${CARD}"]`).dragTo(column("__none"));
    await column("__none").locator(`[data-record-card="${CARD}"]`).waitFor(PATIENCE);
    expect(writes.map((write) => write.cells)).toEqual([
      [{ fieldId: STATUS, value: OPTION_B, expectedRevision: 1 }],
      [{ fieldId: STATUS, value: null, expectedRevision: 2 }],
    ]);
    await page.close();
  });
});

describe("managing the collection", () => {
  it("adds a property that shows as a column, and imports a CSV listing the rows it rejected", async () => {
    const { page } = await openCollection();
    await page.getByRole("button", { name: "Adicionar propriedade" }).click();
    await page.getByRole("menuitem", { name: "Seleção única" }).click();
    const editor = page.getByRole("dialog", { name: "Nova propriedade" });
    // The name takes the focus when the sheet opens, so typing goes straight into it.
    const name = editor.getByRole("textbox", { name: "Nome da propriedade" });
    await expect.poll(() => name.evaluate((input) => input === document.activeElement), PATIENCE).toBe(true);
    await page.keyboard.type("Estado");
    await expect.poll(() => name.inputValue(), PATIENCE).toBe("Estado");
    await editor.getByRole("textbox", { name: "Nome da opção 1" }).fill("Aberto");
    await editor.getByRole("button", { name: "Criar propriedade" }).click();
    await page.getByRole("columnheader", { name: "Estado" }).waitFor(PATIENCE);
    await editor.waitFor({ state: "hidden", ...PATIENCE });

    await page.getByRole("button", { name: "Gerenciar" }).click();
    await page.getByRole("menuitem", { name: "Importar CSV" }).click();
    const dialog = page.getByRole("dialog", { name: "Importar CSV" });
    const csv = 'Título,Pontos,Estado\r\nImportada A,3,Aberto\r\nImportada B,"2,5",\r\nImportada C,dez,Aberto\r\n';
    await dialog.getByLabel("Arquivo CSV").setInputFiles({ name: "tarefas.csv", mimeType: "text/csv", buffer: Buffer.from(csv) });
    await dialog.getByRole("button", { name: "Importar", exact: true }).click();
    await page.getByText("2 registro(s) importado(s); 1 rejeitado(s).", { exact: true }).waitFor(PATIENCE);
    const rejected = dialog.getByRole("table", { name: "Linhas rejeitadas na importação" });
    await expect
      .poll(() => rejected.getByRole("row").allInnerTexts(), PATIENCE)
      .toEqual(["Linha\tMotivo", '4\tValor inválido para o campo "Pontos".']);
    await dialog.getByRole("button", { name: "Fechar" }).first().click();

    await page.getByRole("searchbox", { name: "Buscar registros…" }).fill("Importada");
    await page.getByText("2 registros encontrados", { exact: true }).waitFor(PATIENCE);
    await rowOf(page, "Importada A").getByText("Aberto", { exact: true }).waitFor(PATIENCE);
    await rowOf(page, "Importada B").waitFor(PATIENCE);
    await page.close();
  });
});

describe("a record on its own page", () => {
  it("saves the typed body and shows it after a reload", async () => {
    const page = await site.open(`/w/${WS}/d/${COLL}/r/${FIRST}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    const body = page.getByRole("textbox", { name: "Corpo do registro" });
    await body.waitFor(PATIENCE);
    await expect.poll(() => page.title(), PATIENCE).toBe("Primeira tarefa · Registros");
    await body.click();
    await page.keyboard.type("Notas do registro");
    await page.getByText("Salvo", { exact: true }).waitFor(PATIENCE);
    await page.reload();
    await page.getByRole("textbox", { name: "Corpo do registro" }).getByText("Notas do registro").waitFor(PATIENCE);
    await page.close();
  });
});

describe("a cell written after the fields changed elsewhere", () => {
  // The service takes a write only at the collection's current schema version. Here the detail has been read
  // again (by a record's panel, once it went stale) while the records on show are still those read before the
  // change: the write names the detail's new version, not theirs.
  it.each([
    { surface: "the collection screen", path: `/w/${WS}/d/${COLL}` },
    { surface: "a page's collection block", path: `/w/${WS}/d/${NOTES}` },
  ])("names the new schema version on $surface", async ({ path }) => {
    // The browser's clock, installed afresh ahead of the page, runs on as usual until the case moves it on.
    await site.browser.context.clock.install();
    const page = await site.open(path, { answers: signedIn(SEEDED.ana, "ana-token") });
    await rowOf(page, "Tarefa 2").waitFor(PATIENCE);

    const added = await fetch(`${site.service.origin}/api/workspaces/${WS}/collections/${COLL}/fields`, {
      method: "POST",
      headers: { authorization: "Bearer ana-token", "content-type": "application/json" },
      body: JSON.stringify({ label: "Prazo", kind: "date" }),
    });
    expect(added.status).toBe(201);
    // The records' reads are held from here on: left unanswered, they never land while the case runs.
    await page.route(
      (url) => url.pathname === RECORDS,
      () => undefined,
    );
    // Past the detail's freshness: the panel reads it again as it opens.
    await page.clock.fastForward(11_000);
    await page.getByRole("button", { name: "Abrir detalhes de Primeira tarefa", exact: true }).click();
    await page.getByRole("columnheader", { name: "Prazo" }).waitFor(PATIENCE);
    await page.getByRole("button", { name: "Fechar detalhes" }).click();

    await rowOf(page, "Tarefa 2").getByRole("button", { name: "Pontos: vazio" }).click();
    await page.getByRole("textbox", { name: "Editar Pontos" }).fill("3");
    const written = page.waitForResponse(
      (response) => response.request().method() === "PATCH" && new URL(response.url()).pathname === `${RECORDS}/${record(2)}`,
    );
    await page.keyboard.press("Enter");
    const answer = await written;
    expect(answer.request().postDataJSON()).toEqual({
      generation: 1,
      schemaVersion: 2,
      cells: [{ fieldId: POINTS, value: 3, expectedRevision: 0 }],
    });
    expect(answer.status()).toBe(200);
    await page.close();
  });
});

describe("a page's collection block", () => {
  it("reads the collection's details again, with its records, once a record went to the trash", async () => {
    const page = await site.open(`/w/${WS}/d/${NOTES}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    await rowOf(page, "Tarefa 3").waitFor(PATIENCE);
    const detail = `/api/workspaces/${WS}/collections/${COLL}`;
    // Every read of the details or the records and the trash request, in the order the page sent them.
    const sent: string[] = [];
    page.on("request", (request: Request) => {
      const path = new URL(request.url()).pathname;
      if (path === detail || path.startsWith(RECORDS)) sent.push(`${request.method()} ${path}`);
    });

    await rowOf(page, "Tarefa 3").getByRole("button", { name: "Ações de Tarefa 3" }).click();
    await page.getByRole("menuitem", { name: "Mover para a lixeira" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Mover para a lixeira" }).click();
    await page.getByText("Registro movido para a lixeira da coleção.").waitFor(PATIENCE);
    // Gone once the records were read again; the details' read went out in the same turn as theirs.
    await rowOf(page, "Tarefa 3").waitFor({ state: "detached", ...PATIENCE });
    const after = sent.slice(sent.indexOf(`DELETE ${RECORDS}/${record(3)}`) + 1);
    expect(sent).toContain(`DELETE ${RECORDS}/${record(3)}`);
    expect(after).toEqual(expect.arrayContaining([`GET ${detail}`, `GET ${RECORDS}`]));
    await page.close();
  });
});

describe("the collection screen's trash", () => {
  it("reads the records again when the service refuses to move a record to the trash", async () => {
    const { page } = await openCollection();
    const trashed = `${RECORDS}/${record(3)}`;
    await site.service.control("/faults", { method: "DELETE", path: trashed, status: 503, count: 1 });
    let refused = false;
    page.on("response", (response) => {
      if (response.request().method() === "DELETE" && new URL(response.url()).pathname === trashed) refused = true;
    });
    const readAgain = page.waitForRequest(
      (request) => refused && request.method() === "GET" && new URL(request.url()).pathname === RECORDS,
    );

    await rowOf(page, "Tarefa 3").getByRole("button", { name: "Ações de Tarefa 3" }).click();
    await page.getByRole("menuitem", { name: "Mover para a lixeira" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Mover para a lixeira" }).click();
    await readAgain;
    await rowOf(page, "Tarefa 3").waitFor(PATIENCE);
    await page.close();
  });
});
