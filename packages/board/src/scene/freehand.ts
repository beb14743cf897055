import { getStroke } from "perfect-freehand";
import type { PenPoint } from "./types.ts";
import { pathToText, type PathCommand } from "../shapes/path.ts";

/** The filled outline of a freehand stroke as one closed path, moved by (dx, dy); no points give none. */
export function freehandOutline(
  points: readonly (readonly [number, number, number?])[],
  strokeWidth: number,
  dx = 0,
  dy = 0,
): PathCommand[] {
  if (points.length === 0) return [];
  const outline = getStroke(
    points.map((p) => [p[0], p[1], p[2] ?? 0.5]),
    {
      size: Math.max(1, 2 * strokeWidth),
      thinning: 0.45,
      smoothing: 0.55,
      streamline: 0.45,
      simulatePressure: false,
      last: true,
    },
  );
  const [first] = outline;
  if (!first) return [];
  const commands: PathCommand[] = [{ type: "M", x: (first[0] ?? 0) + dx, y: (first[1] ?? 0) + dy }];
  for (let i = 0; i < outline.length; i++) {
    const a = outline[i] as number[];
    const b = outline[(i + 1) % outline.length] as number[];
    const ax = a[0] ?? 0;
    const ay = a[1] ?? 0;
    commands.push({ type: "Q", x1: ax + dx, y1: ay + dy, x: (ax + (b[0] ?? 0)) / 2 + dx, y: (ay + (b[1] ?? 0)) / 2 + dy });
  }
  commands.push({ type: "Z" });
  return commands;
}

/** The filled outline of a freehand stroke as SVG path text; no points give an empty path. */
export function freehandPath(points: readonly (readonly [number, number, number?])[], strokeWidth: number): string {
  return pathToText(freehandOutline(points, strokeWidth));
}

/** Stroke points in board units, moved into a box of their own with the margin around them. */
export function normalizePenPoints(
  points: readonly PenPoint[],
  margin: number,
): { x: number; y: number; width: number; height: number; points: PenPoint[] } {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const [x, y] of points) {
    minX = Math.min(minX, x);
    minY = Math.min(minY, y);
    maxX = Math.max(maxX, x);
    maxY = Math.max(maxY, y);
  }
  const x = minX - margin;
  const y = minY - margin;
  return {
    x,
    y,
    width: Math.max(1, maxX - minX + 2 * margin),
    height: Math.max(1, maxY - minY + 2 * margin),
    points: points.map(([px, py, pressure]): PenPoint => [px - x, py - y, pressure]),
  };
}
