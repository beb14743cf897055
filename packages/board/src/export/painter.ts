// What the scene walker asks of a renderer: paths, text boxes, pictures and groups, in board units.
import type { PathCommand } from "../shapes/path.ts";
import type { Rect } from "../scene/types.ts";
import type { LaidText, Measure } from "./text.ts";

/** A fill running diagonally across a box, from its top-left corner to its bottom-right one. */
export interface DiagonalGradient {
  kind: "gradient";
  from: string;
  to: string;
  box: Rect;
}

export interface Paint {
  /** null or absent: no fill. */
  fill?: string | DiagonalGradient | null | undefined;
  /** null or absent: no outline. */
  stroke?: string | null | undefined;
  width?: number | undefined;
  dash?: readonly number[] | null | undefined;
  /** Round caps and joins. */
  round?: boolean | undefined;
  opacity?: number | undefined;
  /** A soft shadow under the shape. */
  shadow?: { colour: string; blur: number; offsetY: number } | undefined;
  /** SVG only: the edge's curve, carried in a data attribute. */
  curve?: string | undefined;
}

export interface GroupOptions {
  opacity?: number | undefined;
  clip?: readonly PathCommand[] | undefined;
}

export interface Painter {
  readonly svg: boolean;
  readonly measure: Measure;
  /** The picture's background over its bounds; null for none. */
  background(box: Rect, colour: string | null): void;
  path(path: readonly PathCommand[] | string, paint: Paint): void;
  /** `squeeze`: lines wider than this are drawn narrowed to it. */
  text(text: LaidText, squeeze?: number): void;
  /** A picture the renderer loaded, over the box (the PNG stretches it, the SVG covers the box with it). */
  image(picture: unknown, box: Rect): void;
  group(options: GroupOptions, draw: () => void): void;
}
