import { BaseEdge, EdgeLabelRenderer, useReactFlow, type EdgeProps } from "@xyflow/react";
import {
  memo,
  useEffect,
  useMemo,
  useState,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
} from "react";
import { connectorGeometry } from "../connectors/routes.ts";
import { insertBendPoint } from "../connectors/spline.ts";
import type { Point } from "../scene/types.ts";
import { ConnectorEnds, connectorLabelStyle, connectorStroke } from "./connector-marks.tsx";
import { useBoardEdgeActions, useBoardLevels, useBoardSelection } from "./context.tsx";
import type { ConnectorEdge } from "./mapping.ts";

const ACCENT = "#6f5bd0";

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
  // The canvas library's sides are named as ours are.
  const geometry = connectorGeometry(
    { source, target, sourceSide: props.sourcePosition, targetSide: props.targetPosition },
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
        <BaseEdge id={props.id} path={geometry.path} interactionWidth={30} style={connectorStroke(edge.style, colour)} />
        <ConnectorEnds source={source} target={target} geometry={geometry} style={edge.style} colour={colour} />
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
            style={connectorLabelStyle(geometry.label, colour)}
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
