// What a connector draws besides its path, the same on the editable canvas and on the read-only board.
import { useMemo, type CSSProperties } from "react";
import { markerGeometry, markerOf } from "../connectors/markers.ts";
import type { ConnectorGeometry } from "../connectors/routes.ts";
import { pathToText } from "../shapes/path.ts";
import type { EdgeStyle, Point } from "../scene/types.ts";

function dashOf(style: EdgeStyle): string | undefined {
  const w = style.strokeWidth;
  if (style.strokeStyle === "dashed") return `${4 * w} ${3 * w}`;
  if (style.strokeStyle === "dotted") return `1 ${2.4 * w}`;
  return undefined;
}

/** The stroke of a connector's path. */
export function connectorStroke(style: EdgeStyle, colour: string): CSSProperties {
  return {
    stroke: colour,
    strokeWidth: style.strokeWidth,
    strokeLinecap: "round",
    strokeLinejoin: "round",
    strokeDasharray: dashOf(style),
  };
}

/** Where a connector's label box sits: centred on its label point. */
export function connectorLabelStyle(at: Point, colour: string): CSSProperties {
  return { transform: `translate(-50%, -50%) translate(${at.x}px, ${at.y}px)`, borderColor: colour, color: colour };
}

/** The markers at both ends of a connector. */
export function ConnectorEnds(props: {
  source: Point;
  target: Point;
  geometry: ConnectorGeometry;
  style: EdgeStyle;
  colour: string;
}) {
  const { source, target, geometry, style, colour } = props;
  const width = style.strokeWidth;
  return (
    <>
      <Marker at={source} angle={geometry.startAngle} marker={markerOf(style, "start")} width={width} colour={colour} />
      <Marker at={target} angle={geometry.endAngle} marker={markerOf(style, "end")} width={width} colour={colour} />
    </>
  );
}

/** One end's marker, turned to the direction the connector arrives or leaves in. */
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
