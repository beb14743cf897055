import { describe, expect, it } from "vitest";
import { createSpatialGrid, type Rect } from "../src/index.ts";
import { random } from "./random-edits.ts";

const rect = (x: number, y: number, width: number, height: number): Rect => ({ x, y, width, height });

describe("spatial grid", () => {
  const grid = createSpatialGrid();
  grid.set("box", rect(0, 0, 100, 100));
  grid.set("flipped", rect(1100, 1100, -100, -100));
  grid.set("section", rect(-10_000, -10_000, 20_000, 20_000));

  it.each<[string, Rect, number | undefined, string[]]>([
    ["a rectangle that only touches an edge", rect(100, 0, 50, 50), undefined, ["section"]],
    ["touching a corner", rect(-50, -50, 50, 50), undefined, ["section"]],
    ["overlapping by a hair", rect(99.5, 99.5, 10, 10), undefined, ["section", "box"]],
    ["touching, widened by a margin", rect(100, 0, 50, 50), 1, ["section", "box"]],
    ["a box given with negative sizes", rect(1050, 1050, 10, 10), undefined, ["section", "flipped"]],
    ["a query with negative sizes", rect(60, 60, -30, -30), undefined, ["section", "box"]],
    ["a rectangle that is not finite", rect(0, 0, Infinity, 10), undefined, []],
    ["a margin that is not finite", rect(0, 0, 10, 10), NaN, []],
    ["far outside everything", rect(50_000, 50_000, 10, 10), undefined, []],
  ])("%s", (_, query, margin, ids) => {
    expect(grid.query(query, margin).sort()).toEqual([...ids].sort());
  });

  it("puts an element spanning more than the cell limit in the oversize set, and answers it once", () => {
    const small = createSpatialGrid({ cellSize: 10, maxCellsPerElement: 4 });
    small.set("wide", rect(0, 0, 30, 5)); // 4 columns, 1 row: 4 cells
    small.set("wider", rect(0, 0, 40, 5)); // 5 cells: oversize
    expect(small.query(rect(35, 0, 1, 1))).toEqual(["wider"]);
    expect(small.query(rect(0, 0, 100, 100)).sort()).toEqual(["wide", "wider"]);
    small.set("wider", rect(0, 0, 5, 5));
    expect(small.query(rect(35, 0, 1, 1))).toEqual([]);
  });

  it("forgets a box that becomes non-finite, a deleted id and everything on clear", () => {
    const g = createSpatialGrid();
    g.set("a", rect(0, 0, 10, 10));
    g.set("b", rect(0, 0, 10, 10));
    g.set("a", rect(NaN, 0, 10, 10));
    g.delete("b");
    expect(g.size).toBe(0);
    expect(g.query(rect(0, 0, 10, 10))).toEqual([]);
    g.set("c", rect(0, 0, 10, 10));
    g.clear();
    expect(g.query(rect(0, 0, 10, 10))).toEqual([]);
  });

  it("answers what a brute-force scan answers, for small and huge query areas alike", () => {
    const r = random(7);
    const g = createSpatialGrid({ cellSize: 64, maxCellsPerElement: 16 });
    const boxes = new Map<string, Rect>();
    for (let n = 0; n < 400; n++) {
      const box = rect(r.int(4000) - 2000, r.int(4000) - 2000, 1 + r.int(r.chance(0.1) ? 1500 : 120), 1 + r.int(120));
      boxes.set(`e${n}`, box);
      g.set(`e${n}`, box);
    }
    const overlaps = (a: Rect, b: Rect) =>
      a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
    for (let n = 0; n < 200; n++) {
      const size = r.chance(0.2) ? 1e7 : 50 + r.int(800);
      const query = rect(r.int(5000) - 2500 - size / 2, r.int(5000) - 2500 - size / 2, size, size);
      const expected = [...boxes].filter(([, box]) => overlaps(box, query)).map(([id]) => id);
      expect(g.query(query).sort()).toEqual(expected.sort());
    }
  });
});
