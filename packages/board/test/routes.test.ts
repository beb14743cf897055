import { getBezierPath, getSmoothStepPath, getStraightPath, Position } from "@xyflow/react";
import { describe, expect, it } from "vitest";
import { curveRoute, stepRoute, straightRoute, type Side } from "../src/connectors/routes.ts";

// The routes must draw what the canvas library draws for the same ends, so a connector looks the same on the
// editable canvas and on the read-only board: every pair of sides, with the target ahead, behind, beside and close.
const SIDES: Side[] = ["top", "right", "bottom", "left"];
const TARGETS = [
  { x: 240, y: 120 },
  { x: -180, y: 60 },
  { x: 30, y: -200 },
  { x: -90, y: -40 },
  { x: 12, y: 8 },
  { x: 0, y: 150 },
  { x: 150, y: 0 },
  { x: 0.5, y: 0.25 },
];
const SOURCE = { x: 10, y: 20 };
const cases = SIDES.flatMap((sourceSide) =>
  SIDES.flatMap((targetSide) => TARGETS.map((target) => ({ sourceSide, targetSide, target }))),
);
const libraryEnds = (c: (typeof cases)[number]) => ({
  sourceX: SOURCE.x,
  sourceY: SOURCE.y,
  targetX: c.target.x,
  targetY: c.target.y,
  sourcePosition: c.sourceSide as Position,
  targetPosition: c.targetSide as Position,
});

describe("connector routes", () => {
  it.each(cases)("step and curve from $sourceSide to $targetSide at $target.x,$target.y", (c) => {
    const ends = { source: SOURCE, target: c.target, sourceSide: c.sourceSide, targetSide: c.targetSide };
    const [stepPath, stepX, stepY] = getSmoothStepPath({ ...libraryEnds(c), borderRadius: 14 });
    expect(stepRoute(ends, 14)).toEqual({ path: stepPath, middle: { x: stepX, y: stepY } });
    const [curvePath, curveX, curveY] = getBezierPath({ ...libraryEnds(c), curvature: 0.34 });
    expect(curveRoute(ends, 0.34)).toEqual({ path: curvePath, middle: { x: curveX, y: curveY } });
  });

  it("draws a straight route from end to end", () => {
    const [path, x, y] = getStraightPath({ sourceX: 10, sourceY: 20, targetX: -30, targetY: 90 });
    expect(straightRoute(SOURCE, { x: -30, y: 90 })).toEqual({ path, middle: { x, y } });
  });
});
