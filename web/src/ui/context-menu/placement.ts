export interface Size {
  width: number;
  height: number;
}

export interface Rect {
  left: number;
  top: number;
  right: number;
}

export interface Position {
  left: number;
  top: number;
}

const MARGIN = 8;
const SUBMENU_GAP = 4;
const SUBMENU_LIFT = 4;

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, Math.max(low, high)));

/** One axis: flipped before the point when it would pass the far edge and fits there, then kept inside. */
function placeAxis(point: number, extent: number, viewport: number): number {
  const flip = point + extent > viewport - MARGIN && point - extent >= MARGIN;
  return clamp(flip ? point - extent : point, MARGIN, viewport - extent - MARGIN);
}

/** Where the main popup goes for a right click at `point` (viewport pixels). */
export function placeMenu(point: { x: number; y: number }, size: Size, viewport: Size): Position {
  return {
    left: placeAxis(point.x, size.width, viewport.width),
    top: placeAxis(point.y, size.height, viewport.height),
  };
}

/** Where a submenu goes beside its trigger: right, else left, else against the right edge. */
export function placeSubmenu(trigger: Rect, size: Size, viewport: Size): Position {
  let left: number;
  if (trigger.right + SUBMENU_GAP + size.width <= viewport.width - MARGIN) left = trigger.right + SUBMENU_GAP;
  else if (trigger.left - SUBMENU_GAP - size.width >= MARGIN) left = trigger.left - size.width - SUBMENU_GAP;
  else left = viewport.width - size.width - MARGIN;
  return {
    // The margin wins when the popup is wider than the viewport.
    left: Math.max(MARGIN, Math.min(left, viewport.width - size.width - MARGIN)),
    top: clamp(trigger.top - SUBMENU_LIFT, MARGIN, viewport.height - size.height - MARGIN),
  };
}
