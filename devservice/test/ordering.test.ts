import { describe, expect, it } from "vitest";
import { keyAtEnd, placeAmong, type Ordered, type Reference } from "../src/workspace/ordering.js";

const siblings = (...keys: number[]): Ordered[] => keys.map((sortKey, i) => ({ id: `s${i}`, sortKey }));

describe("sort keys", () => {
  it.each<{ name: string; keys: number[]; reference: Reference; want: number; renumbered?: number[] }>([
    { name: "first child", keys: [], reference: null, want: 1024 },
    { name: "at the end", keys: [1024, 2048], reference: null, want: 3072 },
    { name: "before the first", keys: [1024, 2048], reference: { beforeId: "s0" }, want: 0 },
    { name: "between two", keys: [1024, 2048], reference: { afterId: "s0" }, want: 1536 },
    { name: "after the last", keys: [1024, 2048], reference: { afterId: "s1" }, want: 3072 },
    {
      name: "gap too small renumbers",
      keys: [1, 1.0000005, 5],
      reference: { beforeId: "s1" },
      want: 1536,
      renumbered: [1024, 2048, 3072],
    },
  ])("$name", ({ keys, reference, want, renumbered }) => {
    const placed = placeAmong(siblings(...keys), reference);
    expect(placed.key).toBe(want);
    expect(placed.renumbered.map((s) => s.sortKey)).toEqual(renumbered ?? []);
  });

  it("refuses a reference that is not a sibling", () => {
    expect(() => placeAmong(siblings(1024), { beforeId: "elsewhere" })).toThrow(
      expect.objectContaining({ code: "INVALID_ORDER" }),
    );
  });

  it("puts a new child 1024 after the largest of 0 and its siblings", () => {
    expect([keyAtEnd([]), keyAtEnd(siblings(-5000)), keyAtEnd(siblings(10, 4096))]).toEqual([1024, 1024, 5120]);
  });
});
