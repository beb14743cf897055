/** A plain rectangle of a board's stored content, 180 × 110 at (x, 0), carrying its label. */
export const rectangleElement = (id: string, x: number, label: string) => ({
  id,
  type: "rectangle",
  x,
  y: 0,
  width: 180,
  height: 110,
  rotation: 0,
  zIndex: 1,
  locked: false,
  style: {},
  label,
});
