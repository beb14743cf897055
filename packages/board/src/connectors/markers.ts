import { ellipsePath, polygonPath, polylinePath, type PathCommand } from "../shapes/path.ts";

const MARKERS = [
  ["none", "Nenhuma"],
  ["arrow", "Seta"],
  ["open-arrow", "Seta aberta"],
  ["triangle", "Triângulo"],
  ["diamond", "Diamante"],
  ["filled-diamond", "Diamante cheio"],
  ["circle", "Círculo"],
  ["dot", "Ponto"],
  ["bar", "Barra"],
] as const;

export type MarkerId = (typeof MARKERS)[number][0];

/** The end markers in catalogue order, with their pt-BR names. */
export const EDGE_MARKERS: readonly { id: MarkerId; name: string }[] = MARKERS.map(([id, name]) => ({ id, name }));

const markerIds = new Set<string>(MARKERS.map(([id]) => id));

export function isMarkerId(value: unknown): value is MarkerId {
  return typeof value === "string" && markerIds.has(value);
}

/** What decides the markers of a connector's two ends. */
export interface EdgeEndStyle {
  startMarker: boolean;
  endMarker: boolean;
  startMarkerType?: MarkerId;
  endMarkerType?: MarkerId;
}

export type EdgeEnd = "start" | "end";

/** The marker drawn at one end: "none" when that end is off, else its type, else "arrow". */
export function markerOf(style: EdgeEndStyle, end: EdgeEnd): MarkerId {
  const on = end === "start" ? style.startMarker : style.endMarker;
  if (!on) return "none";
  return (end === "start" ? style.startMarkerType : style.endMarkerType) ?? "arrow";
}

/** "stroke": the connector colour; "background": the canvas colour, so hollow markers hide the line. */
export type MarkerFill = "stroke" | "background" | "none";

export interface MarkerPath {
  commands: PathCommand[];
  fill: MarkerFill;
  stroke: boolean;
  /** Outline width (round caps and joins). */
  strokeWidth: number;
}

/** Marker length for a connector of the given width. */
export function markerSize(strokeWidth: number): number {
  return Math.max(10, 5 * strokeWidth);
}

/**
 * The marker's paths in its own frame: origin at the connector's end, the connector arriving along
 * the negative x axis. The painter rotates the frame by the end's angle.
 */
export function markerGeometry(marker: string, strokeWidth: number): MarkerPath[] {
  const n = markerSize(strokeWidth);
  const width = Math.max(1, strokeWidth);
  const path = (commands: PathCommand[], fill: MarkerFill, stroke: boolean): MarkerPath[] => [
    { commands, fill, stroke, strokeWidth: width },
  ];
  const diamond = (): PathCommand[] =>
    polygonPath([
      [0, 0],
      [-0.6 * n, -0.46 * n],
      [-1.2 * n, 0],
      [-0.6 * n, 0.46 * n],
    ]);
  switch (marker) {
    case "arrow":
      return path(
        polygonPath([
          [0, 0],
          [-n, -0.48 * n],
          [-0.72 * n, 0],
          [-n, 0.48 * n],
        ]),
        "stroke",
        false,
      );
    case "open-arrow":
      return path(
        polylinePath([
          [-n, -0.48 * n],
          [0, 0],
          [-n, 0.48 * n],
        ]),
        "none",
        true,
      );
    case "triangle":
      return path(
        polygonPath([
          [0, 0],
          [-n, -0.56 * n],
          [-n, 0.56 * n],
        ]),
        "background",
        true,
      );
    case "diamond":
      return path(diamond(), "background", true);
    case "filled-diamond":
      return path(diamond(), "stroke", true);
    case "circle":
      return path(ellipsePath(-0.45 * n, 0, 0.34 * n, 0.34 * n), "background", true);
    case "dot":
      return path(ellipsePath(-0.36 * n, 0, 0.22 * n, 0.22 * n), "stroke", false);
    case "bar":
      return path(
        polylinePath([
          [-0.2 * n, -0.6 * n],
          [-0.2 * n, 0.6 * n],
        ]),
        "none",
        true,
      );
    default:
      return [];
  }
}
