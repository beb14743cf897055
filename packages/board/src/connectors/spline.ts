import { pathToText, type PathCommand, type Point } from "../shapes/path.ts";

/** Bend points a connector may carry. */
export const MAX_BEND_POINTS = 24;

const SAMPLES_PER_SEGMENT = 10;
const LABEL_GAP = 16;
const LABEL_GAP_STEEP = 20;

export interface SplineSegment {
  c1: Point;
  c2: Point;
  end: Point;
}

export interface EdgeSpline {
  segments: SplineSegment[];
  /** The start point, then ten points per segment. */
  samples: Point[];
  /** Direction of travel leaving the start, in radians. */
  startAngle: number;
  /** Direction of travel arriving at the end, in radians. */
  endAngle: number;
  label: Point;
}

const sub = (a: Point, b: Point): Point => ({ x: a.x - b.x, y: a.y - b.y });
const angleOf = (v: Point): number => Math.atan2(v.y, v.x);
const isZero = (v: Point): boolean => v.x === 0 && v.y === 0;

/** A point of the cubic by repeated interpolation, exact when the control points coincide. */
function cubicAt(p0: Point, s: SplineSegment, t: number): Point {
  const lerp = (a: Point, b: Point): Point => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });
  const ab = lerp(p0, s.c1);
  const bc = lerp(s.c1, s.c2);
  const cd = lerp(s.c2, s.end);
  return lerp(lerp(ab, bc), lerp(bc, cd));
}

/** The label point at half the polyline's length, moved to the left of the direction of travel. */
function labelPoint(samples: readonly Point[]): Point {
  const first = samples[0] ?? { x: 0, y: 0 };
  const lengths: number[] = [];
  let total = 0;
  for (let i = 1; i < samples.length; i++) {
    const a = samples[i - 1] as Point;
    const b = samples[i] as Point;
    const len = Math.hypot(b.x - a.x, b.y - a.y);
    lengths.push(len);
    total += len;
  }
  if (total === 0) return { x: first.x, y: first.y - LABEL_GAP };
  const half = total / 2;
  let walked = 0;
  for (let i = 0; i < lengths.length; i++) {
    const len = lengths[i] as number;
    if (len > 0 && walked + len >= half) {
      const a = samples[i] as Point;
      const b = samples[i + 1] as Point;
      const t = (half - walked) / len;
      const dx = b.x - a.x;
      const dy = b.y - a.y;
      const gap = Math.abs(dy) > Math.abs(dx) ? LABEL_GAP_STEEP : LABEL_GAP;
      return { x: a.x + dx * t + (dy / len) * gap, y: a.y + dy * t - (dx / len) * gap };
    }
    walked += len;
  }
  return { x: first.x, y: first.y - LABEL_GAP };
}

/** A uniform Catmull-Rom spline from start through every bend point to end, as cubic segments. */
export function edgeSpline(start: Point, bendPoints: readonly Point[], end: Point): EdgeSpline {
  const points: Point[] = [start, ...bendPoints, end];
  const segments: SplineSegment[] = [];
  const samples: Point[] = [{ x: start.x, y: start.y }];
  for (let i = 0; i < points.length - 1; i++) {
    const p0 = points[i] as Point;
    const p1 = points[i + 1] as Point;
    const before = points[i - 1] ?? p0;
    const after = points[i + 2] ?? p1;
    const segment: SplineSegment = {
      c1: { x: p0.x + (p1.x - before.x) / 6, y: p0.y + (p1.y - before.y) / 6 },
      c2: { x: p1.x - (after.x - p0.x) / 6, y: p1.y - (after.y - p0.y) / 6 },
      end: { x: p1.x, y: p1.y },
    };
    segments.push(segment);
    for (let k = 1; k <= SAMPLES_PER_SEGMENT; k++) {
      samples.push(k === SAMPLES_PER_SEGMENT ? { ...segment.end } : cubicAt(p0, segment, k / SAMPLES_PER_SEGMENT));
    }
  }
  const first = segments[0] as SplineSegment;
  const last = segments[segments.length - 1] as SplineSegment;
  const leaving = sub(first.c1, start);
  const arriving = sub(end, last.c2);
  const second = samples[1] ?? end;
  const secondLast = samples[samples.length - 2] ?? start;
  return {
    segments,
    samples,
    startAngle: angleOf(isZero(leaving) ? sub(second, start) : leaving),
    endAngle: angleOf(isZero(arriving) ? sub(end, secondLast) : arriving),
    label: labelPoint(samples),
  };
}

/** SVG path text of a spline: a move to the start, then one cubic per segment. */
export function splineToText(start: Point, spline: Pick<EdgeSpline, "segments">): string {
  const commands: PathCommand[] = [{ type: "M", x: start.x, y: start.y }];
  for (const s of spline.segments) {
    commands.push({ type: "C", x1: s.c1.x, y1: s.c1.y, x2: s.c2.x, y2: s.c2.y, x: s.end.x, y: s.end.y });
  }
  return pathToText(commands);
}

/** Perpendicular offset of the label of a connector without bend points. */
export function edgeLabelOffset(sx: number, sy: number, tx: number, ty: number): Point {
  const dx = tx - sx;
  const dy = ty - sy;
  const len = Math.hypot(dx, dy);
  if (len === 0) return { x: 0, y: -LABEL_GAP };
  const c = Math.abs(dx) < Math.abs(dy) ? LABEL_GAP_STEEP : LABEL_GAP;
  return { x: (dy / len) * c, y: (-dx / len) * c };
}

function distanceToSegment(p: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const lengthSquared = dx * dx + dy * dy;
  const t = lengthSquared === 0 ? 0 : Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

export interface BendPointInsertion {
  bendPoints: Point[];
  /** Index of the new bend point, or -1 when the list was already full. */
  index: number;
}

/** Inserts the point into the polyline segment nearest to it (the first of equals). */
export function insertBendPoint(start: Point, bendPoints: readonly Point[], end: Point, point: Point): BendPointInsertion {
  if (bendPoints.length >= MAX_BEND_POINTS) return { bendPoints: [...bendPoints], index: -1 };
  const polyline: Point[] = [start, ...bendPoints, end];
  let best = 0;
  let bestDistance = Infinity;
  for (let i = 0; i < polyline.length - 1; i++) {
    const d = distanceToSegment(point, polyline[i] as Point, polyline[i + 1] as Point);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  const next = [...bendPoints];
  next.splice(best, 0, { x: point.x, y: point.y });
  return { bendPoints: next, index: best };
}
