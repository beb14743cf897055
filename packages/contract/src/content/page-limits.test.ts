import { describe, expect, it } from "vitest";
import { boundedSpan, PAGE_TREE_LIMITS, pageTreeExcess, tableGrid } from "./page-limits";

type Node = { type: string; attrs?: Record<string, unknown>; content?: Node[]; text?: string };
const text = (value: string): Node => ({ type: "text", text: value });
const paragraph = (value = "x"): Node => ({ type: "paragraph", content: [text(value)] });
const cell = (attrs: Record<string, unknown> = {}): Node => ({ type: "tableCell", attrs, content: [paragraph()] });
const row = (...cells: Node[]): Node => ({ type: "tableRow", content: cells });
const table = (...rows: Node[]): Node => ({ type: "table", content: rows });
const doc = (...content: Node[]): Node => ({ type: "doc", content });
/** A bullet list nested `levels` deep: two nodes a level, its deepest text at depth 2 × levels + 2 below the list's parent. */
function nestedList(levels: number): Node {
  let inner: Node[] = [paragraph()];
  let list: Node = paragraph();
  for (let level = 0; level < levels; level += 1) {
    list = { type: "bulletList", content: [{ type: "listItem", content: inner }] };
    inner = [paragraph(), list];
  }
  return list;
}

describe("cell spans", () => {
  it.each([
    [999_999, 1_000, 1_000],
    [3.7, 1_000, 3],
    [0, 1_000, 1],
    [-4, 65_534, 1],
    ["7", 65_534, 1],
    [Number.POSITIVE_INFINITY, 65_534, 1],
    [70_000, 65_534, 65_534],
  ])("%s bounded by %s is %s", (value, max, expected) => {
    expect(boundedSpan(value, max)).toBe(expected);
  });
});

describe("a table's grid", () => {
  it("counts the columns cells of earlier rows still cover, as the editor's table map does", () => {
    // The first cell covers two rows, so the second row's two cells start in the second column.
    expect(tableGrid([row(cell({ rowspan: 2 }), cell()), row(cell(), cell())]).columns).toBe(3);
    expect(tableGrid([row(cell({ colspan: 4 })), row(cell())])).toEqual({ columns: 4, rows: 2 });
  });

  it("stops counting once past the limits, however many columns a cell claims", () => {
    const grid = tableGrid([row(cell({ colspan: 999, rowspan: 65_534 }), cell({ colspan: 999 })), row(cell())]);
    expect(grid.columns).toBeGreaterThan(PAGE_TREE_LIMITS.tableColumns);
    expect(grid.rows).toBe(1);
  });
});

describe("content entering a page", () => {
  const rows = (count: number, columns: number) =>
    Array.from({ length: count }, () => row(...Array.from({ length: columns }, () => cell())));

  it.each<[string, unknown, ReturnType<typeof pageTreeExcess>]>([
    ["a plain page", doc(paragraph(), paragraph()), null],
    // The 63-byte paste: the span is taken as a browser takes it, a row of a thousand columns.
    ["one cell spanning 999,999 columns", doc(table(row(cell({ colspan: 999_999 })))), null],
    ["that cell above twenty rows", doc(table(row(cell({ colspan: 999_999 })), ...rows(19, 1))), "table"],
    ["a table of 30 by 100", doc(table(...rows(30, 100))), null],
    ["a table of 101 by 100", doc(table(...rows(101, 100))), "table"],
    ["a row of 1,001 cells", doc(table(row(...Array.from({ length: 1_001 }, () => cell())))), "table"],
    ["a list 19 levels deep (its text at depth 40)", doc(nestedList(19)), null],
    ["a list 20 levels deep", doc(nestedList(20)), "depth"],
    ["a list nested 3,000 deep", doc(nestedList(3_000)), "depth"],
    ["10,000 nodes", doc(...Array.from({ length: 4_999 }, () => paragraph()), { type: "horizontalRule" }), null],
    ["10,001 nodes", doc(...Array.from({ length: 5_000 }, () => paragraph())), "nodes"],
    ["a paragraph of a million characters", doc(paragraph("a".repeat(1_000_000))), null],
    ["one character more", doc(paragraph("a".repeat(999_999)), paragraph("ab")), "text"],
    ["no tree at all", "texto", null],
  ])("%s", (_, tree, expected) => {
    expect(pageTreeExcess(tree)).toBe(expected);
  });

  it("takes a file format's own node limit in place of the pasted one", () => {
    const big = doc(...Array.from({ length: 7_000 }, () => paragraph()));
    expect(pageTreeExcess(big)).toBe("nodes");
    expect(pageTreeExcess(big, { nodeLimit: 20_000 })).toBeNull();
  });

  it("counts a pasted fragment's nodes at the depth they land at", () => {
    const fragment = [nestedList(18)];
    expect(pageTreeExcess(fragment, { baseDepth: 1 })).toBeNull();
    expect(pageTreeExcess(fragment, { baseDepth: 5 })).toBe("depth");
  });
});
