import { nextZIndex } from "../scene/arrange.ts";
import type { BoardElement, Point } from "../scene/types.ts";

/** How the board prepares an image before it joins the scene: downscaled and re-encoded. */
export const BOARD_IMAGE_SETTINGS = Object.freeze({
  maxEdge: 1600,
  targetBytes: 327_680,
  maxOutputBytes: 1_000_000,
  minEdge: 640,
});

export type BoardImageSettings = typeof BOARD_IMAGE_SETTINGS;

export interface PreparedImage {
  dataUrl: string;
  width: number;
  height: number;
  type: string;
}

/** Downscales and re-encodes an image file; given by the host. */
export type PrepareImage = (file: File, settings: BoardImageSettings) => Promise<PreparedImage>;

export interface PersistImageInput extends PreparedImage {
  alt: string;
}

export interface PersistedImage {
  src?: string;
  assetId?: string;
}

/** Stores a prepared image as an asset; an empty answer adds nothing. */
export type PersistImage = (image: PersistImageInput) => Promise<PersistedImage | null | undefined>;

/**
 * An image's size fitted into 480 × 360 without enlarging; an image that would fit inside 80 × 60
 * takes that box, so a tiny image stays large enough to grab while a wide or tall one keeps its shape.
 */
export function imageElementSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, 480 / width, 360 / height);
  const fitted = { width: Math.round(width * scale), height: Math.round(height * scale) };
  return fitted.width < 80 && fitted.height < 60 ? { width: 80, height: 60 } : fitted;
}

/** New content goes on top; a section goes below everything. */
export function stackedZIndex(element: Pick<BoardElement, "type">, elements: readonly BoardElement[]): number {
  if (element.type === "frame") {
    return elements.reduce((low, e) => Math.min(low, e.zIndex), 1) - 1;
  }
  return nextZIndex(elements);
}

/** The side of `target` that faces `source`, by the larger of the two distances between their centres. */
export function facingSide(source: BoardElement, target: BoardElement): "left" | "right" | "top" | "bottom" {
  const dx = target.x + target.width / 2 - (source.x + source.width / 2);
  const dy = target.y + target.height / 2 - (source.y + source.height / 2);
  if (Math.abs(dx) >= Math.abs(dy)) return dx >= 0 ? "left" : "right";
  return dy >= 0 ? "top" : "bottom";
}

export function centredAt<T extends BoardElement>(element: T, center: Point): T {
  return { ...element, x: center.x - element.width / 2, y: center.y - element.height / 2 };
}
