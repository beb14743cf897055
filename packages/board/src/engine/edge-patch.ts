import { readBendPoints, TEXT_LIMITS } from "../scene/parse.ts";
import { mergeEdgeStyle, type EdgeStylePatch } from "../scene/style.ts";
import { isFiniteNumber, isIdText, isRecord, readText } from "../scene/values.ts";
import type { BoardEdge, Point } from "../scene/types.ts";

/** A change to one connector; a missing field keeps its value. */
export interface EdgePatch {
  source?: string;
  target?: string;
  label?: string;
  zIndex?: number;
  /** null lets the canvas choose the side. */
  sourceHandle?: string | null;
  targetHandle?: string | null;
  /** Merged field by field. */
  style?: EdgeStylePatch;
  /** null or an empty list removes the bend points. */
  bendPoints?: readonly Point[] | null;
}

const readHandle = (value: unknown): string | null | undefined =>
  value === null || typeof value === "string" ? value : undefined;

/**
 * The connector with the patch applied; always a new record. Values a stored board could not hold
 * (ends that are not ids, non-finite numbers, bad points) leave their field as it was.
 */
export function applyEdgePatch(edge: BoardEdge, patch: EdgePatch): BoardEdge {
  const next: BoardEdge = { ...edge };
  if (isIdText(patch.source)) next.source = patch.source;
  if (isIdText(patch.target)) next.target = patch.target;
  const label = readText(patch.label, TEXT_LIMITS.label);
  if (label !== undefined) next.label = label;
  if (isFiniteNumber(patch.zIndex)) next.zIndex = patch.zIndex;
  const sourceHandle = readHandle(patch.sourceHandle);
  if (sourceHandle !== undefined) next.sourceHandle = sourceHandle;
  const targetHandle = readHandle(patch.targetHandle);
  if (targetHandle !== undefined) next.targetHandle = targetHandle;
  if (isRecord(patch.style)) next.style = mergeEdgeStyle(edge.style, patch.style);
  if (patch.bendPoints === null || Array.isArray(patch.bendPoints)) {
    const points = readBendPoints(patch.bendPoints);
    if (points) next.bendPoints = points;
    else delete next.bendPoints;
  }
  return next;
}
