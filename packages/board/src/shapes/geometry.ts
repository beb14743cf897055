import { isShapeId, type ShapeId } from "./catalogue.ts";
import { ellipsePath, polygonPath, polylinePath, roundedRectPath, type PathCommand } from "./path.ts";

/** "style": the element's fill; "stroke": the element's stroke colour (solid marks); "none": unfilled. */
export type ShapeFill = "style" | "stroke" | "none";

export interface ShapePath {
  commands: PathCommand[];
  fill: ShapeFill;
  /** Outlined with the element's stroke colour and width. */
  stroke: boolean;
  /** An inner divider: dashed "5 4" on a solid stroke style, else in the element's own dash. */
  dash?: true;
}

export type ShapeLabelAlign = "center" | "top-left" | "top-center" | "bottom-center";

export interface ShapeLabel {
  align: ShapeLabelAlign;
  padding: number;
  paddingTop?: number;
  /** The label sits in a band under the shape instead of inside it. */
  placement?: "below";
  underline?: true;
}

export interface ShapeGeometry {
  paths: ShapePath[];
  label: ShapeLabel;
}

interface Box {
  L: number;
  T: number;
  R: number;
  B: number;
  w: number;
  h: number;
  cx: number;
  cy: number;
}

type Pt = readonly [number, number];

const filled = (commands: PathCommand[]): ShapePath => ({ commands, fill: "style", stroke: true });
const divider = (commands: PathCommand[]): ShapePath => ({ commands, fill: "none", stroke: true, dash: true });
const outline = (commands: PathCommand[]): ShapePath => ({ commands, fill: "none", stroke: true });
const solid = (commands: PathCommand[]): ShapePath => ({ commands, fill: "stroke", stroke: false });
const line = (a: Pt, b: Pt): PathCommand[] => polylinePath([a, b]);
const circle = (cx: number, cy: number, r: number): PathCommand[] => ellipsePath(cx, cy, r, r);

const centred = (padding = 12): ShapeLabel => ({ align: "center", padding });
const below = (padding: number): ShapeLabel => ({ align: "center", padding, placement: "below" });
const geometry = (paths: ShapePath[], label: ShapeLabel = centred()): ShapeGeometry => ({ paths, label });

function cylinder(b: Box, cap: number): ShapePath[] {
  const { L, T, R, B } = b;
  const e = cap;
  return [
    filled([
      { type: "M", x: L, y: T + e },
      { type: "C", x1: L, y1: T, x2: R, y2: T, x: R, y: T + e },
      { type: "L", x: R, y: B - e },
      { type: "C", x1: R, y1: B, x2: L, y2: B, x: L, y: B - e },
      { type: "Z" },
    ]),
    divider([
      { type: "M", x: L, y: T + e },
      { type: "C", x1: L, y1: T + 2 * e, x2: R, y2: T + 2 * e, x: R, y: T + e },
    ]),
  ];
}

function decisionPolygon(b: Box): PathCommand[] {
  return polygonPath([
    [b.cx, b.T],
    [b.R, b.cy],
    [b.cx, b.B],
    [b.L, b.cy],
  ]);
}

const BUILDERS: Record<ShapeId, (b: Box) => ShapeGeometry> = {
  process: (b) => geometry([filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(10, b.h / 3)))]),
  "alt-process": (b) => geometry([filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(b.h / 2, 18)))]),
  terminator: (b) => geometry([filled(roundedRectPath(b.L, b.T, b.w, b.h, b.h / 2))]),
  decision: (b) => geometry([filled(decisionPolygon(b))], centred(18)),
  data: (b) => {
    const e = Math.min(0.18 * b.w, 26);
    return geometry([
      filled(
        polygonPath([
          [b.L + e, b.T],
          [b.R, b.T],
          [b.R - e, b.B],
          [b.L, b.B],
        ]),
      ),
    ]);
  },
  document: (b) => {
    const { L, T, R, B, w } = b;
    const e = Math.min(0.12 * b.h, 14);
    return geometry(
      [
        filled([
          { type: "M", x: L, y: T },
          { type: "L", x: R, y: T },
          { type: "L", x: R, y: B - e },
          { type: "C", x1: L + 0.76 * w, y1: B - 0.1 * e, x2: L + 0.64 * w, y2: B - 2.1 * e, x: L + 0.5 * w, y: B - e },
          { type: "C", x1: L + 0.36 * w, y1: B - 0.1 * e, x2: L + 0.24 * w, y2: B - 2.1 * e, x: L, y: B - e },
          { type: "Z" },
        ]),
      ],
      centred(14),
    );
  },
  database: (b) => {
    const cap = Math.min(0.16 * b.h, 18);
    return geometry(cylinder(b, cap), { align: "center", padding: 16, paddingTop: cap + 10 });
  },
  "internal-storage": (b) => {
    const y = b.T + Math.min(0.24 * b.h, 20);
    const x = b.L + Math.min(0.18 * b.w, 28);
    return geometry([
      filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(8, b.h / 4))),
      divider(line([b.L, y], [b.R, y])),
      divider(line([x, b.T], [x, b.B])),
    ]);
  },
  "manual-input": (b) =>
    geometry([
      filled(
        polygonPath([
          [b.L, b.T + Math.min(0.2 * b.h, 20)],
          [b.R, b.T],
          [b.R, b.B],
          [b.L, b.B],
        ]),
      ),
    ]),
  "manual-operation": (b) =>
    geometry([
      filled(
        polygonPath([
          [b.L, b.T],
          [b.R, b.T],
          [b.R - 0.14 * b.w, b.B],
          [b.L + 0.14 * b.w, b.B],
        ]),
      ),
    ]),
  "predefined-process": (b) => {
    const e = Math.min(0.1 * b.w, 18);
    return geometry(
      [
        filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(6, b.h / 4))),
        divider(line([b.L + e, b.T], [b.L + e, b.B])),
        divider(line([b.R - e, b.T], [b.R - e, b.B])),
      ],
      centred(e + 8),
    );
  },
  delay: (b) => {
    const { L, T, R, B, cy } = b;
    const e = Math.min(b.h / 2, 0.3 * b.w);
    return geometry(
      [
        filled([
          { type: "M", x: L, y: T },
          { type: "L", x: R - e, y: T },
          { type: "C", x1: R - 0.35 * e, y1: T, x2: R, y2: cy - 0.65 * e, x: R, y: cy },
          { type: "C", x1: R, y1: cy + 0.65 * e, x2: R - 0.35 * e, y2: B, x: R - e, y: B },
          { type: "L", x: L, y: B },
          { type: "Z" },
        ]),
      ],
      centred(14),
    );
  },
  display: (b) => {
    const { L, T, R, B, cy } = b;
    const e = Math.min(0.14 * b.w, 24);
    const t = Math.min(0.2 * b.h, 16);
    return geometry([
      filled([
        { type: "M", x: L, y: cy },
        { type: "L", x: L + e, y: T },
        { type: "L", x: R - t, y: T },
        { type: "Q", x1: R, y1: T, x: R, y: T + t },
        { type: "L", x: R, y: B - t },
        { type: "Q", x1: R, y1: B, x: R - t, y: B },
        { type: "L", x: L + e, y: B },
        { type: "Z" },
      ]),
    ]);
  },
  preparation: (b) =>
    geometry([
      filled(
        polygonPath([
          [b.L + 0.16 * b.w, b.T],
          [b.R - 0.16 * b.w, b.T],
          [b.R, b.cy],
          [b.R - 0.16 * b.w, b.B],
          [b.L + 0.16 * b.w, b.B],
          [b.L, b.cy],
        ]),
      ),
    ]),
  connector: (b) => geometry([filled(ellipsePath(b.cx, b.cy, b.w / 2, b.h / 2))]),
  "off-page-connector": (b) =>
    geometry(
      [
        filled(
          polygonPath([
            [b.L, b.T],
            [b.R, b.T],
            [b.R, b.T + 0.7 * b.h],
            [b.cx, b.B],
            [b.L, b.T + 0.7 * b.h],
          ]),
        ),
      ],
      centred(16),
    ),
  merge: (b) =>
    geometry(
      [
        filled(
          polygonPath([
            [b.L, b.T],
            [b.R, b.T],
            [b.cx, b.B],
          ]),
        ),
      ],
      below(10),
    ),
  extract: (b) =>
    geometry(
      [
        filled(
          polygonPath([
            [b.cx, b.T],
            [b.R, b.B],
            [b.L, b.B],
          ]),
        ),
      ],
      below(10),
    ),
  "summing-junction": (b) => {
    const dx = 0.26 * b.w;
    const dy = 0.26 * b.h;
    return geometry(
      [
        filled(ellipsePath(b.cx, b.cy, b.w / 2, b.h / 2)),
        divider(line([b.cx - dx, b.cy - dy], [b.cx + dx, b.cy + dy])),
        divider(line([b.cx + dx, b.cy - dy], [b.cx - dx, b.cy + dy])),
      ],
      below(12),
    );
  },
  collate: (b) =>
    geometry(
      [
        filled(
          polygonPath([
            [b.L, b.T],
            [b.R, b.T],
            [b.cx, b.cy],
            [b.R, b.B],
            [b.L, b.B],
            [b.cx, b.cy],
          ]),
        ),
      ],
      below(12),
    ),
  sort: (b) => geometry([filled(decisionPolygon(b)), divider(line([b.L, b.cy], [b.R, b.cy]))], below(18)),
  card: (b) => {
    const e = Math.min(0.16 * b.w, 24);
    return geometry([
      filled(
        polygonPath([
          [b.L + e, b.T],
          [b.R, b.T],
          [b.R, b.B],
          [b.L, b.B],
          [b.L, b.T + e],
        ]),
      ),
    ]);
  },
  "loop-limit": (b) => {
    const e = Math.min(0.14 * b.w, 22);
    return geometry([
      filled(
        polygonPath([
          [b.L + e, b.T],
          [b.R - e, b.T],
          [b.R, b.T + e],
          [b.R, b.B],
          [b.L, b.B],
          [b.L, b.T + e],
        ]),
      ),
    ]);
  },
  annotation: (b) =>
    geometry(
      [
        outline(
          polylinePath([
            [b.R - 0.1 * b.w, b.T],
            [b.L, b.T],
            [b.L, b.B],
            [b.R - 0.1 * b.w, b.B],
          ]),
        ),
      ],
      { align: "top-left", padding: 12, paddingTop: 10 },
    ),
  cloud: (b) => {
    const { L, T, w, h } = b;
    const x = (f: number) => L + f * w;
    const y = (f: number) => T + f * h;
    return geometry(
      [
        filled([
          { type: "M", x: x(0.25), y: y(0.82) },
          { type: "C", x1: x(0.02), y1: y(0.82), x2: x(0.02), y2: y(0.55), x: x(0.2), y: y(0.5) },
          { type: "C", x1: x(0.12), y1: y(0.2), x2: x(0.42), y2: y(0.08), x: x(0.56), y: y(0.28) },
          { type: "C", x1: x(0.7), y1: y(0.1), x2: x(0.98), y2: y(0.28), x: x(0.86), y: y(0.52) },
          { type: "C", x1: x(0.98), y1: y(0.78), x2: x(0.82), y2: y(0.9), x: x(0.72), y: y(0.9) },
          { type: "C", x1: x(0.58), y1: y(0.98), x2: x(0.36), y2: y(0.96), x: x(0.25), y: y(0.82) },
          { type: "Z" },
        ]),
      ],
      centred(22),
    );
  },
  cross: (b) => {
    const { L, T, R, B, w, h } = b;
    const x1 = L + 0.35 * w;
    const x2 = L + 0.65 * w;
    const y1 = T + 0.35 * h;
    const y2 = T + 0.65 * h;
    return geometry([
      filled(
        polygonPath([
          [x1, T],
          [x2, T],
          [x2, y1],
          [R, y1],
          [R, y2],
          [x2, y2],
          [x2, B],
          [x1, B],
          [x1, y2],
          [L, y2],
          [L, y1],
          [x1, y1],
        ]),
      ),
    ]);
  },
  hexagon: (b) =>
    geometry([
      filled(
        polygonPath([
          [b.L + 0.25 * b.w, b.T],
          [b.R - 0.25 * b.w, b.T],
          [b.R, b.cy],
          [b.R - 0.25 * b.w, b.B],
          [b.L + 0.25 * b.w, b.B],
          [b.L, b.cy],
        ]),
      ),
    ]),
  triangle: (b) =>
    geometry(
      [
        filled(
          polygonPath([
            [b.cx, b.T],
            [b.R, b.B],
            [b.L, b.B],
          ]),
        ),
      ],
      below(10),
    ),
  trapezoid: (b) =>
    geometry([
      filled(
        polygonPath([
          [b.L, b.T],
          [b.R, b.T],
          [b.R - 0.2 * b.w, b.B],
          [b.L + 0.2 * b.w, b.B],
        ]),
      ),
    ]),
  "uml-object": (b) =>
    geometry([filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(4, b.h / 4)))], {
      align: "center",
      padding: 12,
      underline: true,
    }),
  "uml-component": (b) => {
    const e = Math.min(0.14 * b.w, 22);
    const t = Math.min(0.16 * b.h, 16);
    return geometry(
      [
        filled(roundedRectPath(b.L + e, b.T, b.w - e, b.h, Math.min(4, b.h / 4))),
        filled(roundedRectPath(b.L, b.T + 0.22 * b.h, e + 4, t, 2)),
        filled(roundedRectPath(b.L, b.T + 0.58 * b.h, e + 4, t, 2)),
      ],
      centred(14),
    );
  },
  "uml-node": (b) => {
    const { L, T, R, B } = b;
    const e = Math.min(0.16 * b.w, 24);
    const t = Math.min(0.18 * b.h, 20);
    return geometry(
      [
        filled(
          polygonPath([
            [L, T + t],
            [L + e, T],
            [R, T],
            [R - e, T + t],
          ]),
        ),
        filled(
          polygonPath([
            [R - e, T + t],
            [R, T],
            [R, B - t],
            [R - e, B],
          ]),
        ),
        filled(
          polygonPath([
            [L, T + t],
            [R - e, T + t],
            [R - e, B],
            [L, B],
          ]),
        ),
        divider(line([L, T + t], [R - e, T + t])),
      ],
      { align: "top-left", padding: 12, paddingTop: t + 8 },
    );
  },
  "uml-package": (b) => {
    const { L, T, R, B } = b;
    const e = Math.min(0.46 * b.w, 120);
    const t = Math.min(0.2 * b.h, 28);
    return geometry(
      [
        filled(
          polygonPath([
            [L, T],
            [L + e, T],
            [L + e + Math.min(8, 0.04 * b.w), T + t],
            [R, T + t],
            [R, B],
            [L, B],
          ]),
        ),
      ],
      { align: "top-left", padding: 12, paddingTop: t + 8 },
    );
  },
  "uml-artifact": (b) => {
    const { L, T, R, B } = b;
    const e = Math.min(0.2 * b.w, 26);
    return geometry(
      [
        filled(
          polygonPath([
            [L, T],
            [R - e, T],
            [R, T + e],
            [R, B],
            [L, B],
          ]),
        ),
        divider(
          polylinePath([
            [R - e, T],
            [R - e, T + e],
            [R, T + e],
          ]),
        ),
      ],
      centred(14),
    );
  },
  "uml-actor": (b) => {
    const { L, T, R, B, w, h, cx } = b;
    const e = Math.min(30, 0.22 * h);
    const r = Math.min(0.17 * w, 0.13 * (h - e));
    const n = T + r + 2;
    const i = T + 0.68 * (h - e);
    const f = n + r + 0.22 * (i - n - r);
    const p = B - e - 2;
    return geometry(
      [
        outline(circle(cx, n, r)),
        outline(line([cx, n + r], [cx, i])),
        outline(line([L + 0.18 * w, f], [R - 0.18 * w, f])),
        outline(line([cx, i], [L + 0.28 * w, p])),
        outline(line([cx, i], [R - 0.28 * w, p])),
      ],
      { align: "bottom-center", padding: 4 },
    );
  },
  "uml-use-case": (b) => geometry([filled(ellipsePath(b.cx, b.cy, b.w / 2, b.h / 2))]),
  "uml-initial": (b) => geometry([solid(circle(b.cx, b.cy, 0.42 * Math.min(b.w, b.h)))], below(2)),
  "uml-final": (b) => {
    const ring = 0.46 * Math.min(b.w, b.h);
    return geometry([outline(circle(b.cx, b.cy, ring)), solid(circle(b.cx, b.cy, 0.55 * ring))], below(2));
  },
  "uml-fork": (b) =>
    geometry([solid(roundedRectPath(b.L, b.T + 0.12 * b.h, b.w, Math.min(0.4 * b.h, 10), 2))], {
      align: "bottom-center",
      padding: 4,
    }),
  "uml-lifeline": (b) => {
    const e = Math.min(0.26 * b.h, 42);
    return geometry(
      [filled(roundedRectPath(b.L, b.T, b.w, e, Math.min(5, e / 4))), divider(line([b.cx, b.T + e], [b.cx, b.B]))],
      { align: "top-center", padding: 6 },
    );
  },
  "uml-state": (b) => geometry([filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(b.h / 3, 22)))], centred(16)),
  "uml-activation": (b) => geometry([filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(b.w / 2, 4)))], below(2)),
  "infra-gateway": (b) => {
    const y = b.T + 0.4 * b.h;
    const n = b.R - 0.18 * b.w;
    return geometry(
      [
        filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(12, b.h / 3))),
        divider(line([b.cx, b.T + 0.18 * b.h], [b.cx, b.T + 0.62 * b.h])),
        divider(line([b.L + 0.16 * b.w, y], [n, y])),
        solid(
          polygonPath([
            [n, y],
            [n - 0.08 * b.w, y - 0.1 * b.h],
            [n - 0.08 * b.w, y + 0.1 * b.h],
          ]),
        ),
      ],
      { align: "bottom-center", padding: 6 },
    );
  },
  "infra-cache": (b) => {
    const { cx, T, w, h } = b;
    return geometry(
      [
        ...cylinder(b, Math.min(0.14 * h, 14)),
        solid(
          polygonPath([
            [cx + 0.04 * w, T + 0.28 * h],
            [cx - 0.12 * w, T + 0.54 * h],
            [cx - 0.02 * w, T + 0.54 * h],
            [cx - 0.07 * w, T + 0.76 * h],
            [cx + 0.12 * w, T + 0.47 * h],
            [cx + 0.02 * w, T + 0.47 * h],
          ]),
        ),
      ],
      { align: "bottom-center", padding: 8 },
    );
  },
  "infra-worker": (b) =>
    geometry([
      filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(10, b.h / 3))),
      solid(
        polygonPath([
          [b.L + 0.12 * b.w, b.T + 0.18 * b.h],
          [b.L + 0.12 * b.w, b.T + 0.44 * b.h],
          [b.L + 0.3 * b.w, b.T + 0.31 * b.h],
        ]),
      ),
    ]),
  "infra-load-balancer": (b) => {
    const y = b.T + 0.38 * b.h;
    const m = Math.min(b.w, b.h);
    const left: Pt = [b.L + 0.16 * b.w, y];
    const right: Pt = [b.R - 0.16 * b.w, y];
    return geometry(
      [
        filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(12, b.h / 3))),
        solid(circle(b.cx, y, 0.1 * m)),
        divider(line([b.cx, y], left)),
        divider(line([b.cx, y], right)),
        solid(circle(left[0], left[1], 0.05 * m)),
        solid(circle(right[0], right[1], 0.05 * m)),
      ],
      { align: "bottom-center", padding: 6 },
    );
  },
  "infra-bucket": (b) => {
    const y = b.T + 0.18 * b.h;
    return geometry(
      [
        filled(
          polygonPath([
            [b.L + 0.12 * b.w, y],
            [b.R - 0.12 * b.w, y],
            [b.R - 0.2 * b.w, b.B],
            [b.L + 0.2 * b.w, b.B],
          ]),
        ),
        divider(ellipsePath(b.cx, y, 0.38 * b.w, 0.1 * b.h)),
      ],
      centred(18),
    );
  },
  "infra-topic": (b) => {
    const m = Math.min(b.w, b.h);
    const y = b.T + 0.38 * b.h;
    const t = 0.16 * m;
    const ends: Pt[] = [
      [b.cx, b.T + 0.16 * b.h],
      [b.L + 0.2 * b.w, b.T + 0.58 * b.h],
      [b.R - 0.2 * b.w, b.T + 0.58 * b.h],
    ];
    const starts: Pt[] = [
      [b.cx, y - t],
      [b.cx - 0.8 * t, y + 0.6 * t],
      [b.cx + 0.8 * t, y + 0.6 * t],
    ];
    return geometry(
      [
        filled(circle(b.cx, y, t)),
        ...starts.map((start, i) => divider(line(start, ends[i] ?? start))),
        ...ends.map(([x, ey]) => solid(circle(x, ey, 0.055 * m))),
      ],
      { align: "bottom-center", padding: 6 },
    );
  },
  "infra-queue": (b) =>
    geometry(
      [
        filled(roundedRectPath(b.L, b.T, b.w, b.h, Math.min(8, b.h / 4))),
        divider(line([b.L + 8, b.T + b.h / 3], [b.R - 8, b.T + b.h / 3])),
        divider(line([b.L + 8, b.T + (2 * b.h) / 3], [b.R - 8, b.T + (2 * b.h) / 3])),
      ],
      below(8),
    ),
};

export interface ShapeGeometryOptions {
  /** Half the element's stroke width, so strokes stay inside the box. */
  inset?: number;
}

/** The painted paths and label rule of a catalogue shape for a box of the given size. */
export function shapeGeometry(
  shape: string,
  width: number,
  height: number,
  options: ShapeGeometryOptions = {},
): ShapeGeometry | undefined {
  if (!isShapeId(shape)) return undefined;
  const s = Number.isFinite(options.inset) ? Math.max(0, options.inset ?? 0) : 0;
  const boxWidth = Number.isFinite(width) ? Math.max(1, width) : 1;
  const boxHeight = Number.isFinite(height) ? Math.max(1, height) : 1;
  const w = Math.max(1, boxWidth - 2 * s);
  const h = Math.max(1, boxHeight - 2 * s);
  const box: Box = { L: s, T: s, R: s + w, B: s + h, w, h, cx: s + w / 2, cy: s + h / 2 };
  return BUILDERS[shape](box);
}
