import { describe, expect, it } from "vitest";
import type { CollectionField, CollectionRecord } from "../outside";
import { calendarCells, monthCaption, shiftMonth, weekdayNames } from "./calendar-rules";
import { groupRecordsBySelect, kanbanDropValue } from "./kanban-rules";

const A = "6635fe48-ec81-47b9-acc1-052181922577";
const B = "7735fe48-ec81-47b9-acc1-052181922577";
const GONE = "8835fe48-ec81-47b9-acc1-052181922577";
const FIELD = "11111111-ec81-47b9-acc1-052181922577";
const status: Pick<CollectionField, "id" | "settings"> = {
  id: FIELD,
  settings: {
    options: [
      { id: A, label: "A", color: "red" },
      { id: B, label: "B" },
    ],
  },
};

const record = (id: string, value?: unknown): CollectionRecord =>
  ({
    id,
    title: id,
    generation: 1,
    titleRevision: 0,
    properties: value === undefined ? {} : { [FIELD]: { value, revision: 3 } },
  }) as unknown as CollectionRecord;

const columnsOf = (records: CollectionRecord[]) =>
  groupRecordsBySelect(records, status).map((column) => [column.key, column.records.map((one) => one.id)]);

describe("kanban columns", () => {
  it.each([
    {
      name: "every record in an option: no column without a group",
      records: [record("r1", A), record("r2", B)],
      columns: [
        [A, ["r1"]],
        [B, ["r2"]],
      ],
    },
    {
      name: "a deleted option, an empty cell and a non-text value go first, under no group, in their order",
      records: [record("r1", GONE), record("r2", A), record("r3"), record("r4", 7), record("r5", A)],
      columns: [
        ["", ["r1", "r3", "r4"]],
        [A, ["r2", "r5"]],
        [B, []],
      ],
    },
    {
      name: "no records: the option columns, empty",
      records: [],
      columns: [
        [A, []],
        [B, []],
      ],
    },
  ])("$name", ({ records, columns }) => {
    expect(columnsOf(records)).toEqual(columns);
  });

  it("keeps the option's label and colour", () => {
    expect(groupRecordsBySelect([], status).map(({ title, color }) => [title, color])).toEqual([
      ["A", "red"],
      ["B", null],
    ]);
  });

  it.each([
    { name: "to another option", id: "r1", to: B, write: B },
    { name: "to the column without a group: null", id: "r1", to: "", write: null },
    { name: "a deleted option's record to the column without a group: nothing", id: "r2", to: "", write: undefined },
    { name: "onto its own column: nothing", id: "r1", to: A, write: undefined },
    { name: "a record not shown: nothing", id: "r9", to: B, write: undefined },
  ])("a drop $name", ({ id, to, write }) => {
    const drop = kanbanDropValue([record("r1", A), record("r2", GONE)], status, id, to);
    expect(drop === null ? undefined : drop.value).toEqual(write);
  });
});

const dated = (id: string, value: string) =>
  ({ ...record(id), properties: { d: { value, revision: 1 } } }) as unknown as CollectionRecord;

describe("calendar month", () => {
  it.each([
    // February 2027 starts on a Monday and has 28 days: five weeks, the fifth the next month's first.
    { month: { year: 2027, month: 1 }, count: 35, first: "2027-02-01", last: "2027-03-07" },
    // 31 days from a Saturday: six weeks.
    { month: { year: 2026, month: 7 }, count: 42, first: "2026-07-27", last: "2026-09-06" },
    // The 1st on a Sunday steps back six days.
    { month: { year: 2026, month: 2 }, count: 42, first: "2026-02-23", last: "2026-04-05" },
    { month: { year: 2026, month: 1 }, count: 35, first: "2026-01-26", last: "2026-03-01" },
  ])("$month.year-$month.month: $count cells from $first", ({ month, count, first, last }) => {
    const cells = calendarCells(month, [], "d");
    expect(cells).toHaveLength(count);
    expect([cells[0]?.value, cells.at(-1)?.value]).toEqual([first, last]);
    expect(cells.filter((cell) => cell.inMonth)[0]?.value.endsWith("-01")).toBe(true);
  });

  it("places records on their exact day, never an impossible one", () => {
    const cells = calendarCells(
      { year: 2024, month: 1 },
      [dated("a", "2024-02-29"), dated("b", "2024-02-30"), dated("c", "2024-02-29"), dated("x", "29/02/2024")],
      "d",
    );
    expect(cells.flatMap((cell) => cell.records.map((one) => `${cell.value} ${one.id}`))).toEqual([
      "2024-02-29 a",
      "2024-02-29 c",
    ]);
  });

  it("steps across years", () => {
    expect(shiftMonth({ year: 2026, month: 0 }, -1)).toEqual({ year: 2025, month: 11 });
    expect(shiftMonth({ year: 2026, month: 11 }, 1)).toEqual({ year: 2027, month: 0 });
  });

  // The suite runs again west of Greenwich, where a local midnight is the previous day in UTC.
  it("names weekdays Monday first and dates in UTC, whatever the zone", () => {
    expect(weekdayNames("pt-BR")[0]).toBe("seg.");
    expect(weekdayNames("en")).toEqual(["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]);
    expect(monthCaption("pt-BR", { year: 2027, month: 1 })).toBe("Fevereiro de 2027");
    expect(calendarCells({ year: 2027, month: 1 }, [], "d")[0]?.date.toISOString()).toBe("2027-02-01T00:00:00.000Z");
  });
});
