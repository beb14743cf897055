import type { Node as PMNode } from "@tiptap/pm/model";
import { describe, expect, it } from "vitest";
import { pageSchema } from "../../model";
import {
  cellIndexAt,
  columnCount,
  duplicateColumn,
  headerRowCount,
  menuColumnTarget,
  menuRowTarget,
  moveColumn,
  moveRow,
  rowDropTarget,
} from "./moves";

const schema = pageSchema();
const cell = (text: string, attrs: Record<string, unknown> = {}, type = "tableCell") =>
  schema.nodes[type]!.create(attrs, schema.nodes.paragraph!.create(null, schema.text(text)));
const row = (...cells: PMNode[]) => schema.nodes.tableRow!.create(null, cells);
const table = (...rows: PMNode[]) => schema.nodes.table!.create(null, rows);
const grid = (node: PMNode) => {
  const rows: string[] = [];
  node.forEach((r) => {
    const texts: string[] = [];
    r.forEach((c) => texts.push(c.textContent));
    rows.push(texts.join(" "));
  });
  return rows;
};

// A header row, then three body rows, three columns.
const headed = table(
  row(cell("A", {}, "tableHeader"), cell("B", {}, "tableHeader"), cell("C", {}, "tableHeader")),
  row(cell("a1"), cell("b1"), cell("c1")),
  row(cell("a2"), cell("b2"), cell("c2")),
  row(cell("a3"), cell("b3"), cell("c3")),
);

describe("row moves", () => {
  it("counts the header rows and the grid columns", () => {
    expect(headerRowCount(headed)).toBe(1);
    expect(columnCount(headed)).toBe(3);
  });

  it.each([
    ["down from the menu (target + 2)", 1, menuRowTarget(1, "down"), ["A B C", "a2 b2 c2", "a1 b1 c1", "a3 b3 c3"], 2],
    ["up from the menu (target − 1)", 3, menuRowTarget(3, "up"), ["A B C", "a1 b1 c1", "a3 b3 c3", "a2 b2 c2"], 2],
    ["to the end", 1, 4, ["A B C", "a2 b2 c2", "a3 b3 c3", "a1 b1 c1"], 3],
    ["above the header, landing just below it", 3, 0, ["A B C", "a3 b3 c3", "a1 b1 c1", "a2 b2 c2"], 1],
  ])("moves a row %s", (_, from, target, rows, index) => {
    const moved = moveRow(headed, from, target)!;
    expect(grid(moved.table)).toEqual(rows);
    expect(moved.index).toBe(index);
  });

  it.each([
    ["the header row itself", 0, 3],
    ["the first body row upwards", 1, menuRowTarget(1, "up")],
    ["the last row downwards", 3, menuRowTarget(3, "down")],
    ["to the same place", 2, 3],
  ])("does nothing for %s", (_, from, target) => {
    expect(moveRow(headed, from, target)).toBeNull();
  });

  it("drops a dragged row before or after the hovered one, never into the header", () => {
    expect(rowDropTarget(0, false, 1, 4)).toBe(1);
    expect(rowDropTarget(2, false, 1, 4)).toBe(2);
    expect(rowDropTarget(3, true, 1, 4)).toBe(4);
  });
});

describe("column moves", () => {
  it.each([
    ["right from the menu", 0, menuColumnTarget(0, "right"), "B A C", 1],
    ["left from the menu", 2, menuColumnTarget(2, "left"), "A C B", 1],
    ["to the end", 0, 3, "B C A", 2],
  ])("moves a column %s in every row", (_, from, target, header, index) => {
    const moved = moveColumn(headed, from, target)!;
    expect(grid(moved.table)[0]).toBe(header);
    expect(grid(moved.table)[3]).toBe(header.toLowerCase().replace(/([abc])/g, "$13"));
    expect(moved.index).toBe(index);
  });

  it("does nothing in a table with a merged cell, nor duplicates there", () => {
    const merged = table(row(cell("AB", { colspan: 2 }), cell("C")), row(cell("a"), cell("b"), cell("c")));
    expect(moveColumn(merged, 0, 3)).toBeNull();
    expect(duplicateColumn(merged, 0)).toBeNull();
    expect(cellIndexAt(merged.child(0), 1)).toBe(0);
    expect(cellIndexAt(merged.child(0), 2)).toBe(1);
    // Rows still move where no cell spans rows.
    expect(grid(moveRow(merged, 0, 2)!.table)).toEqual(["a b c", "AB C"]);
  });

  it("duplicates a column after itself", () => {
    expect(grid(duplicateColumn(headed, 1)!.table)[1]).toBe("a1 b1 b1 c1");
  });
});
