import { useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { createPortal } from "react-dom";
import { cn } from "../../outside";

/** Where a toolbar popover goes: below its trigger unless it fits only above, flipped sideways to fit. */
export function placePopup(
  trigger: DOMRect,
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number; maxHeight: number } {
  const below = viewport.height - trigger.bottom;
  const above = trigger.top;
  const up = below < size.height + 12 && above > below;
  const available = up ? above : below;
  const maxHeight = Math.min(540, Math.max(180, available - 7));
  const height = Math.min(size.height, maxHeight);
  const top = up ? trigger.top - 4 - height : trigger.bottom + 4;
  const left = trigger.left + size.width > viewport.width - 8 ? Math.max(8, trigger.right - size.width) : trigger.left;
  return { left, top, maxHeight };
}

/** A popover under a toolbar button; a press outside or Escape closes it and gives the trigger its focus back. */
export function ToolbarPopup({
  anchor,
  onClose,
  label,
  className,
  children,
}: {
  anchor: RefObject<HTMLElement | null>;
  onClose: (returnFocus: boolean) => void;
  label: string;
  className?: string;
  children: ReactNode;
}) {
  const popup = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number; maxHeight: number } | null>(null);

  useLayoutEffect(() => {
    const trigger = anchor.current?.getBoundingClientRect();
    const own = popup.current;
    if (!trigger || !own) return;
    setPlace(
      placePopup(
        trigger,
        { width: own.offsetWidth, height: own.scrollHeight },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
  }, [anchor]);

  useLayoutEffect(() => {
    const pressed = (event: PointerEvent) => {
      const target = event.target as Node;
      if (popup.current?.contains(target) || anchor.current?.contains(target)) return;
      onClose(false);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      onClose(true);
    };
    document.addEventListener("pointerdown", pressed, true);
    document.addEventListener("keydown", key, true);
    return () => {
      document.removeEventListener("pointerdown", pressed, true);
      document.removeEventListener("keydown", key, true);
    };
  }, [anchor, onClose]);

  return createPortal(
    <div
      ref={popup}
      role="dialog"
      aria-label={label}
      data-page-popup=""
      className={cn(
        "vd-page-popup fixed z-50 overflow-auto rounded-md border bg-popover p-1.5 text-popover-foreground shadow-md",
        className,
      )}
      style={
        place ? { left: place.left, top: place.top, maxHeight: place.maxHeight } : { left: -9999, top: 0, visibility: "hidden" }
      }
      onMouseDown={(event) => {
        // Choices keep the editor's selection.
        if (!(event.target instanceof HTMLInputElement)) event.preventDefault();
      }}
    >
      {children}
    </div>,
    document.body,
  );
}
