// The three routes a connector without bend points takes between its two handles: straight, a curve leaving and
// arriving square to the sides, and steps with rounded corners. Each answers its SVG path and its middle point.
// The editable canvas and the read-only board draw with these, so a connector looks the same in both.
import type { Point } from "../shapes/path.ts";
import { edgeLabelOffset, edgeSpline, splineToText } from "./spline.ts";

/** How a connector without bend points runs between its ends. */
export type EdgeCurve = "bezier" | "step" | "straight";

/** The side of an element a connector leaves or arrives at. */
export type Side = "top" | "right" | "bottom" | "left";

export interface RouteEnds {
  source: Point;
  target: Point;
  sourceSide: Side;
  targetSide: Side;
}

export interface Route {
  path: string;
  /** The route's middle, where its label sits before its offset. */
  middle: Point;
}

const DIRECTIONS: Record<Side, Point> = {
  top: { x: 0, y: -1 },
  right: { x: 1, y: 0 },
  bottom: { x: 0, y: 1 },
  left: { x: -1, y: 0 },
};

/** Half way between the two ends. */
function halfway(a: Point, b: Point): Point {
  const dx = Math.abs(b.x - a.x) / 2;
  const dy = Math.abs(b.y - a.y) / 2;
  return { x: b.x < a.x ? b.x + dx : b.x - dx, y: b.y < a.y ? b.y + dy : b.y - dy };
}

export function straightRoute(source: Point, target: Point): Route {
  return { path: `M ${source.x},${source.y}L ${target.x},${target.y}`, middle: halfway(source, target) };
}

/** How far a curve's control point stands out from its end: half the way ahead, more when the other end is behind. */
function controlReach(ahead: number, curvature: number): number {
  return ahead >= 0 ? 0.5 * ahead : curvature * 25 * Math.sqrt(-ahead);
}

function controlPoint(side: Side, from: Point, to: Point, curvature: number): Point {
  switch (side) {
    case "left":
      return { x: from.x - controlReach(from.x - to.x, curvature), y: from.y };
    case "right":
      return { x: from.x + controlReach(to.x - from.x, curvature), y: from.y };
    case "top":
      return { x: from.x, y: from.y - controlReach(from.y - to.y, curvature) };
    case "bottom":
      return { x: from.x, y: from.y + controlReach(to.y - from.y, curvature) };
  }
}

export function curveRoute(ends: RouteEnds, curvature: number): Route {
  const { source, target } = ends;
  const c1 = controlPoint(ends.sourceSide, source, target, curvature);
  const c2 = controlPoint(ends.targetSide, target, source, curvature);
  return {
    path: `M${source.x},${source.y} C${c1.x},${c1.y} ${c2.x},${c2.y} ${target.x},${target.y}`,
    // The cubic's point at t = 0.5.
    middle: {
      x: source.x * 0.125 + c1.x * 0.375 + c2.x * 0.375 + target.x * 0.125,
      y: source.y * 0.125 + c1.y * 0.375 + c2.y * 0.375 + target.y * 0.125,
    },
  };
}

/** How far a step route runs straight out of its side before its first corner. */
const STEP_GAP = 20;

type Axis = "x" | "y";

const onOneLine = (a: Point, b: Point, c: Point) =>
  (a.x === b.x && b.x === c.x && (b.y - a.y) * (c.y - b.y) >= 0) ||
  (a.y === b.y && b.y === c.y && (b.x - a.x) * (c.x - b.x) >= 0);

/** The corners of a step route, its ends included, and its middle. */
function stepCorners(ends: RouteEnds): { points: Point[]; middle: Point } {
  const { source, target, sourceSide, targetSide } = ends;
  const sourceDir = DIRECTIONS[sourceSide];
  const targetDir = DIRECTIONS[targetSide];
  const sourceOut = { x: source.x + sourceDir.x * STEP_GAP, y: source.y + sourceDir.y * STEP_GAP };
  const targetOut = { x: target.x + targetDir.x * STEP_GAP, y: target.y + targetDir.y * STEP_GAP };
  const horizontalSide = sourceSide === "left" || sourceSide === "right";
  const axis: Axis = horizontalSide ? "x" : "y";
  const other: Axis = horizontalSide ? "y" : "x";
  const heading = horizontalSide ? (sourceOut.x < targetOut.x ? 1 : -1) : sourceOut.y < targetOut.y ? 1 : -1;
  const sourceShift = { x: 0, y: 0 };
  const targetShift = { x: 0, y: 0 };
  let corners: Point[];
  let middle: Point;

  if (sourceDir[axis] * targetDir[axis] === -1) {
    // Facing sides: one corner pair half way between the gapped ends.
    const along = (key: Axis) => sourceOut[key] + (targetOut[key] - sourceOut[key]) * 0.5;
    const between = (key: Axis) => (sourceOut[key] + targetOut[key]) / 2;
    const centre = axis === "x" ? { x: along("x"), y: between("y") } : { x: between("x"), y: along("y") };
    const acrossX = [
      { x: centre.x, y: sourceOut.y },
      { x: centre.x, y: targetOut.y },
    ];
    const acrossY = [
      { x: sourceOut.x, y: centre.y },
      { x: targetOut.x, y: centre.y },
    ];
    corners = (sourceDir[axis] === heading) === (axis === "x") ? acrossX : acrossY;
    middle = centre;
  } else {
    const sourceThenTarget = [{ x: sourceOut.x, y: targetOut.y }];
    const targetThenSource = [{ x: targetOut.x, y: sourceOut.y }];
    if (axis === "x") corners = sourceDir.x === heading ? targetThenSource : sourceThenTarget;
    else corners = sourceDir.y === heading ? sourceThenTarget : targetThenSource;

    if (sourceSide === targetSide) {
      // Both ends on the same side and close along it: the nearer gap shrinks so the route does not fold back.
      const apart = Math.abs(source[axis] - target[axis]);
      if (apart <= STEP_GAP) {
        const shift = Math.min(STEP_GAP - 1, STEP_GAP - apart);
        if (sourceDir[axis] === heading) sourceShift[axis] = (sourceOut[axis] > source[axis] ? -1 : 1) * shift;
        else targetShift[axis] = (targetOut[axis] > target[axis] ? -1 : 1) * shift;
      }
    } else {
      const sameWay = sourceDir[axis] === targetDir[other];
      const sourceAfter = sourceOut[other] > targetOut[other];
      const sourceBefore = sourceOut[other] < targetOut[other];
      const flip =
        (sourceDir[axis] === 1 && ((!sameWay && sourceAfter) || (sameWay && sourceBefore))) ||
        (sourceDir[axis] !== 1 && ((!sameWay && sourceBefore) || (sameWay && sourceAfter)));
      if (flip) corners = axis === "x" ? sourceThenTarget : targetThenSource;
    }

    const corner = corners[0]!;
    const from = { x: sourceOut.x + sourceShift.x, y: sourceOut.y + sourceShift.y };
    const to = { x: targetOut.x + targetShift.x, y: targetOut.y + targetShift.y };
    const spanX = Math.max(Math.abs(from.x - corner.x), Math.abs(to.x - corner.x));
    const spanY = Math.max(Math.abs(from.y - corner.y), Math.abs(to.y - corner.y));
    middle = spanX >= spanY ? { x: (from.x + to.x) / 2, y: corner.y } : { x: corner.x, y: (from.y + to.y) / 2 };
  }

  const points: Point[] = [];
  const sourceGap = { x: sourceOut.x + sourceShift.x, y: sourceOut.y + sourceShift.y };
  const targetGap = { x: targetOut.x + targetShift.x, y: targetOut.y + targetShift.y };
  for (const point of [source, sourceGap, ...corners, targetGap, target]) {
    const [a, b] = points.slice(-2);
    // A point on the way between the last two only lengthens their segment.
    if (a && b && onOneLine(a, b, point)) points.pop();
    points.push(point);
  }
  return { points, middle };
}

/** The corner at `b` between the segments from `a` and to `c`, rounded by at most `radius`. */
function corner(a: Point, b: Point, c: Point, radius: number): string {
  const size = Math.min(Math.hypot(b.x - a.x, b.y - a.y) / 2, Math.hypot(c.x - b.x, c.y - b.y) / 2, radius);
  const { x, y } = b;
  if ((a.x === x && x === c.x) || (a.y === y && y === c.y)) return `L${x} ${y}`;
  if (a.y === y) {
    const dx = a.x < c.x ? -1 : 1;
    const dy = a.y < c.y ? 1 : -1;
    return `L ${x + size * dx},${y}Q ${x},${y} ${x},${y + size * dy}`;
  }
  const dx = a.x < c.x ? 1 : -1;
  const dy = a.y < c.y ? -1 : 1;
  return `L ${x},${y + size * dy}Q ${x},${y} ${x + size * dx},${y}`;
}

export function stepRoute(ends: RouteEnds, radius: number): Route {
  const { points, middle } = stepCorners(ends);
  const first = points[0]!;
  const last = points[points.length - 1]!;
  let path = `M${first.x} ${first.y}`;
  for (let i = 1; i < points.length - 1; i++) path += corner(points[i - 1]!, points[i]!, points[i + 1]!, radius);
  path += `L${last.x} ${last.y}`;
  return { path, middle };
}

export interface ConnectorGeometry {
  path: string;
  label: Point;
  /** Rotation of each end's marker frame, in radians. */
  startAngle: number;
  endAngle: number;
}

/** A connector's path, label point and end directions: through its bend points, or by its curve; straight when far. */
export function connectorGeometry(
  ends: RouteEnds,
  style: { curve: EdgeCurve },
  bendPoints: readonly Point[],
  far: boolean,
): ConnectorGeometry {
  const { source, target } = ends;
  if (bendPoints.length > 0) {
    const spline = edgeSpline(source, bendPoints, target);
    return {
      path: splineToText(source, spline),
      label: spline.label,
      startAngle: spline.startAngle + Math.PI,
      endAngle: spline.endAngle,
    };
  }
  const offset = edgeLabelOffset(source.x, source.y, target.x, target.y);
  if (far || style.curve === "straight") {
    const route = straightRoute(source, target);
    const angle = Math.atan2(target.y - source.y, target.x - source.x);
    return {
      path: route.path,
      label: { x: route.middle.x + offset.x, y: route.middle.y + offset.y },
      startAngle: angle + Math.PI,
      endAngle: angle,
    };
  }
  const route = style.curve === "bezier" ? curveRoute(ends, 0.34) : stepRoute(ends, 14);
  const leaving = DIRECTIONS[ends.sourceSide];
  const arriving = DIRECTIONS[ends.targetSide];
  return {
    path: route.path,
    label: { x: route.middle.x + offset.x, y: route.middle.y + offset.y },
    startAngle: Math.atan2(leaving.y, leaving.x) + Math.PI,
    endAngle: Math.atan2(-arriving.y, -arriving.x),
  };
}
