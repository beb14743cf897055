import { useViewportStore } from "@xyflow/react";
import { GridDots, type GridLayerProps } from "./grid-dots.tsx";

/**
 * The dotted grid behind the board's elements: one layer, a few cells larger than the view, that the view's pan
 * only moves (a transform the compositor applies), where a pattern drawn again at every step would paint the
 * whole view again; a zoom changes its cell and paints it once.
 */
export function GridLayer(props: GridLayerProps) {
  const transform = useViewportStore((s) => s.transform);
  return <GridDots {...props} transform={transform} />;
}
