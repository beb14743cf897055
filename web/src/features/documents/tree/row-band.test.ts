import { describe, expect, it } from "vitest";
import { drawnIndexes, rowBand } from "./row-band";

describe("the rows a list draws", () => {
  const base = { top: 0, viewHeight: 340, margin: 0, rowHeight: 34, count: 1000, overscan: 2 };
  it.each([
    { name: "at the top: the view's ten rows and two below", input: {}, want: { first: 0, last: 11 } },
    { name: "scrolled by a row and a half", input: { top: 51 }, want: { first: 0, last: 13 } },
    { name: "scrolled far", input: { top: 3400 }, want: { first: 98, last: 111 } },
    { name: "the list starts below the view", input: { margin: 1000 }, want: { first: 0, last: -1 } },
    { name: "the list starts half a view down", input: { margin: 170 }, want: { first: 0, last: 6 } },
    { name: "the list ended above the view", input: { top: 40_000 }, want: { first: 0, last: -1 } },
    { name: "the last rows", input: { top: 34 * 995 }, want: { first: 993, last: 999 } },
    { name: "no rows", input: { count: 0 }, want: { first: 0, last: -1 } },
  ])("$name", ({ input, want }) => {
    expect(rowBand({ ...base, ...input })).toEqual(want);
  });

  it("draws the held rows besides the band, in order, each once", () => {
    expect(drawnIndexes({ first: 10, last: 13 }, [500, 11, 2])).toEqual([2, 10, 11, 12, 13, 500]);
    expect(drawnIndexes({ first: 0, last: -1 }, [4])).toEqual([4]);
  });
});
