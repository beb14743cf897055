import { describe, expect, it } from "vitest";
import {
  DEFAULT_EDGE_STYLE,
  defaultEdgeStyle,
  EDGE_MARKERS,
  edgeLabelOffset,
  edgeSpline,
  insertBendPoint,
  markerGeometry,
  markerOf,
  markerSize,
  presetOf,
  RELATIONSHIP_PRESETS,
  splineToText,
  type EdgeStyle,
  type PathCommand,
} from "../src/index.ts";

const style = (over: Partial<EdgeStyle>): EdgeStyle => defaultEdgeStyle(over);

describe("markers", () => {
  it.each<[Partial<EdgeStyle>, "start" | "end", string]>([
    [{ endMarker: true }, "end", "arrow"],
    [{ startMarker: false, startMarkerType: "dot" }, "start", "none"],
    [{ startMarker: true, startMarkerType: "dot" }, "start", "dot"],
    [{ endMarker: false, endMarkerType: "bar" }, "end", "none"],
  ])("%j at the %s is %s", (over, end, marker) => {
    expect(markerOf(style(over), end)).toBe(marker);
  });

  it("sizes markers by the stroke width", () => {
    expect([markerSize(1), markerSize(4)]).toEqual([10, 20]);
    const arrow = markerGeometry("arrow", 4)[0]!;
    expect(arrow.commands.slice(0, 2)).toEqual([
      { type: "M", x: 0, y: 0 },
      { type: "L", x: -20, y: -9.6 },
    ]);
    expect([arrow.fill, arrow.stroke]).toEqual(["stroke", false]);
  });

  it("draws every marker behind the end point and nothing for none or unknown ids", () => {
    expect(EDGE_MARKERS.map((m) => m.id)).toHaveLength(9);
    expect(markerGeometry("none", 2)).toEqual([]);
    expect(markerGeometry("zigzag", 2)).toEqual([]);
    for (const { id } of EDGE_MARKERS.slice(1)) {
      const paths = markerGeometry(id, 0.5);
      expect(paths).toHaveLength(1);
      expect(paths[0]!.strokeWidth).toBe(1);
      const xs = paths[0]!.commands.flatMap((c: PathCommand) => (c.type === "Z" ? [] : [c.x]));
      for (const x of xs) expect(x).toBeLessThanOrEqual(0);
      for (const x of xs) expect(x).toBeGreaterThanOrEqual(-12);
    }
    expect(markerGeometry("triangle", 2)[0]!.fill).toBe("background");
    expect(markerGeometry("filled-diamond", 2)[0]!.fill).toBe("stroke");
  });
});

describe("relationship presets", () => {
  it("recognises the default style as flow and unknown combinations as none", () => {
    expect(presetOf(DEFAULT_EDGE_STYLE)).toBe("flow");
    expect(presetOf(style({ endMarkerType: "triangle", strokeStyle: "dotted" }))).toBeUndefined();
  });

  it.each(RELATIONSHIP_PRESETS.map((p) => [p.id, p] as const))("recognises %s after applying it", (id, preset) => {
    expect(presetOf(style({ ...DEFAULT_EDGE_STYLE, curve: "bezier", ...preset.patch }))).toBe(id);
  });

  it("takes a preset without a stroke style as solid", () => {
    expect(presetOf(style({ endMarker: false, strokeStyle: "dashed" }))).toBeUndefined();
    expect(presetOf(style({ endMarker: false }))).toBe("association");
  });
});

describe("edge spline", () => {
  const start = { x: 0, y: 0 };
  const end = { x: 100, y: 0 };

  it("runs one cubic per span and ten samples per cubic", () => {
    const spline = edgeSpline(
      start,
      [
        { x: 30, y: 40 },
        { x: 70, y: -40 },
      ],
      end,
    );
    expect(spline.segments).toHaveLength(3);
    expect(spline.samples).toHaveLength(31);
    expect(spline.samples[0]).toEqual(start);
    expect(spline.samples[10]).toEqual({ x: 30, y: 40 });
    expect(spline.samples[30]).toEqual(end);
    expect(spline.segments[0]!.c1).toEqual({ x: 5, y: 40 / 6 });
    expect(spline.startAngle).toBeCloseTo(Math.atan2(40, 30));
  });

  it("draws a straight connector with its label above the middle", () => {
    const spline = edgeSpline(start, [], end);
    expect(spline.label.x).toBeCloseTo(50);
    expect(spline.label.y).toBeCloseTo(-16);
    expect([spline.startAngle, spline.endAngle]).toEqual([0, 0]);
    expect(splineToText(start, spline)).toBe("M 0 0 C 16.67 0 83.33 0 100 0");
  });

  it("moves a steep label 20 to the left of travel", () => {
    const down = edgeSpline({ x: 0, y: 0 }, [], { x: 0, y: 100 });
    expect(down.label.x).toBeCloseTo(20);
    expect(down.label.y).toBeCloseTo(50);
    expect(down.endAngle).toBeCloseTo(Math.PI / 2);
  });

  it("puts the label of a zero-length connector above its point", () => {
    const spline = edgeSpline({ x: 5, y: 5 }, [], { x: 5, y: 5 });
    expect(spline.label).toEqual({ x: 5, y: -11 });
    expect(Number.isFinite(spline.startAngle) && Number.isFinite(spline.endAngle)).toBe(true);
  });

  it.each([
    [0, 0, 100, 0, 0, -16],
    [0, 0, 0, 100, 20, 0],
    [0, 0, -30, 40, 16, 12],
    [3, 3, 3, 3, 0, -16],
  ])("offsets a label from (%d, %d) to (%d, %d)", (sx, sy, tx, ty, ox, oy) => {
    const offset = edgeLabelOffset(sx, sy, tx, ty);
    expect(offset.x).toBeCloseTo(ox);
    expect(offset.y).toBeCloseTo(oy);
  });
});

describe("insertBendPoint", () => {
  it("inserts into the nearest segment, the first of equals", () => {
    const bends = [{ x: 50, y: 0 }];
    expect(insertBendPoint({ x: 0, y: 0 }, bends, { x: 100, y: 0 }, { x: 80, y: 5 })).toEqual({
      bendPoints: [
        { x: 50, y: 0 },
        { x: 80, y: 5 },
      ],
      index: 1,
    });
    expect(insertBendPoint({ x: 0, y: 0 }, bends, { x: 100, y: 0 }, { x: 50, y: 10 }).index).toBe(0);
    expect(bends).toHaveLength(1);
  });

  it("adds nothing to a full list", () => {
    const full = Array.from({ length: 24 }, (_, i) => ({ x: i, y: i }));
    const result = insertBendPoint({ x: 0, y: 0 }, full, { x: 100, y: 0 }, { x: 1, y: 1 });
    expect([result.index, result.bendPoints]).toEqual([-1, full]);
  });
});
