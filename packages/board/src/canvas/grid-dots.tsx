// The dotted grid behind the board's elements, for a given view.
import type { CSSProperties } from "react";

export interface GridLayerProps {
  /** Board units between two dots. */
  gap: number;
  /** A dot's diameter in board units. */
  size: number;
  color: string;
}

/** Where the grid layer sits for a view: its offset in screen pixels and its cell, or null when the view has no scale. */
export function gridPlacement(
  transform: readonly [number, number, number],
  gap: number,
): { x: number; y: number; cell: number } | null {
  const [tx, ty, zoom] = transform;
  const cell = gap * zoom;
  if (!(cell > 0) || !Number.isFinite(cell)) return null;
  // The dots are drawn at the centres of the layer's cells; the layer starts one and a half cells before the view,
  // so a dot lies on every board point that is a multiple of the gap and the view is always covered.
  const offset = (value: number) => (((value % cell) + cell) % cell) - 1.5 * cell;
  return { x: offset(tx), y: offset(ty), cell };
}

/** The grid's layer for the view of transform `[tx, ty, zoom]`. */
export function GridDots(props: GridLayerProps & { transform: readonly [number, number, number] }) {
  const { transform } = props;
  const placement = gridPlacement(transform, props.gap);
  if (!placement) return null;
  const { x, y, cell } = placement;
  const radius = (props.size * transform[2]) / 2;
  const style: CSSProperties = {
    width: `calc(100% + ${3 * cell}px)`,
    height: `calc(100% + ${3 * cell}px)`,
    backgroundImage: `radial-gradient(circle, ${props.color} ${radius}px, transparent ${radius + 0.6}px)`,
    backgroundSize: `${cell}px ${cell}px`,
    transform: `translate3d(${x}px, ${y}px, 0)`,
  };
  return <div className="vb-grid" aria-hidden="true" style={style} />;
}
