import { z } from "zod";
import { isMarkerId, type MarkerId } from "../connectors/markers.ts";
import { clamp, isFiniteNumber } from "./values.ts";
import type { EdgeCurve, EdgeStyle, ElementStyle, StrokeStyle, TextAlign } from "./types.ts";

export const DEFAULT_BACKGROUND = "#fbfaf7";
export const DEFAULT_FONT_FAMILY = 'Inter, ui-sans-serif, system-ui, -apple-system, "Segoe UI", sans-serif';

const COLOUR_PATTERNS = [/^#[0-9a-f]{3,8}$/i, /^rgba?\([\d\s.,%]*\)$/i, /^hsla?\([\d\s.,%deg]*\)$/i, /^[a-z]{3,20}$/i];

const colourSchema = z
  .string()
  .refine((text) => text === "transparent" || COLOUR_PATTERNS.some((pattern) => pattern.test(text.trim())));
const strokeStyleSchema = z.enum(["solid", "dashed", "dotted"]);
const textAlignSchema = z.enum(["left", "center", "right"]);
const curveSchema = z.enum(["bezier", "step", "straight"]);
const fontFamilySchema = z.string().max(160);

export function isColourText(value: unknown): value is string {
  return colourSchema.safeParse(value).success;
}

// A missing field is simply missing: no schema run (a failed run builds an error object).
const pick =
  <T>(schema: z.ZodType<T>) =>
  (value: unknown): T | undefined => {
    if (value === undefined) return undefined;
    const result = schema.safeParse(value);
    return result.success ? result.data : undefined;
  };

const ranged =
  (min: number, max: number) =>
  (value: unknown): number | undefined =>
    isFiniteNumber(value) ? clamp(value, min, max) : undefined;

type Readers<T> = { [K in keyof T]-?: (value: unknown) => T[K] | undefined };

const ELEMENT_STYLE_READERS: Readers<ElementStyle> = {
  stroke: pick(colourSchema),
  fill: pick(colourSchema),
  strokeWidth: ranged(0.5, 24),
  strokeStyle: pick<StrokeStyle>(strokeStyleSchema),
  opacity: ranged(0.05, 1),
  fontSize: ranged(8, 120),
  fontFamily: pick(fontFamilySchema),
  textAlign: pick<TextAlign>(textAlignSchema),
  borderRadius: ranged(0, 999),
};

export const DEFAULT_ELEMENT_STYLE: Readonly<ElementStyle> = Object.freeze({
  stroke: "#2f2a3d",
  fill: "transparent",
  strokeWidth: 2,
  strokeStyle: "solid",
  opacity: 1,
  fontSize: 16,
  fontFamily: DEFAULT_FONT_FAMILY,
  textAlign: "left",
  borderRadius: 10,
});

const ELEMENT_STYLE_KEYS = Object.keys(DEFAULT_ELEMENT_STYLE) as (keyof ElementStyle)[];

function setField<T, K extends keyof T>(target: T, key: K, value: T[K] | undefined): void {
  if (value !== undefined) target[key] = value;
}

/** The default element style with the given fields laid over it. */
export function defaultElementStyle(overrides: Partial<ElementStyle> = {}): ElementStyle {
  const style: ElementStyle = { ...DEFAULT_ELEMENT_STYLE };
  for (const key of ELEMENT_STYLE_KEYS) setField(style, key, overrides[key]);
  return style;
}

/** Every field taken when valid (numbers clamped to their range), else defaulted. */
export function parseElementStyle(value: unknown): ElementStyle {
  const source = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  const style: ElementStyle = { ...DEFAULT_ELEMENT_STYLE };
  for (const key of ELEMENT_STYLE_KEYS) setField(style, key, ELEMENT_STYLE_READERS[key](source[key]));
  return style;
}

/** The style with the patch's valid fields merged in; invalid ones leave their field alone. */
export function mergeElementStyle(style: ElementStyle, patch: Partial<ElementStyle>): ElementStyle {
  const next: ElementStyle = { ...style };
  for (const key of ELEMENT_STYLE_KEYS) {
    if (patch[key] !== undefined) setField(next, key, ELEMENT_STYLE_READERS[key](patch[key]));
  }
  return next;
}

export const DEFAULT_EDGE_STYLE: Readonly<EdgeStyle> = Object.freeze({
  stroke: "#6f5bd0",
  strokeWidth: 2,
  strokeStyle: "solid",
  startMarker: false,
  endMarker: true,
  curve: "step",
});

/** An edge style in its key order, marker types only when set. */
function orderedEdgeStyle(f: EdgeStyle): EdgeStyle {
  return {
    stroke: f.stroke,
    strokeWidth: f.strokeWidth,
    strokeStyle: f.strokeStyle,
    startMarker: f.startMarker,
    endMarker: f.endMarker,
    ...(f.startMarkerType !== undefined ? { startMarkerType: f.startMarkerType } : {}),
    ...(f.endMarkerType !== undefined ? { endMarkerType: f.endMarkerType } : {}),
    curve: f.curve,
  };
}

export function defaultEdgeStyle(overrides: Partial<EdgeStyle> = {}): EdgeStyle {
  const style: EdgeStyle = { ...DEFAULT_EDGE_STYLE };
  for (const key of Object.keys(overrides) as (keyof EdgeStyle)[]) {
    if (key in DEFAULT_EDGE_STYLE || key === "startMarkerType" || key === "endMarkerType") {
      setField(style, key, overrides[key]);
    }
  }
  return orderedEdgeStyle(style);
}

const readMarker = (value: unknown): MarkerId | undefined => (isMarkerId(value) ? value : undefined);

/** Every field valid or defaulted; startMarker only when exactly true, endMarker off only when exactly false. */
export function parseEdgeStyle(value: unknown): EdgeStyle {
  const source = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  const fields: EdgeStyle = {
    stroke: pick(colourSchema)(source.stroke) ?? DEFAULT_EDGE_STYLE.stroke,
    strokeWidth: ranged(0.5, 24)(source.strokeWidth) ?? DEFAULT_EDGE_STYLE.strokeWidth,
    strokeStyle: pick<StrokeStyle>(strokeStyleSchema)(source.strokeStyle) ?? DEFAULT_EDGE_STYLE.strokeStyle,
    startMarker: source.startMarker === true,
    endMarker: source.endMarker !== false,
    curve: pick<EdgeCurve>(curveSchema)(source.curve) ?? DEFAULT_EDGE_STYLE.curve,
  };
  setField(fields, "startMarkerType", readMarker(source.startMarkerType));
  setField(fields, "endMarkerType", readMarker(source.endMarkerType));
  return orderedEdgeStyle(fields);
}

/** A change to an edge style; a missing field keeps its value, null removes a marker type. */
export type EdgeStylePatch = Partial<Omit<EdgeStyle, "startMarkerType" | "endMarkerType">> & {
  startMarkerType?: MarkerId | null;
  endMarkerType?: MarkerId | null;
};

/** The style with the patch's valid fields merged in; invalid ones leave their field alone. */
export function mergeEdgeStyle(style: EdgeStyle, patch: EdgeStylePatch): EdgeStyle {
  const next: EdgeStyle = { ...style };
  setField(next, "stroke", pick(colourSchema)(patch.stroke));
  setField(next, "strokeWidth", ranged(0.5, 24)(patch.strokeWidth));
  setField(next, "strokeStyle", pick<StrokeStyle>(strokeStyleSchema)(patch.strokeStyle));
  if (typeof patch.startMarker === "boolean") next.startMarker = patch.startMarker;
  if (typeof patch.endMarker === "boolean") next.endMarker = patch.endMarker;
  for (const key of ["startMarkerType", "endMarkerType"] as const) {
    if (patch[key] === null) delete next[key];
    else setField(next, key, readMarker(patch[key]));
  }
  setField(next, "curve", pick<EdgeCurve>(curveSchema)(patch.curve));
  return orderedEdgeStyle(next);
}
