import { useEffect } from "react";
import { startWindowDragging } from "../../desktop/bridge";

/** The attribute that marks what moves the window when pressed: the drag strip, the header and its icon. */
export const DRAG_REGION = { "data-drag-region": "" } as const;

/**
 * The search window has no title bar: a primary press on a marked element itself (not on a control inside
 * it) asks the program to move the window with the pointer.
 */
export function useDragRegions(): void {
  useEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      if (event.button !== 0 || !(event.target instanceof Element)) return;
      const pressed = event.target instanceof SVGElement ? (event.target.ownerSVGElement ?? event.target) : event.target;
      if (!pressed.hasAttribute("data-drag-region")) return;
      startWindowDragging().catch(() => {
        // The window stays where it is.
      });
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, []);
}
