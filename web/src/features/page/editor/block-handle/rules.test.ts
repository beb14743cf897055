import { describe, expect, it } from "vitest";
import { pageSchema } from "../../model";
import { rangeBetween } from "../block-range";
import { blockMenuPosition, blocksInRange, completedRange } from "./rules";

const schema = pageSchema();
const paragraph = (text: string) => schema.nodes.paragraph!.create(null, schema.text(text));
// Three paragraphs: "um" at 0 (size 4), "dois" at 4 (size 6), "três" at 10 (size 6); the document is 16 long.
const doc = schema.nodes.doc!.create(null, [paragraph("um"), paragraph("dois"), paragraph("três")]);
const block = (pos: number) => ({ pos, size: doc.nodeAt(pos)!.nodeSize });
const texts = (a: number, b: number) =>
  blocksInRange(doc, rangeBetween(doc.content.size, a, b)).map((entry) => entry.node.textContent);

describe("completing a range of blocks", () => {
  it.each([
    ["downwards", block(0), block(10)],
    ["upwards", block(10), block(0)],
  ])("covers both end blocks whole when completed %s", (_, start, end) => {
    const { a, b } = completedRange(start, end);
    expect({ a, b }).toEqual({ a: 0, b: 16 });
    expect(texts(a, b)).toEqual(["um", "dois", "três"]);
  });

  it("upwards from the middle block to the first covers both, never half of the start", () => {
    const { a, b } = completedRange(block(4), block(0));
    expect(texts(a, b)).toEqual(["um", "dois"]);
  });

  it("a range of a single block holds that block", () => {
    const { a, b } = completedRange(block(4), block(4));
    expect(texts(a, b)).toEqual(["dois"]);
  });

  it("clamps a range to the document and keeps it at least one long", () => {
    expect(rangeBetween(16, 40, 20)).toEqual({ from: 16, to: 16 });
    expect(rangeBetween(16, 5, 5)).toEqual({ from: 5, to: 6 });
  });
});

describe("the block menu's place", () => {
  const viewport = { width: 1000, height: 700 };
  it.each([
    ["left of the grip", { left: 300, top: 100, right: 324, bottom: 124 }, { left: 94, top: 100 }],
    ["right of the grip near the window's left edge", { left: 40, top: 100, right: 64, bottom: 124 }, { left: 70, top: 100 }],
    ["moved up to stay above the bottom", { left: 300, top: 650, right: 324, bottom: 674 }, { left: 94, top: 392 }],
  ])("opens %s", (_, grip, place) => {
    expect(blockMenuPosition(grip, { width: 200, height: 300 }, viewport)).toEqual(place);
  });
});
