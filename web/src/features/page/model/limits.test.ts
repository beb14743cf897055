// @vitest-environment happy-dom
import type { JSONContent } from "@tiptap/core";
import { describe, expect, it } from "vitest";
import { PAGE_TREE_LIMITS, pageTreeExcess } from "../outside";
import { fitPageContent, fitPageTree, htmlTree } from "./limits";
import { pageSchema } from "./schema";

const text = (value: string): JSONContent => ({ type: "text", text: value });
const paragraph = (value = "x"): JSONContent => ({ type: "paragraph", content: [text(value)] });
const cell = (attrs: Record<string, unknown> = {}, value = "x"): JSONContent => ({
  type: "tableCell",
  attrs,
  content: [paragraph(value)],
});
const row = (...cells: JSONContent[]): JSONContent => ({ type: "tableRow", content: cells });
const rows = (count: number, columns: number) =>
  Array.from({ length: count }, (_, at) => row(...Array.from({ length: columns }, () => cell({}, `linha ${at}`))));
const doc = (...content: JSONContent[]): JSONContent => ({ type: "doc", content });

function nestedList(levels: number): JSONContent {
  let inner: JSONContent[] = [paragraph("fundo")];
  let list: JSONContent = paragraph();
  for (let level = 0; level < levels; level += 1) {
    list = { type: "bulletList", content: [{ type: "listItem", content: inner }] };
    inner = [paragraph(`nível ${levels - level}`), list];
  }
  return list;
}

/** The tree is one the page's schema accepts, and within the structural limits. */
function expectUsable(tree: JSONContent): void {
  expect(() => pageSchema().nodeFromJSON(tree).check()).not.toThrow();
  expect(["depth", "table"]).not.toContain(pageTreeExcess(tree));
}

describe("fitting stored or received content to the page's limits", () => {
  it("leaves content within the limits as the very same tree", () => {
    const tree = doc(paragraph(), { type: "table", content: rows(3, 3) }, nestedList(5));
    expect(fitPageTree(tree)).toEqual({ tree, fitted: false });
  });

  it("bounds a cell's spans as a browser does, and its widths to its columns", () => {
    const { tree, fitted } = fitPageTree(
      doc({ type: "table", content: [row(cell({ colspan: 999_999, rowspan: 70_000, colwidth: [100, 120, 80] }))] }),
    );
    expect(fitted).toBe(true);
    // The one row is all the span can cover.
    expect(tree.content![0]!.content![0]!.content![0]!.attrs).toEqual({ colspan: 1_000, rowspan: 1, colwidth: [100, 120, 80] });
    expectUsable(tree);
  });

  it.each([
    ["200 rows of 100 cells", rows(200, 100), 100, 100],
    ["a row of 1,500 cells", rows(1, 1_500), 1, 1_000],
    ["a 1,000-column cell above 50 rows", [row(cell({ colspan: 1_000 })), ...rows(50, 1)], 10, 1],
  ])("cuts a table of %s to the rows and cells of its limits", (_, tableRows, keptRows, lastRowCells) => {
    const { tree, fitted } = fitPageTree(doc({ type: "table", content: tableRows }));
    expect(fitted).toBe(true);
    const kept = tree.content![0]!.content!;
    expect(kept).toHaveLength(keptRows);
    expect(kept.at(-1)!.content).toHaveLength(lastRowCells);
    expectUsable(tree);
  });

  it("turns a branch nested past the limit into a paragraph of its text, at the deepest place it fits", () => {
    const { tree, fitted } = fitPageTree(doc(paragraph("antes"), nestedList(3_000), paragraph("depois")));
    expect(fitted).toBe(true);
    expectUsable(tree);
    expect(tree.content![0]).toEqual(paragraph("antes"));
    expect(tree.content![2]).toEqual(paragraph("depois"));
    // Every level down to the limit is kept; the paragraph standing for the rest holds its text.
    const flat = JSON.stringify(tree);
    expect(flat).toContain('"nível 19"');
    expect(flat).toContain("nível 2999 nível 3000 fundo");
    expect(PAGE_TREE_LIMITS.depth).toBe(40);
  });

  it("reads stored HTML with the spans bounded", () => {
    const tree = htmlTree('<table><tr><td colspan="999999">x</td></tr></table>');
    expect(tree.content![0]!.content![0]!.content![0]!.attrs).toMatchObject({ colspan: 1_000, rowspan: 1 });
    expect(fitPageContent("<ul><li><p>a</p></li></ul>")).toEqual({
      content: htmlTree("<ul><li><p>a</p></li></ul>"),
      fitted: false,
    });
  });
});
