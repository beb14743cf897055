/** An element of a board's stored content, 180 × 110 at (x, y), unrotated and unstyled. */
export const boardElement = (id: string, type: string, x: number, y: number) => ({
  id,
  type,
  x,
  y,
  width: 180,
  height: 110,
  rotation: 0,
  zIndex: 1,
  locked: false,
  style: {},
});

/** A plain rectangle at (x, 0), carrying its label. */
export const rectangleElement = (id: string, x: number, label: string) => ({ ...boardElement(id, "rectangle", x, 0), label });
