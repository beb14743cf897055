/* How images are prepared before they leave the computer: one set for pages, one for boards. */

export interface PreparationSet {
  /** The longer edge is fitted to this many pixels. */
  maxEdge: number;
  /** An encoding at most this large ends the search. */
  targetBytes: number;
  /** Above this the prepared image is refused. */
  maxOutputBytes: number;
  /** A pass whose longer edge is at most this is the last one. */
  minEdge: number;
}

export const PAGE_PREPARATION: PreparationSet = { maxEdge: 2_000, targetBytes: 614_400, maxOutputBytes: 1_500_000, minEdge: 640 };
export const BOARD_PREPARATION: PreparationSet = {
  maxEdge: 1_600,
  targetBytes: 327_680,
  maxOutputBytes: 1_000_000,
  minEdge: 640,
};

export const MAX_INPUT_BYTES = 10_485_760;
export const SCALE_STEPS = [1, 0.82, 0.66] as const;
export const QUALITY_STEPS = [0.9, 0.8, 0.7, 0.58] as const;

/** The image types the service stores; only these may go up as they are. */
export const UPLOADABLE_TYPES = ["image/png", "image/jpeg", "image/webp", "image/gif"] as const;
/** The file chooser's filter. */
export const IMAGE_ACCEPT = UPLOADABLE_TYPES.join(",");

/** At most this many pasted or dropped images are taken at once. */
export const MAX_BATCH_IMAGES = 4;

export interface Size {
  width: number;
  height: number;
}

/** The size with its longer edge brought down to `maxEdge` (never up), each edge at least 1. */
export function fitSize(size: Size, maxEdge: number): Size {
  const longer = Math.max(size.width, size.height);
  if (longer <= maxEdge) return { width: size.width, height: size.height };
  const ratio = maxEdge / longer;
  return { width: Math.max(1, Math.round(size.width * ratio)), height: Math.max(1, Math.round(size.height * ratio)) };
}

/** The canvas of one scale step. */
export const scaledSize = (size: Size, scale: number): Size => ({
  width: Math.max(1, Math.round(size.width * scale)),
  height: Math.max(1, Math.round(size.height * scale)),
});
