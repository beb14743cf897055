// The collection screen as a person uses it in the program's own WebKitGTK web view, against the development
// service (Chromium runs its flows in collection-views.test.ts): a number typed in a cell and a checked box
// clicked, each written once from the revision shown; a title renamed after a double click (whose first click
// opens the side panel); the search box filtering the rows and keeping the caret once cleared; a day picked in
// a date cell's calendar; a record's body typed on its page and there after a reload; a number the cell cannot
// read refused aloud and kept; a record's body drawn as the page editor draws the same blocks; a kanban card
// dragged to another column with the desktop's own pointer. Screenshots go to out/webkit-collection/WebKitGTK/.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  BOARD,
  CARD,
  CHECKED,
  COLL,
  COLLECTION_FIXTURE,
  DONE,
  DUE,
  FIRST,
  OPTION_A,
  OPTION_B,
  POINTS,
  record,
  STATUS,
  WS,
} from "../src/collection-fixture.js";
import { ANA, centerOf, startEngineSite, type EngineView, type Point, type WebKitSite } from "../src/engines.js";
import { waitFor } from "../src/processes.js";
import { xdotool } from "../src/program.js";
import { pageOnScreen } from "../src/x-input.js";

const TOKEN = "webkit-collection-ana";
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

interface StoredRecord {
  title: string;
  titleRevision: number;
  generation: number;
  properties: Record<string, { value?: unknown; revision: number }>;
}

const row = (id: string) => `tr[data-record-id="${id}"]`;

const FORMATS = "0a1b2c3d-0000-4000-8000-0000000000d2";
const FORMATTED_HTML =
  "<h2>Titulo</h2><ul><li><p>um</p></li></ul><ol><li><p>dois</p></li></ol><blockquote><p>tres</p></blockquote>";

/** How the heading, the lists and the quote of an editor are drawn (run in the page). */
function blockLooks(editor: string) {
  const looks: Record<string, Record<string, string>> = {};
  for (const tag of ["h2", "ul", "ol", "blockquote"]) {
    const element = document.querySelector(`${editor} ${tag}`);
    if (element === null) continue;
    const style = getComputedStyle(element);
    looks[tag] = Object.fromEntries(
      [
        "font-size",
        "font-weight",
        "line-height",
        "list-style-type",
        "padding-left",
        "border-left-width",
        "border-left-style",
        "color",
      ].map((name) => [name, style.getPropertyValue(name)]),
    );
  }
  return looks;
}

describe("the collection screen in WebKitGTK", () => {
  let site: WebKitSite;

  beforeAll(async () => {
    site = await startEngineSite("WebKitGTK", { shots: "webkit-collection" });
    await site.service.control("/api/tokens", { tokens: { [TOKEN]: ANA.sub } });
  });
  afterAll(async () => {
    await site?.stop();
  });
  /** The requests of the cases before this one: the service's log spans the whole file. */
  let earlier = new Set<string>();
  beforeEach(async () => {
    await site.load(COLLECTION_FIXTURE);
    earlier = new Set((await site.service.log()).map((entry) => entry.requestId));
  });

  const recordPath = (collection: string, id: string) => `/api/workspaces/${WS}/collections/${collection}/records/${id}`;

  const fromService = async (path: string): Promise<unknown> =>
    (await fetch(`${site.service.origin}${path}`, { headers: { authorization: `Bearer ${TOKEN}` } })).json();
  /** The record as the service keeps it. */
  const stored = async (id: string, collection = COLL) =>
    ((await fromService(recordPath(collection, id))) as { record: StoredRecord }).record;
  /** The HTML of the record's body as the service keeps it. */
  const storedBody = async (id: string) => ((await fromService(`${recordPath(COLL, id)}/body`)) as { html: string }).html;

  /** The writes of one record the service received in this case, once every one of them is answered. */
  const answeredWrites = (id: string, collection = COLL) =>
    waitFor(`the writes of ${id} answered`, async () => {
      const writes = (await site.service.log()).filter(
        (entry) => !earlier.has(entry.requestId) && entry.method === "PATCH" && entry.path === recordPath(collection, id),
      );
      return writes.length > 0 && writes.every((write) => write.status !== null) ? writes : undefined;
    });

  const shows = (view: EngineView, text: string) =>
    view.waitFor(
      `the text ${text}`,
      (wanted) =>
        [...document.querySelectorAll("body *")].some((node) => node.childElementCount === 0 && node.textContent === wanted),
      text,
    );

  async function openTable(): Promise<EngineView> {
    const view = await site.open(`/w/${WS}/d/${COLL}`);
    await shows(view, "50+ registros");
    return view;
  }

  it("writes numbers typed in cells once each, left by a click on the next cell or Enter, and empties a checked box", async () => {
    const view = await openTable();
    const second = record(2);
    const typeInto = async (id: string, text: string) => {
      await view.click(await centerOf(view, `${row(id)} [aria-label="Pontos: vazio"]`));
      await view.waitFor(
        "the number's input focused",
        () => document.activeElement?.getAttribute("aria-label") === "Editar Pontos",
      );
      await view.type(text);
    };
    await typeInto(FIRST, "1,5");
    // Left by opening the next row's cell.
    await typeInto(second, "2");
    await view.press("Enter");
    await centerOf(view, `${row(FIRST)} [aria-label="Pontos: 1,5"]`);
    await centerOf(view, `${row(second)} [aria-label="Pontos: 2"]`);

    await view.click(await centerOf(view, `${row(CHECKED)} [aria-label="Feito: marcado"]`));
    await centerOf(view, `${row(CHECKED)} [aria-label="Feito: não marcado"]`);
    const [emptied] = await answeredWrites(CHECKED);
    await site.shoot(view, "cells");

    // The service applies a write only when its generation, schema version and cell revision are the ones it
    // holds, and keeps the cell at the revision after the one named: what it holds is what it was sent.
    for (const [id, value] of [
      [FIRST, 1.5],
      [second, 2],
    ] as const) {
      const writes = await answeredWrites(id);
      expect(writes.map((write) => [write.status, write.headers.idempotencyKey])).toEqual([[200, expect.stringMatching(UUID)]]);
      const kept = await stored(id);
      expect(kept.properties[POINTS]).toEqual({ value, revision: 1 });
      expect([kept.titleRevision, kept.generation]).toEqual([1, 1]);
    }
    expect(emptied?.status).toBe(200);
    expect((await stored(CHECKED)).properties[DONE]).toEqual({ revision: 2 });
  });

  it("renames a record typed over its title after a double click", async () => {
    const view = await openTable();
    await view.click(await centerOf(view, `${row(FIRST)} [aria-label="Abrir detalhes de Primeira tarefa"]`), { count: 2 });
    await view.waitFor(
      "the title's input focused",
      () => document.activeElement?.getAttribute("aria-label") === "Título de Primeira tarefa",
    );
    await view.type("Renomeada");
    await view.press("Enter");
    await centerOf(view, `${row(FIRST)} [aria-label="Abrir detalhes de Renomeada"]`);
    await site.shoot(view, "renamed");
    expect((await answeredWrites(FIRST)).map((write) => write.status)).toEqual([200]);
    expect(await stored(FIRST)).toMatchObject({ title: "Renomeada", titleRevision: 2 });
  });

  it("filters the rows as the search is typed, and gives the caret back to the box when it is cleared", async () => {
    const view = await openTable();
    const box = 'input[type=search][aria-label="Buscar registros…"]';
    await view.click(await centerOf(view, box));
    // The box's own clear button, then the one of the line that names the search.
    for (const clear of [
      `${box} + button[aria-label="Limpar busca"]`,
      `button[aria-label="Limpar busca"]:not(${box} + button)`,
    ]) {
      await view.type("única");
      await shows(view, "1 registro encontrado");
      expect(await view.evaluate(() => [...document.querySelectorAll("tr[data-record-id]")].map((tr) => tr.textContent))).toEqual(
        [expect.stringContaining("Única achada")],
      );
      await view.click(await centerOf(view, clear));
      await view.waitFor(
        "the box emptied, with the caret",
        (css) =>
          document.activeElement === document.querySelector(css) && (document.activeElement as HTMLInputElement).value === "",
        box,
      );
      await shows(view, "50+ registros");
    }
    // Typed straight after the clear, with no click: the keys go to the box.
    await view.type("Tarefa 4");
    await shows(view, "11 registros encontrados");
    await site.shoot(view, "search");
  });

  it("writes the day picked in a date cell's calendar", async () => {
    const view = await openTable();
    await view.click(await centerOf(view, `${row(FIRST)} [aria-label="Entrega: vazio"]`));
    const day = `[aria-label="Escolher data"] td[data-day$="-15"]:not([data-outside])`;
    const picked = await view.waitFor("the calendar", (css) => document.querySelector(css)?.getAttribute("data-day"), day);
    await view.click(await centerOf(view, `${day} button`));
    const [year, month] = picked.split("-");
    await centerOf(view, `${row(FIRST)} [aria-label="Entrega: 15/${month}/${year}"]`);
    await view.waitFor("the calendar closed", () => document.querySelector('[aria-label="Escolher data"]') === null);
    await site.shoot(view, "date");
    expect((await answeredWrites(FIRST)).map((write) => write.status)).toEqual([200]);
    expect((await stored(FIRST)).properties[DUE]).toEqual({ value: picked, revision: 1 });
  });

  it("saves a record's body typed on its page, and shows it after a reload", async () => {
    const path = `/w/${WS}/d/${COLL}/r/${FIRST}`;
    const view = await site.open(path);
    // The body takes the caret once loaded: typing needs no click.
    await view.waitFor("the body focused", () => document.activeElement?.getAttribute("aria-label") === "Corpo do registro");
    // The workspace's name comes with its own answer, which may land after the body's.
    await waitFor("the record's title on the window", async () =>
      (await site.driver.title()) === "Primeira tarefa · Registros" ? true : undefined,
    );
    await view.type("Notas do registro");
    // A pause in the typing may save part of it first: the last keys are kept once the service holds them all.
    await waitFor("the whole body saved", async () =>
      (await storedBody(FIRST)).includes("Notas do registro") ? true : undefined,
    );
    await view.goto(path);
    await view.waitFor(
      "the body after the reload",
      () => document.querySelector('[aria-label="Corpo do registro"]')?.textContent === "Notas do registro",
    );
    await site.shoot(view, "record-page");
  });

  it("refuses a number it cannot read in a cell aloud, keeping the text in the cell and sending nothing", async () => {
    const view = await openTable();
    const input = `${row(FIRST)} input[aria-label="Editar Pontos"]`;
    await view.click(await centerOf(view, `${row(FIRST)} [aria-label="Pontos: vazio"]`));
    await view.waitFor("the number's input focused", (css) => document.activeElement === document.querySelector(css), input);
    await view.type("1.234,5");
    await view.press("Enter");
    const held = (wanted: string) =>
      view.waitFor(
        "the refusal said, the text kept and the caret in it",
        ([css, text]) => {
          const field = document.querySelector<HTMLInputElement>(css!);
          const said = document.querySelector(`${css} + [role="alert"]`)?.textContent;
          return (
            field !== null && document.activeElement === field && field.value === text && said === "Informe um número válido."
          );
        },
        [input, wanted],
      );
    await held("1.234,5");
    // Left for another cell, the refused text stays open with its caret rather than being dropped.
    await view.click(await centerOf(view, `${row(CHECKED)} [aria-label="Pontos: vazio"]`));
    await held("1.234,5");
    await site.shoot(view, "refused-number");
    await view.press("Escape");
    await centerOf(view, `${row(FIRST)} [aria-label="Pontos: vazio"]`);
    // A write after it, answered: a write of the refused text would have been sent before it.
    await view.click(await centerOf(view, `${row(CHECKED)} [aria-label="Pontos: vazio"]`));
    await view.type("3");
    await view.press("Enter");
    await answeredWrites(CHECKED);
    const log = await site.service.log();
    expect(
      log.filter((entry) => !earlier.has(entry.requestId) && entry.path === recordPath(COLL, FIRST) && entry.method === "PATCH"),
    ).toEqual([]);
  });

  it("draws a record's body as the page editor draws the same blocks, with its placeholder while empty", async () => {
    await site.load({
      ...COLLECTION_FIXTURE,
      documents: [
        ...COLLECTION_FIXTURE.documents,
        { id: FORMATS, workspaceId: WS, kind: "page", title: "Formatos", createdBy: ANA.sub },
      ],
      pages: [
        ...COLLECTION_FIXTURE.pages,
        { documentId: FORMATS, revisions: [{ html: FORMATTED_HTML, by: ANA.sub, daysAgo: 1 }] },
      ],
    });
    const page = await site.open(`/w/${WS}/d/${FORMATS}`);
    await page.waitFor(
      "the page's blocks",
      () => document.querySelector('[aria-label="Conteúdo da página"] blockquote') !== null,
    );
    const onPage = await page.evaluate(blockLooks, '[aria-label="Conteúdo da página"]');

    const view = await site.open(`/w/${WS}/d/${COLL}/r/${FIRST}`);
    await view.waitFor("the body focused", () => document.activeElement?.getAttribute("aria-label") === "Corpo do registro");
    expect(
      await view.evaluate(() => {
        const empty = document.querySelector('[aria-label="Corpo do registro"] p')!;
        return getComputedStyle(empty, "::before").content;
      }),
    ).toBe('"Escreva algo… — use @ para mencionar"');
    await site.shoot(view, "body-empty");
    // Each block made with the toolbar, as a person does.
    for (const [tool, text] of [
      ["Título", "Titulo"],
      ["Lista com marcadores", "um"],
      ["Lista numerada", "dois"],
      ["Citação", "tres"],
    ] as const) {
      await view.click(await centerOf(view, `[role="toolbar"] button[aria-label="${tool}"]`));
      await view.type(text);
      await view.press("Enter");
      // Enter on the list item just made leaves the list for a plain paragraph; after a heading it already is one.
      if (tool.startsWith("Lista")) await view.press("Enter");
    }
    await view.waitFor("the quote", () => document.querySelector('[aria-label="Corpo do registro"] blockquote') !== null);
    await site.shoot(view, "body-formatted");
    expect(await view.evaluate(blockLooks, '[aria-label="Corpo do registro"]')).toEqual(onPage);
  });

  it("moves a kanban card dragged to another column with the pointer", async () => {
    const view = await site.open(`/w/${WS}/d/${BOARD}`);
    const column = (option: string) => `[data-kanban-column="${option}"]`;
    const card = `[data-record-card="${CARD}"]`;
    const from = await centerOf(view, `${column(OPTION_A)} ${card}`);
    // WebKitWebDriver's pointer never starts the toolkit's drag session: the drag is the desktop's pointer's.
    const pointer = await desktopPointer(view);
    await pointer.press(from);
    await pointer.moveUntil("the drag started", { x: from.x + 40, y: from.y + 20 }, "[data-drop-target]");
    const to = await centerOf(view, column(OPTION_B));
    await pointer.moveUntil("column B marked as the target", to, `${column(OPTION_B)}[data-drop-target]`);
    // The empty column under the card says where it goes.
    await view.waitFor(
      "column B's drop hint shown",
      (css) =>
        [...document.querySelectorAll<HTMLElement>(`${css} li span`)]
          .filter((span) => getComputedStyle(span).display !== "none")
          .map((span) => span.textContent)
          .join() === "Solte para mover para cá.",
      column(OPTION_B),
    );
    await pointer.release();
    await centerOf(view, `${column(OPTION_B)} ${card}`);
    await view.waitFor(
      "column A emptied",
      (css) => document.querySelector(`${css} [data-record-card]`) === null,
      column(OPTION_A),
    );
    await site.shoot(view, "kanban");
    expect((await answeredWrites(CARD, BOARD)).map((write) => write.status)).toEqual([200]);
    expect((await stored(CARD, BOARD)).properties[STATUS]).toEqual({ value: OPTION_B, revision: 2 });
  });

  /**
   * The desktop's own pointer over the main window, taking the page's coordinates. Each move ends once the page
   * shows what it should do, the pointer nudged by a pixel until then (the toolkit's drag takes over the pointer
   * a few events after it starts).
   */
  async function desktopPointer(view: EngineView) {
    const { env } = site.desktop;
    const { screen, at } = await pageOnScreen(env, view);
    let current: Point = at;
    const moveTo = (at: Point) => xdotool(env, ["mousemove", "--sync", String(Math.round(at.x)), String(Math.round(at.y))]);
    return {
      press: async (at: Point) => {
        await moveTo(screen(at));
        current = at;
        await xdotool(env, ["mousedown", "1"]);
      },
      /** Moves to `to` in steps, then until the page has an element matching `shown`. */
      moveUntil: async (what: string, to: Point, shown: string) => {
        const steps = 8;
        for (let step = 1; step <= steps; step++) {
          await moveTo(
            screen({ x: current.x + ((to.x - current.x) * step) / steps, y: current.y + ((to.y - current.y) * step) / steps }),
          );
        }
        current = to;
        let nudge = 0;
        await waitFor(what, async () => {
          if (await view.evaluate((css) => document.querySelector(css) !== null, shown)) return true;
          await moveTo(screen({ x: to.x + (++nudge % 2), y: to.y }));
          return undefined;
        });
      },
      release: () => xdotool(env, ["mouseup", "1"]),
    };
  }
});
