// Where a connector runs in a picture: its anchors on the two elements' boxes, its path by curve or bend
// points, the angles of its markers, its dash and its label point.
import { edgeLabelOffset, edgeSpline } from "../connectors/spline.ts";
import { elementCenter } from "../scene/geometry.ts";
import type { PathCommand } from "../shapes/path.ts";
import type { BoardEdge, BoardElement, Point, StrokeStyle } from "../scene/types.ts";

export interface EdgeGeometry {
  start: Point;
  end: Point;
  commands: PathCommand[];
  /** The points the path passes near: anchors, control points, bend samples or corners. */
  reach: Point[];
  startAngle: number;
  endAngle: number;
  label: Point;
}

const HANDLE_DIRECTIONS: Readonly<Record<string, Point>> = {
  top: { x: 0, y: -1 },
  bottom: { x: 0, y: 1 },
  left: { x: -1, y: 0 },
  right: { x: 1, y: 0 },
};

/** Where the line from the box's centre towards `towards` leaves the box; the centre when the two coincide. */
export function boxAnchor(element: BoardElement, towards: Point): Point {
  const centre = elementCenter(element);
  const dx = towards.x - centre.x;
  const dy = towards.y - centre.y;
  if (dx === 0 && dy === 0) return centre;
  const t = Math.min(
    dx === 0 ? Infinity : element.width / 2 / Math.abs(dx),
    dy === 0 ? Infinity : element.height / 2 / Math.abs(dy),
  );
  return { x: centre.x + dx * t, y: centre.y + dy * t };
}

/**
 * Where an edge leaves its element: the middle of the side its handle names, as the canvas draws it; without
 * a handle, where the line towards the other element's centre leaves the box.
 */
function endAnchor(element: BoardElement, handle: string | null, other: BoardElement): Point {
  const { x, y, width, height } = element;
  switch (handle) {
    case "top":
      return { x: x + width / 2, y };
    case "bottom":
      return { x: x + width / 2, y: y + height };
    case "left":
      return { x, y: y + height / 2 };
    case "right":
      return { x: x + width, y: y + height / 2 };
    default:
      return boxAnchor(element, elementCenter(other));
  }
}

function unit(from: Point, to: Point): Point {
  const length = Math.hypot(to.x - from.x, to.y - from.y);
  return length === 0 ? { x: 0, y: 0 } : { x: (to.x - from.x) / length, y: (to.y - from.y) / length };
}

const handleDirection = (handle: string | null, from: Point, to: Point): Point =>
  (handle !== null ? HANDLE_DIRECTIONS[handle] : undefined) ?? unit(from, to);

const angle = (from: Point, to: Point): number => Math.atan2(to.y - from.y, to.x - from.x);

/** The path, angles and label point of an edge between its two elements. */
export function edgeGeometry(edge: BoardEdge, source: BoardElement, target: BoardElement): EdgeGeometry {
  const start = endAnchor(source, edge.sourceHandle, target);
  const end = endAnchor(target, edge.targetHandle, source);
  const move: PathCommand = { type: "M", x: start.x, y: start.y };
  if (edge.bendPoints && edge.bendPoints.length > 0) {
    const spline = edgeSpline(start, edge.bendPoints, end);
    return {
      start,
      end,
      commands: [
        move,
        ...spline.segments.map((s): PathCommand => ({
          type: "C",
          x1: s.c1.x,
          y1: s.c1.y,
          x2: s.c2.x,
          y2: s.c2.y,
          x: s.end.x,
          y: s.end.y,
        })),
      ],
      reach: spline.samples,
      startAngle: spline.startAngle,
      endAngle: spline.endAngle,
      label: spline.label,
    };
  }
  const offset = edgeLabelOffset(start.x, start.y, end.x, end.y);
  const label = { x: (start.x + end.x) / 2 + offset.x, y: (start.y + end.y) / 2 + offset.y };
  const curve = edge.style.curve;
  if (curve === "straight") {
    return {
      start,
      end,
      commands: [move, { type: "L", x: end.x, y: end.y }],
      reach: [start, end],
      startAngle: angle(start, end),
      endAngle: angle(start, end),
      label,
    };
  }
  const from = handleDirection(edge.sourceHandle, start, end);
  const to = handleDirection(edge.targetHandle, end, start);
  if (curve === "step") {
    const horizontal = Math.abs(from.x) > Math.abs(from.y) || Math.abs(to.x) > Math.abs(to.y);
    const mid = horizontal ? (start.x + end.x) / 2 : (start.y + end.y) / 2;
    const first = horizontal ? { x: mid, y: start.y } : { x: start.x, y: mid };
    const second = horizontal ? { x: mid, y: end.y } : { x: end.x, y: mid };
    const corners = [start, first, second, end];
    // A corner that coincides with its end gives no direction; the segment before it does.
    const leaving = corners.find((point) => point.x !== start.x || point.y !== start.y) ?? end;
    const arriving = [...corners].reverse().find((point) => point.x !== end.x || point.y !== end.y) ?? start;
    return {
      start,
      end,
      commands: [move, ...corners.slice(1).map((p): PathCommand => ({ type: "L", x: p.x, y: p.y }))],
      reach: corners,
      startAngle: angle(start, leaving),
      endAngle: angle(arriving, end),
      label,
    };
  }
  const reachOut = Math.max(48, 0.45 * Math.hypot(end.x - start.x, end.y - start.y));
  const c1 = { x: start.x + from.x * reachOut, y: start.y + from.y * reachOut };
  const c2 = { x: end.x + to.x * reachOut, y: end.y + to.y * reachOut };
  return {
    start,
    end,
    commands: [move, { type: "C", x1: c1.x, y1: c1.y, x2: c2.x, y2: c2.y, x: end.x, y: end.y }],
    reach: [start, c1, c2, end],
    startAngle: angle(start, c1.x === start.x && c1.y === start.y ? end : c1),
    endAngle: angle(c2.x === end.x && c2.y === end.y ? start : c2, end),
    label,
  };
}

/** The dash of a stroke style at width w: dashed 4w 3w, dotted 1 2.4w, solid none. */
export function dashPattern(style: StrokeStyle, width: number): number[] | null {
  if (style === "dashed") return [4 * width, 3 * width];
  if (style === "dotted") return [1, 2.4 * width];
  return null;
}
