// Where the visual preview of a comparison draws: the view box both scenes share, and over each scene an outline
// and a badge for every changed item, in the colour and dash of its first change.
import { shapeBaseType, type BoardElement, type BoardScene, type Rect } from "@vindra/board";
import type { SceneChange, SceneDifferenceItem } from "./scene-diff";

const MARGIN = 48;

/** The union of both scenes' elements grown by 48 on every side, or null when neither has an element. */
export function previewViewBox(older: BoardScene, newer: BoardScene): Rect | null {
  const boxes = [...older.elements, ...newer.elements];
  if (boxes.length === 0) return null;
  const left = Math.min(...boxes.map((box) => box.x));
  const top = Math.min(...boxes.map((box) => box.y));
  const right = Math.max(...boxes.map((box) => box.x + box.width));
  const bottom = Math.max(...boxes.map((box) => box.y + box.height));
  return {
    x: left - MARGIN,
    y: top - MARGIN,
    width: Math.max(1, right - left + 2 * MARGIN),
    height: Math.max(1, bottom - top + 2 * MARGIN),
  };
}

/** The older scene in its own figure, the newer one in its own, or the older one under the newer (overlay). */
export type PreviewLayer = "older" | "newer" | "under";

const MARKED: Readonly<Record<PreviewLayer, (item: SceneDifferenceItem, change: SceneChange) => boolean>> = {
  older: (_item, change) => change !== "added",
  newer: (_item, change) => change !== "removed",
  under: (item, change) =>
    item.kind === "element" ? change === "removed" || change === "moved" || change === "resized" : change === "removed",
};

export interface ChangeStyle {
  /** The CSS colour token. */
  colour: string;
  symbol: string;
  /** Dash as multiples of the outline width; the first entry of "moved" is absolute. */
  dash: (width: number) => number[] | null;
  roundCaps: boolean;
}

export const CHANGE_STYLES: Readonly<Record<SceneChange, ChangeStyle>> = {
  added: { colour: "var(--color-chart-3)", symbol: "+", dash: () => null, roundCaps: false },
  removed: { colour: "var(--color-destructive)", symbol: "×", dash: (w) => [5 * w, 3.5 * w], roundCaps: false },
  moved: { colour: "var(--color-chart-1)", symbol: "↔", dash: (w) => [0.1, 3 * w], roundCaps: true },
  resized: { colour: "var(--color-chart-2)", symbol: "⤢", dash: (w) => [8 * w, 3 * w, 2 * w, 3 * w], roundCaps: false },
  text: { colour: "var(--color-chart-5)", symbol: "T", dash: () => null, roundCaps: false },
};

export interface Badge {
  x: number;
  y: number;
  radius: number;
  strokeWidth: number;
  fontSize: number;
}

export type OutlineShape =
  | { kind: "rect"; x: number; y: number; width: number; height: number; radius: number }
  | { kind: "ellipse"; cx: number; cy: number; rx: number; ry: number }
  | { kind: "diamond"; points: string }
  | { kind: "line"; x1: number; y1: number; x2: number; y2: number };

export interface OutlineMark {
  id: string;
  change: SceneChange;
  shape: OutlineShape;
  width: number;
  badge: Badge;
}

function outlineKind(element: BoardElement): "ellipse" | "diamond" | "rect" {
  const base =
    (element.type === "rectangle" || element.type === "ellipse" || element.type === "diamond") && element.shape
      ? shapeBaseType(element.shape)
      : element.type;
  return base === "ellipse" ? "ellipse" : base === "diamond" ? "diamond" : "rect";
}

/** The marks of one layer over one scene, in the view box's units. */
export function outlineMarks(
  layer: PreviewLayer,
  scene: BoardScene,
  items: readonly SceneDifferenceItem[],
  view: Rect,
): OutlineMark[] {
  const longer = Math.max(view.width, view.height);
  const width = Math.max(0.008 * longer, 1.5);
  const offset = 1.6 * width;
  const radius = Math.max(0.022 * longer, 8);
  const badge = (x: number, y: number): Badge => ({
    x,
    y,
    radius,
    strokeWidth: Math.max(1, 0.18 * radius),
    fontSize: 1.15 * radius,
  });
  const elements = new Map(scene.elements.map((element) => [element.id, element]));
  const edges = new Map(scene.edges.map((edge) => [edge.id, edge]));
  const marks: OutlineMark[] = [];
  for (const item of items) {
    const change = item.changes[0];
    if (!change || !MARKED[layer](item, change)) continue;
    if (item.kind === "element") {
      const element = elements.get(item.id);
      if (!element) continue;
      const x = element.x - offset;
      const y = element.y - offset;
      const w = element.width + 2 * offset;
      const h = element.height + 2 * offset;
      const kind = outlineKind(element);
      const shape: OutlineShape =
        kind === "ellipse"
          ? { kind, cx: x + w / 2, cy: y + h / 2, rx: w / 2, ry: h / 2 }
          : kind === "diamond"
            ? { kind, points: `${x + w / 2},${y} ${x + w},${y + h / 2} ${x + w / 2},${y + h} ${x},${y + h / 2}` }
            : { kind, x, y, width: w, height: h, radius: Math.min(element.style.borderRadius + offset, w / 2) };
      marks.push({ id: item.id, change, shape, width, badge: badge(element.x + 1.1 * radius, element.y + 1.1 * radius) });
      continue;
    }
    const edge = edges.get(item.id);
    const source = edge && elements.get(edge.source);
    const target = edge && elements.get(edge.target);
    if (!edge || !source || !target) continue;
    const x1 = source.x + source.width / 2;
    const y1 = source.y + source.height / 2;
    const x2 = target.x + target.width / 2;
    const y2 = target.y + target.height / 2;
    marks.push({
      id: item.id,
      change,
      shape: { kind: "line", x1, y1, x2, y2 },
      width: 2.4 * Math.max(edge.style.strokeWidth, 0.004 * longer),
      badge: badge((x1 + x2) / 2, (y1 + y2) / 2),
    });
  }
  return marks;
}

/** A scene's picture placed in the view box: its own bounds as percentages of the box. */
export function placement(bounds: Rect, view: Rect): { left: string; top: string; width: string; height: string } {
  const percent = (value: number) => `${(value * 100).toFixed(4)}%`;
  return {
    left: percent((bounds.x - view.x) / view.width),
    top: percent((bounds.y - view.y) / view.height),
    width: percent(bounds.width / view.width),
    height: percent(bounds.height / view.height),
  };
}
