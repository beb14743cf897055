/** One command of a vector path; coordinates are absolute. */
export type PathCommand =
  | { type: "M"; x: number; y: number }
  | { type: "L"; x: number; y: number }
  | { type: "Q"; x1: number; y1: number; x: number; y: number }
  | { type: "C"; x1: number; y1: number; x2: number; y2: number; x: number; y: number }
  | { type: "Z" };

export interface Point {
  x: number;
  y: number;
}

/** Control-point distance that makes four cubic arcs approximate an ellipse. */
export const ELLIPSE_KAPPA = 0.5522847498307936;

/** At most two decimals, no trailing zeros, never "-0"; a value that is not finite is written 0. */
export function formatPathNumber(value: number): string {
  const rounded = Math.round(value * 100) / 100;
  return String(rounded === 0 || !Number.isFinite(rounded) ? 0 : rounded);
}

export function pathToText(commands: readonly PathCommand[]): string {
  const f = formatPathNumber;
  return commands
    .map((c) => {
      switch (c.type) {
        case "M":
        case "L":
          return `${c.type} ${f(c.x)} ${f(c.y)}`;
        case "Q":
          return `Q ${f(c.x1)} ${f(c.y1)} ${f(c.x)} ${f(c.y)}`;
        case "C":
          return `C ${f(c.x1)} ${f(c.y1)} ${f(c.x2)} ${f(c.y2)} ${f(c.x)} ${f(c.y)}`;
        case "Z":
          return "Z";
      }
    })
    .join(" ");
}

/** A rounded rectangle, clockwise from (x + r, y); a radius of 0.5 or less draws sharp corners. */
export function roundedRectPath(x: number, y: number, w: number, h: number, radius: number): PathCommand[] {
  const r = Math.min(Math.max(radius, 0), Math.min(w, h) / 2);
  const right = x + w;
  const bottom = y + h;
  if (!(r > 0.5)) {
    return [
      { type: "M", x, y },
      { type: "L", x: right, y },
      { type: "L", x: right, y: bottom },
      { type: "L", x, y: bottom },
      { type: "Z" },
    ];
  }
  return [
    { type: "M", x: x + r, y },
    { type: "L", x: right - r, y },
    { type: "Q", x1: right, y1: y, x: right, y: y + r },
    { type: "L", x: right, y: bottom - r },
    { type: "Q", x1: right, y1: bottom, x: right - r, y: bottom },
    { type: "L", x: x + r, y: bottom },
    { type: "Q", x1: x, y1: bottom, x, y: bottom - r },
    { type: "L", x, y: y + r },
    { type: "Q", x1: x, y1: y, x: x + r, y },
    { type: "Z" },
  ];
}

/** Four cubic quarter arcs from the leftmost point through top, right and bottom. */
export function ellipsePath(cx: number, cy: number, rx: number, ry: number): PathCommand[] {
  const kx = ELLIPSE_KAPPA * rx;
  const ky = ELLIPSE_KAPPA * ry;
  return [
    { type: "M", x: cx - rx, y: cy },
    { type: "C", x1: cx - rx, y1: cy - ky, x2: cx - kx, y2: cy - ry, x: cx, y: cy - ry },
    { type: "C", x1: cx + kx, y1: cy - ry, x2: cx + rx, y2: cy - ky, x: cx + rx, y: cy },
    { type: "C", x1: cx + rx, y1: cy + ky, x2: cx + kx, y2: cy + ry, x: cx, y: cy + ry },
    { type: "C", x1: cx - kx, y1: cy + ry, x2: cx - rx, y2: cy + ky, x: cx - rx, y: cy },
    { type: "Z" },
  ];
}

export function polygonPath(points: readonly (readonly [number, number])[]): PathCommand[] {
  const commands: PathCommand[] = points.map(([x, y], i) => ({ type: i === 0 ? "M" : "L", x, y }));
  commands.push({ type: "Z" });
  return commands;
}

/** An open polyline (no close command). */
export function polylinePath(points: readonly (readonly [number, number])[]): PathCommand[] {
  return points.map(([x, y], i) => ({ type: i === 0 ? "M" : "L", x, y }));
}
