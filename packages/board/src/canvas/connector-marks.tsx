// What a connector draws besides its path, the same on the editable canvas and on the read-only board.
import { useMemo } from "react";
import { markerGeometry } from "../connectors/markers.ts";
import { pathToText } from "../shapes/path.ts";
import type { EdgeStyle, Point } from "../scene/types.ts";

export function dashOf(style: EdgeStyle): string | undefined {
  const w = style.strokeWidth;
  if (style.strokeStyle === "dashed") return `${4 * w} ${3 * w}`;
  if (style.strokeStyle === "dotted") return `1 ${2.4 * w}`;
  return undefined;
}

/** One end's marker, turned to the direction the connector arrives or leaves in. */
export function Marker(props: { at: Point; angle: number; marker: string; width: number; colour: string }) {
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
