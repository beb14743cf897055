import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiRequestError } from "../../../api/client/error";
import type { CollectionField, CollectionRecordBody, CollectionViewState } from "../outside";
import { pickRelation } from "../cells/relation-cell";
import { RecordBodySession, type RecordBodySessionHost } from "../record/body-session";
import {
  checkFilterRows,
  convertedConfig,
  embeddingPagesList,
  filterRowsFromView,
  recordCountText,
  toggleVisibleField,
  type FilterRow,
} from "./view-rules";
import { rowWindow, scrollToShow } from "./row-window";

const id = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
const field = (n: number, kind: CollectionField["kind"], label = `Campo ${n}`): CollectionField => ({
  id: id(n),
  collectionId: id(99),
  label,
  kind,
  settings: {},
  version: 1,
  archivedAt: null,
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
});
const view = (config: Partial<CollectionViewState["config"]>): Pick<CollectionViewState, "config"> => ({
  config: { visibleFieldIds: null, filter: null, sort: null, groupFieldId: null, dateFieldId: null, ...config },
});

describe("the record count", () => {
  it.each([
    [1, false, false, false, "1 registro"],
    [0, false, false, false, "0 registros"],
    [50, true, false, false, "50+ registros"],
    [1, false, true, false, "1 registro encontrado"],
    [50, true, true, true, "50+ registros encontrados na lixeira"],
    [1, false, false, true, "1 registro na lixeira"],
  ])("%i loaded, more %s, searching %s, trash %s: %s", (count, more, searching, trash, text) => {
    expect(recordCountText(count, more, searching, trash)).toBe(text);
  });
});

describe("the table's row window (rows of 33 px, 3 overscan)", () => {
  it.each([
    ["the top of 10,000", 0, 330, 10_000, { start: 0, end: 13, padTop: 0, padBottom: (10_000 - 13) * 33 }],
    ["the middle of 10,000", 3300, 330, 10_000, { start: 97, end: 113, padTop: 97 * 33, padBottom: (10_000 - 113) * 33 }],
    ["mid-row scroll", 3310, 330, 10_000, { start: 97, end: 114, padTop: 97 * 33, padBottom: (10_000 - 114) * 33 }],
    ["the bottom of 10,000", 9_999 * 33, 330, 10_000, { start: 9_996, end: 10_000, padTop: 9_996 * 33, padBottom: 0 }],
    ["fewer rows than fit", 0, 330, 4, { start: 0, end: 4, padTop: 0, padBottom: 0 }],
    ["a scroll past the end after records went", 5_000, 330, 4, { start: 3, end: 4, padTop: 99, padBottom: 0 }],
    ["no rows", 0, 330, 0, { start: 0, end: 0, padTop: 0, padBottom: 0 }],
  ])("%s", (_, scrollTop, height, count, expected) => {
    expect(rowWindow(scrollTop, height, 33, count, 3)).toEqual(expected);
  });

  it("keeps drawing the rows in sight when more records load below", () => {
    const before = rowWindow(3300, 330, 33, 9_950, 3);
    const after = rowWindow(3300, 330, 33, 10_000, 3);
    expect([after.start, after.end, after.padTop]).toEqual([before.start, before.end, before.padTop]);
    expect(after.padBottom - before.padBottom).toBe(50 * 33);
  });

  it.each([
    ["above sight: its top at the top", 5, 330, 5 * 33],
    ["in sight: no scroll", 12, 330, null],
    ["below sight: its bottom at the bottom", 30, 330, 31 * 33 - 330],
  ])("brings a row into sight, %s", (_, index, scrollTop, expected) => {
    expect(scrollToShow(index, scrollTop, 330, 33)).toBe(expected);
  });
});

describe("showing and hiding a column", () => {
  const active = [field(1, "text"), field(2, "number"), field(3, "date")];
  it.each([
    ["hides one of all", null, 2, [id(1), id(3)]],
    ["shows one back in field order", [id(3), id(1)], 2, null],
    ["keeps field order when adding", [id(3)], 1, [id(1), id(3)]],
    ["hides the last one", [id(1)], 1, []],
  ])("%s", (_name, visibleFieldIds, toggled, expected) => {
    expect(toggleVisibleField({ visibleFieldIds }, active, id(toggled))).toEqual(expected);
  });
});

describe("the filter popover's rows", () => {
  const number = field(1, "number", "Pontos");
  const date = field(2, "date", "Prazo");
  const text = field(3, "text", "Nome");
  const row = (fieldId: string, operator: FilterRow["operator"], value = ""): FilterRow => ({ key: 0, fieldId, operator, value });

  it("saves a decimal comma as a number and drops the value of operators without one", () => {
    const checked = checkFilterRows([row(number.id, "greaterThan", "2,5"), row(text.id, "isEmpty", "ignored")], [number, text]);
    expect(checked).toEqual({
      ok: true,
      conditions: [
        { fieldId: number.id, operator: "greaterThan", value: 2.5 },
        { fieldId: text.id, operator: "isEmpty" },
      ],
    });
  });

  it.each([
    ["a number that is not one", [row(id(1), "equals", "abc")], "Informe um número válido para “{{value1}}”.", "Pontos"],
    [
      "a number with a thousands point",
      [row(id(1), "equals", "1.234,5")],
      "Informe um número válido para “{{value1}}”.",
      "Pontos",
    ],
    ["a date in another form", [row(id(2), "before", "15/12/2026")], "Informe uma data válida para “{{value1}}”.", "Prazo"],
    ["empty text", [row(id(3), "contains", "  ")], "Informe o texto do filtro de “{{value1}}”.", "Nome"],
    ["an operator of another kind", [row(id(3), "greaterThan", "1")], "Selecione um operador válido para “{{value1}}”.", "Nome"],
    [
      "a field no longer active (second row)",
      [row(id(3), "isEmpty"), row(id(8), "isEmpty")],
      "Selecione o campo da condição {{value1}}.",
      2,
    ],
  ])("refuses %s", (_name, rows, message, value1) => {
    expect(checkFilterRows(rows, [number, date, text])).toEqual({ ok: false, message, params: { value1 } });
  });

  it("starts from the saved conditions, replacing an operator the field's kind no longer has", () => {
    const saved = view({
      filter: {
        conjunction: "and",
        conditions: [
          { fieldId: number.id, operator: "contains", value: 3 },
          { fieldId: id(8), operator: "is", value: true },
        ],
      },
    });
    expect(filterRowsFromView(saved, [number]).map(({ operator, value }) => [operator, value])).toEqual([
      ["equals", "3"],
      ["is", "true"],
    ]);
  });
});

describe("converting a view", () => {
  const status = field(1, "select");
  const due = field(2, "date");
  it("clears the grouping field on the way to the calendar and takes the first select field back", () => {
    const kanban = view({ groupFieldId: status.id, sort: { fieldId: due.id, direction: "desc" } });
    const calendar = convertedConfig(kanban, [status, due], "calendar");
    expect(calendar).toMatchObject({ groupFieldId: null, dateFieldId: due.id, sort: { fieldId: due.id, direction: "desc" } });
    expect(convertedConfig({ config: calendar }, [status, due], "kanban")).toMatchObject({
      groupFieldId: status.id,
      dateFieldId: null,
    });
    expect(convertedConfig({ config: calendar }, [status, due], "table")).toMatchObject({
      groupFieldId: null,
      dateFieldId: null,
    });
  });
});

it("names at most three embedding pages", () => {
  expect(embeddingPagesList(["A", "", "C"], "Sem título")).toEqual({ names: "“A”, “Sem título”, “C”", more: "" });
  expect(embeddingPagesList(["A", "B", "C", "D"], "Sem título").more).toBe(" e outras");
});

describe("picking related records", () => {
  it.each([
    ["one: a second record replaces the first", ["a"], "b", false, ["b"]],
    ["one: the chosen record again clears it", ["a"], "a", false, []],
    ["many: adds in selection order", ["b"], "a", true, ["b", "a"]],
    ["many: removes a chosen one", ["a", "b"], "a", true, ["b"]],
  ])("%s", (_name, selected, picked, many, expected) => {
    expect(pickRelation(selected, picked, many)).toEqual(expected);
  });
  it("refuses a 51st link", () => {
    const fifty = Array.from({ length: 50 }, (_, index) => `r${index}`);
    expect(pickRelation(fifty, "another", true)).toBe("limit");
  });
});

describe("the record body's saves", () => {
  const body = (revision: number): CollectionRecordBody => ({
    recordId: id(5),
    generation: 1,
    schemaVersion: 1,
    revision,
    html: "<p>x</p>",
    json: null,
    byteSize: 8,
    updatedAt: null,
    updatedBy: null,
  });
  let html = "<p></p>";
  let saves: { baseRevision: number; html: string; settle: (answer: CollectionRecordBody | Error) => void }[];
  let failures: boolean[];
  const host = (): RecordBodySessionHost => ({
    read: () => ({ html }),
    replace: () => undefined,
    save: (input) =>
      new Promise((resolve, reject) =>
        saves.push({
          baseRevision: input.baseRevision,
          html: input.html,
          settle: (answer) => (answer instanceof Error ? reject(answer) : resolve(answer)),
        }),
      ),
    load: async () => body(9),
    failed: (_error, conflict) => failures.push(conflict),
    changed: () => undefined,
  });
  beforeEach(() => {
    vi.useFakeTimers();
    saves = [];
    failures = [];
    html = "<p></p>";
  });
  afterEach(() => vi.useRealTimers());

  it("waits 700 ms after the last change, keeps one save in flight and chains the revisions", async () => {
    const session = new RecordBodySession(host(), true);
    session.loadedWith(body(2));
    html = "<p>a</p>";
    session.edited();
    await vi.advanceTimersByTimeAsync(699);
    expect(saves).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves.map((save) => save.baseRevision)).toEqual([2]);
    html = "<p>ab</p>";
    session.blurred();
    session.blurred();
    expect(saves).toHaveLength(1);
    saves[0]!.settle(body(3));
    await vi.advanceTimersByTimeAsync(0);
    expect(saves.map((save) => [save.baseRevision, save.html])).toEqual([
      [2, "<p>a</p>"],
      [3, "<p>ab</p>"],
    ]);
  });

  it("saves on dispose what the timer had not sent yet", async () => {
    const session = new RecordBodySession(host(), true);
    session.loadedWith(body(0));
    html = "<p>typed</p>";
    session.edited();
    session.dispose();
    expect(saves.map((save) => save.html)).toEqual(["<p>typed</p>"]);
  });

  it("saving at once resolves only after the last save in flight and the one behind it are answered", async () => {
    const session = new RecordBodySession(host(), true);
    session.loadedWith(body(1));
    html = "<p>a</p>";
    session.edited();
    session.blurred();
    html = "<p>ab</p>";
    session.edited();
    let done = false;
    void session.saveNow().then(() => (done = true));
    saves[0]!.settle(body(2));
    await vi.advanceTimersByTimeAsync(0);
    expect([done, saves.map((save) => save.html)]).toEqual([false, ["<p>a</p>", "<p>ab</p>"]]);
    saves[1]!.settle(new TypeError("rede"));
    await vi.advanceTimersByTimeAsync(0);
    expect(done).toBe(true);
  });

  it("stops saving after a conflict until the body is loaded again", async () => {
    const session = new RecordBodySession(host(), true);
    session.loadedWith(body(1));
    html = "<p>mine</p>";
    session.edited();
    session.blurred();
    saves[0]!.settle(new ApiRequestError({ status: 409, code: "PAGE_CONTENT_CONFLICT", message: "x" }));
    await vi.advanceTimersByTimeAsync(0);
    expect([session.status, failures]).toEqual(["conflict", [true]]);
    session.edited();
    session.blurred();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(saves).toHaveLength(1);
    await session.reload();
    html = "<p>again</p>";
    session.edited();
    await vi.advanceTimersByTimeAsync(700);
    expect(saves.map((save) => save.baseRevision)).toEqual([1, 9]);
  });

  it("sends nothing before the body loaded or without editing", async () => {
    const readOnly = new RecordBodySession(host(), false);
    readOnly.loadedWith(body(1));
    readOnly.edited();
    readOnly.blurred();
    const unloaded = new RecordBodySession(host(), true);
    unloaded.edited();
    unloaded.blurred();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(saves).toHaveLength(0);
  });
});
