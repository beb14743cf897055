import type { JSONContent } from "@tiptap/core";
import { Node as PMNode } from "@tiptap/pm/model";
import { describe, expect, it } from "vitest";
import { pageSchema, type ChangedSpan } from "../../model";
import {
  blockAt,
  blockStartingAt,
  drawnIndices,
  estimateSize,
  mapRun,
  replacedAll,
  runAround,
  runHeight,
  segmentsOf,
  type BlockSize,
} from "./rules";

const schema = pageSchema();
const paragraph = (text: string): JSONContent => ({ type: "paragraph", content: text ? [{ type: "text", text }] : [] });
const page = (blocks: JSONContent[]) => PMNode.fromJSON(schema, { type: "doc", content: blocks });
const span = (start: number, oldEnd: number, newEnd: number): ChangedSpan => ({ start, oldEnd, newEnd, from: 0, to: 0 });

describe("the run of drawn blocks", () => {
  it.each([
    ["a change before the run moves it by the blocks added", { from: 10, to: 20 }, span(2, 3, 5), { from: 12, to: 22 }],
    ["a change after it leaves it", { from: 10, to: 20 }, span(30, 31, 40), { from: 10, to: 20 }],
    ["typing inside it leaves it", { from: 10, to: 20 }, span(15, 16, 16), { from: 10, to: 20 }],
    ["a block split inside it grows it", { from: 10, to: 20 }, span(15, 16, 17), { from: 10, to: 21 }],
    ["a change over its start keeps the changed blocks", { from: 10, to: 20 }, span(8, 12, 9), { from: 8, to: 17 }],
    ["a change over its end keeps the changed blocks", { from: 10, to: 20 }, span(18, 25, 23), { from: 10, to: 23 }],
    ["blocks removed under it all leave it empty at the change", { from: 10, to: 20 }, span(5, 30, 5), { from: 5, to: 5 }],
  ])("%s", (_, run, change, expected) => {
    expect(mapRun(run, change, 1_000)).toEqual(expected);
  });

  it("is cut back to the page's end", () => {
    expect(mapRun({ from: 90, to: 100 }, span(95, 100, 96), 96)).toEqual({ from: 90, to: 96 });
  });

  it("tells content loaded over every block from an edit", () => {
    expect(replacedAll(span(0, 1, 5_000), 1, 5_000)).toBe(true);
    expect(replacedAll(span(0, 1, 1), 1, 1)).toBe(false);
    expect(replacedAll(span(0, 4, 5), 5, 6)).toBe(false);
  });

  it("draws the blocks of the selection's ends beside the run, each once and in order", () => {
    expect(drawnIndices({ from: 10, to: 13 }, [2, 40, 11, 2], 100)).toEqual([2, 10, 11, 12, 40]);
    expect(drawnIndices({ from: 0, to: 2 }, [150], 100)).toEqual([0, 1]);
  });

  it("lays the page out as drawn blocks and runs of stand-ins between them", () => {
    expect(segmentsOf([2, 3, 7], 10)).toEqual([
      { from: 0, to: 2, drawn: false },
      { from: 2, to: 3, drawn: true },
      { from: 3, to: 4, drawn: true },
      { from: 4, to: 7, drawn: false },
      { from: 7, to: 8, drawn: true },
      { from: 8, to: 10, drawn: false },
    ]);
    expect(segmentsOf([], 3)).toEqual([{ from: 0, to: 3, drawn: false }]);
  });
});

describe("blocks by position and by size", () => {
  const doc = page([paragraph("a"), paragraph("bb"), paragraph("")]);

  it("finds the top-level block holding a position, and tells a block's start from a position inside one", () => {
    // Blocks start at 0, 3 and 7; the page ends at 9.
    expect([0, 2, 3, 6, 7, 9].map((pos) => blockAt(doc, pos))).toEqual([0, 0, 1, 1, 2, 2]);
    expect([0, 1, 3, 7, 8].map((pos) => blockStartingAt(doc, pos))).toEqual([0, -1, 1, 2, -1]);
  });

  it("adds a run's heights and the gaps between its blocks, the first block's gap being the box's margin", () => {
    const sizes: BlockSize[] = [
      { height: 20, gap: 0 },
      { height: 30, gap: 8 },
      { height: 40, gap: 10 },
    ];
    const size = (node: PMNode) => sizes[doc.content.content.indexOf(node)]!;
    expect(runHeight(doc, 0, 3, size)).toBe(20 + 8 + 30 + 10 + 40);
    expect(runHeight(doc, 1, 3, size)).toBe(30 + 10 + 40);
  });

  it("takes the blocks around one that cover the heights asked above and below it", () => {
    const long = page(Array.from({ length: 100 }, (_, n) => paragraph(`${n}`)));
    const size = (): BlockSize => ({ height: 20, gap: 5 });
    expect(runAround(long, 50, 100, 200, size)).toEqual({ from: 46, to: 59 });
    expect(runAround(long, 2, 100, 0, size)).toEqual({ from: 0, to: 3 });
    expect(runAround(long, 500, 0, 100, size)).toEqual({ from: 99, to: 100 });
  });

  it("estimates longer text, headings and lists as taller, never below one line", () => {
    const height = (block: JSONContent) => estimateSize(page([block]).child(0)).height;
    const short = height(paragraph("curto"));
    expect(height(paragraph("palavra ".repeat(200)))).toBeGreaterThan(short * 5);
    expect(height({ type: "heading", attrs: { level: 1 }, content: [{ type: "text", text: "Título" }] })).toBeGreaterThan(short);
    expect(
      height({
        type: "bulletList",
        content: [1, 2, 3].map((n) => ({ type: "listItem", content: [paragraph(`item ${n}`)] })),
      }),
    ).toBeGreaterThanOrEqual(short * 3);
    expect(height(paragraph(""))).toBeGreaterThan(0);
  });

  it.each([
    ["an empty paragraph", paragraph("")],
    ["a paragraph of several lines", paragraph("palavra ".repeat(60))],
    [
      "text split by line breaks",
      {
        type: "paragraph",
        content: [{ type: "text", text: "um" }, { type: "hardBreak" }, { type: "text", text: "dois ".repeat(30) }],
      },
    ],
    ["a line break at the end", { type: "paragraph", content: [{ type: "text", text: "um" }, { type: "hardBreak" }] }],
    [
      "a heading over two lines",
      { type: "heading", attrs: { level: 1 }, content: [{ type: "text", text: "Título ".repeat(20) }] },
    ],
    ["code with lines and an empty last one", { type: "codeBlock", content: [{ type: "text", text: "a\nb\n" }] }],
    [
      "a list of marked text",
      {
        type: "bulletList",
        content: [
          {
            type: "listItem",
            content: [
              {
                type: "paragraph",
                content: [
                  { type: "text", text: "x".repeat(150), marks: [{ type: "bold" }] },
                  { type: "text", text: "y\nz" },
                ],
              },
            ],
          },
        ],
      },
    ],
  ])("estimates %s by its text as the block reads it", (_, block) => {
    // The same guess as the lines of the block's whole text, each at least one line.
    const node = page([block as JSONContent]).child(0);
    const textLines = (text: string, perLine: number) =>
      text.split("\n").reduce((count, line) => count + Math.max(1, Math.ceil(line.length / perLine)), 0);
    const perLine = Math.floor(720 / 8.4);
    const expected: Record<string, (block: PMNode) => number> = {
      paragraph: (block) => textLines(block.textContent, perLine) * 26.4,
      heading: (block) => textLines(block.textContent, Math.floor(perLine * (26.4 / 37.5))) * 37.5,
      codeBlock: (block) => block.textContent.split("\n").length * 22 + 72,
      bulletList: (block) => textLines(block.textContent, Math.floor(((720 - 48) / 720) * perLine)) * 26.4,
    };
    expect(estimateSize(node).height).toBeCloseTo(Math.max(26.4, expected[node.type.name]!(node)), 6);
  });
});
