export type ZoomLevel = "far" | "mid" | "near";
export type TextZoomLevel = "far" | "near";

/** How much detail the canvas draws at a zoom: shadows go at "mid", text and curves at "far". */
export function zoomLevel(zoom: number): ZoomLevel {
  if (!Number.isFinite(zoom)) return "near";
  if (zoom < 0.35) return "far";
  if (zoom < 0.75) return "mid";
  return "near";
}

export function textZoomLevel(zoom: number): TextZoomLevel {
  return Number.isFinite(zoom) && zoom < 0.15 ? "far" : "near";
}
