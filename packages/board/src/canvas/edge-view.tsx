import {
  BaseEdge,
  EdgeLabelRenderer,
  Position,
  getBezierPath,
  getSmoothStepPath,
  getStraightPath,
  useReactFlow,
  type EdgeProps,
} from "@xyflow/react";
import {
  memo,
  useEffect,
  useMemo,
  useState,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
} from "react";
import { markerGeometry, markerOf } from "../connectors/markers.ts";
import { edgeLabelOffset, edgeSpline, insertBendPoint, splineToText } from "../connectors/spline.ts";
import { pathToText } from "../shapes/path.ts";
import type { EdgeStyle, Point } from "../scene/types.ts";
import { useBoardEdgeActions, useBoardLevels, useBoardSelection } from "./context.tsx";
import type { ConnectorEdge } from "./mapping.ts";

const ACCENT = "#6f5bd0";

const NORMALS: Record<Position, Point> = {
  [Position.Top]: { x: 0, y: -1 },
  [Position.Right]: { x: 1, y: 0 },
  [Position.Bottom]: { x: 0, y: 1 },
  [Position.Left]: { x: -1, y: 0 },
};

interface EdgeGeometry {
  path: string;
  label: Point;
  /** Rotation of each end's marker frame, in radians. */
  startAngle: number;
  endAngle: number;
}

/** The connector's path, label point and end directions. */
export function connectorGeometry(
  source: Point,
  target: Point,
  sourcePosition: Position,
  targetPosition: Position,
  style: EdgeStyle,
  bendPoints: readonly Point[],
  far: boolean,
): EdgeGeometry {
  if (bendPoints.length > 0) {
    const spline = edgeSpline(source, bendPoints, target);
    return {
      path: splineToText(source, spline),
      label: spline.label,
      startAngle: spline.startAngle + Math.PI,
      endAngle: spline.endAngle,
    };
  }
  const ends = {
    sourceX: source.x,
    sourceY: source.y,
    targetX: target.x,
    targetY: target.y,
    sourcePosition,
    targetPosition,
  };
  const offset = edgeLabelOffset(source.x, source.y, target.x, target.y);
  if (far || style.curve === "straight") {
    const [path, x, y] = getStraightPath(ends);
    const angle = Math.atan2(target.y - source.y, target.x - source.x);
    return { path, label: { x: x + offset.x, y: y + offset.y }, startAngle: angle + Math.PI, endAngle: angle };
  }
  const [path, x, y] =
    style.curve === "bezier" ? getBezierPath({ ...ends, curvature: 0.34 }) : getSmoothStepPath({ ...ends, borderRadius: 14 });
  const leaving = NORMALS[sourcePosition];
  const arriving = NORMALS[targetPosition];
  return {
    path,
    label: { x: x + offset.x, y: y + offset.y },
    startAngle: Math.atan2(leaving.y, leaving.x) + Math.PI,
    endAngle: Math.atan2(-arriving.y, -arriving.x),
  };
}

function dashOf(style: EdgeStyle): string | undefined {
  const w = style.strokeWidth;
  if (style.strokeStyle === "dashed") return `${4 * w} ${3 * w}`;
  if (style.strokeStyle === "dotted") return `1 ${2.4 * w}`;
  return undefined;
}

function Marker(props: { at: Point; angle: number; marker: string; width: number; colour: string }) {
  const paths = useMemo(() => markerGeometry(props.marker, props.width), [props.marker, props.width]);
  if (paths.length === 0) return null;
  const degrees = (props.angle * 180) / Math.PI;
  return (
    <g transform={`translate(${props.at.x} ${props.at.y}) rotate(${degrees})`} className="vb-marker">
      {paths.map((path, i) => (
        <path
          key={i}
          d={pathToText(path.commands)}
          fill={path.fill === "stroke" ? props.colour : path.fill === "background" ? "var(--vb-canvas)" : "none"}
          stroke={path.stroke ? props.colour : "none"}
          strokeWidth={path.strokeWidth}
          strokeLinecap="round"
          strokeLinejoin="round"
        />
      ))}
    </g>
  );
}

/** One connector: its path, halo, markers, end circles, bend points and label. */
export const ConnectorView = memo(function ConnectorView(props: EdgeProps<ConnectorEdge>) {
  const data = props.data;
  const levels = useBoardLevels();
  const actions = useBoardEdgeActions();
  const select = useBoardSelection();
  const flow = useReactFlow();
  const [active, setActive] = useState<number | null>(null);
  const edge = data?.edge;
  const bends = useMemo(() => edge?.bendPoints ?? [], [edge]);
  const selected = props.selected === true;
  const editingPoints = selected && data?.bendable === true;

  // Delete or Backspace removes the active bend point before the board's own delete sees the key.
  useEffect(() => {
    if (!editingPoints || active === null || !edge) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Delete" && event.key !== "Backspace") return;
      const target = event.target as HTMLElement | null;
      if (target?.closest("input, textarea, select, button, a, [contenteditable='true']")) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      actions.beginPointDrag();
      actions.updatePoints(
        edge.id,
        bends.filter((_, i) => i !== active),
      );
      actions.endPointDrag();
      setActive(null);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [editingPoints, active, edge, bends, actions]);

  if (!data || !edge) return null;
  const source = { x: props.sourceX, y: props.sourceY };
  const target = { x: props.targetX, y: props.targetY };
  const geometry = connectorGeometry(
    source,
    target,
    props.sourcePosition,
    props.targetPosition,
    edge.style,
    bends,
    levels.zoom === "far",
  );
  const width = edge.style.strokeWidth;
  const colour = data.colour;

  /** One gesture, one undo step: `begun` when the gesture already opened it by adding the point. */
  const dragPoint = (index: number, start: ReactPointerEvent<SVGCircleElement>, list: readonly Point[], begun = false) => {
    start.stopPropagation();
    start.preventDefault();
    const element = start.currentTarget;
    element.setPointerCapture(start.pointerId);
    setActive(index);
    if (!begun) actions.beginPointDrag();
    let points = [...list];
    const onMove = (event: PointerEvent) => {
      const at = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
      points = points.map((p, i) => (i === index ? { x: at.x, y: at.y } : p));
      actions.updatePoints(edge.id, points);
    };
    const onEnd = () => {
      element.removeEventListener("pointermove", onMove);
      element.removeEventListener("pointerup", onEnd);
      element.removeEventListener("pointercancel", onEnd);
      actions.endPointDrag();
    };
    element.addEventListener("pointermove", onMove);
    element.addEventListener("pointerup", onEnd);
    element.addEventListener("pointercancel", onEnd);
  };

  const addPoint = (event: ReactPointerEvent<SVGCircleElement>) => {
    const at = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
    const list = [...bends, { x: at.x, y: at.y }];
    actions.beginPointDrag();
    actions.updatePoints(edge.id, list);
    dragPoint(list.length - 1, event, list, true);
  };

  const onDoubleClick = (event: ReactMouseEvent) => {
    if (!editingPoints) return;
    event.stopPropagation();
    const at = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
    const inserted = insertBendPoint(source, bends, target, at);
    if (inserted.index < 0) return;
    actions.beginPointDrag();
    actions.updatePoints(edge.id, inserted.bendPoints);
    actions.endPointDrag();
    setActive(inserted.index);
  };

  const showLabel = edge.label !== "" && (levels.text !== "far" || selected);
  return (
    <>
      <g
        className={`vb-edge${selected ? " vb-edge-selected" : ""}`}
        onDoubleClick={onDoubleClick}
        onPointerDown={() => setActive(null)}
      >
        {selected ? (
          <path d={geometry.path} fill="none" stroke={ACCENT} strokeWidth={width + 7} opacity={0.2} strokeLinecap="round" />
        ) : null}
        <BaseEdge
          id={props.id}
          path={geometry.path}
          interactionWidth={30}
          style={{
            stroke: colour,
            strokeWidth: width,
            strokeLinecap: "round",
            strokeLinejoin: "round",
            strokeDasharray: dashOf(edge.style),
          }}
        />
        <Marker at={source} angle={geometry.startAngle} marker={markerOf(edge.style, "start")} width={width} colour={colour} />
        <Marker at={target} angle={geometry.endAngle} marker={markerOf(edge.style, "end")} width={width} colour={colour} />
        {data.reconnectable ? (
          <>
            <circle className="vb-edge-end" cx={source.x} cy={source.y} r={5} />
            <circle className="vb-edge-end" cx={target.x} cy={target.y} r={5} />
          </>
        ) : null}
        {editingPoints
          ? bends.map((point, i) => (
              <circle
                key={i}
                className={`vb-bend nodrag nopan${active === i ? " vb-bend-active" : ""}`}
                cx={point.x}
                cy={point.y}
                r={active === i ? 6 : 5}
                onPointerDown={(event) => dragPoint(i, event, bends)}
                onDoubleClick={(event) => {
                  event.stopPropagation();
                  actions.beginPointDrag();
                  actions.updatePoints(
                    edge.id,
                    bends.filter((_, j) => j !== i),
                  );
                  actions.endPointDrag();
                  setActive(null);
                }}
              />
            ))
          : null}
        {editingPoints && bends.length === 0 ? (
          <circle
            className="vb-bend vb-bend-add nodrag nopan"
            cx={geometry.label.x}
            cy={geometry.label.y}
            r={5}
            onPointerDown={addPoint}
          />
        ) : null}
      </g>
      {showLabel ? (
        <EdgeLabelRenderer>
          <div
            className="vb-edge-label nodrag nopan"
            title={edge.label}
            style={{
              transform: `translate(-50%, -50%) translate(${geometry.label.x}px, ${geometry.label.y}px)`,
              borderColor: colour,
              color: colour,
            }}
            onPointerDown={(event) => {
              event.stopPropagation();
              select([edge.id]);
            }}
          >
            {edge.label}
          </div>
        </EdgeLabelRenderer>
      ) : null}
    </>
  );
});
