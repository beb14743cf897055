import type { BoardEdge, EdgeStyle, ElementStyle, Point } from "../scene/types.ts";

/** Whether two records differ in any own field, each field compared by identity. */
export function differsByField(a: object, b: object): boolean {
  if (a === b) return false;
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = Object.keys(left);
  if (keys.length !== Object.keys(right).length) return true;
  for (const key of keys) {
    if (!Object.hasOwn(right, key) || left[key] !== right[key]) return true;
  }
  return false;
}

export function sameElementStyle(a: ElementStyle, b: ElementStyle): boolean {
  return !differsByField(a, b);
}

export function sameEdgeStyle(a: EdgeStyle, b: EdgeStyle): boolean {
  return !differsByField(a, b);
}

export function samePoints(a: readonly Point[] | undefined, b: readonly Point[] | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((point, i) => point.x === b[i]!.x && point.y === b[i]!.y);
}

/** Field by field, the style and bend points by their values. */
export function sameEdge(a: BoardEdge, b: BoardEdge): boolean {
  return (
    a === b ||
    (a.id === b.id &&
      a.source === b.source &&
      a.target === b.target &&
      a.sourceHandle === b.sourceHandle &&
      a.targetHandle === b.targetHandle &&
      a.label === b.label &&
      a.zIndex === b.zIndex &&
      sameEdgeStyle(a.style, b.style) &&
      samePoints(a.bendPoints, b.bendPoints))
  );
}

export function sameList(a: readonly string[], b: readonly string[]): boolean {
  return a === b || (a.length === b.length && a.every((value, i) => value === b[i]));
}
