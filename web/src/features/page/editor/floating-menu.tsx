import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { blockMenuPosition } from "./block-handle/rules";

const menuItemClass =
  "flex w-full items-center rounded px-2 py-1 text-left text-sm hover:bg-accent focus-visible:bg-accent focus-visible:outline-none disabled:pointer-events-none disabled:opacity-50";

/** One entry of a floating menu; a dangerous one is drawn in the destructive colour. */
export function FloatingMenuItem({
  onSelect,
  disabled,
  danger,
  children,
}: {
  onSelect: () => void;
  disabled?: boolean;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      className={danger ? `${menuItemClass} text-destructive` : menuItemClass}
      disabled={disabled}
      onClick={onSelect}
    >
      {children}
    </button>
  );
}

/** A menu over the page, placed beside its anchor; closes on a press outside, Escape, an outside scroll or a resize. */
export function FloatingMenu({
  anchor,
  label,
  ignore,
  onClose,
  children,
}: {
  anchor: DOMRect;
  label: string;
  ignore: HTMLElement | null;
  onClose: () => void;
  children: ReactNode;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  useLayoutEffect(() => {
    const menu = ref.current;
    if (!menu) return;
    setPlace(
      blockMenuPosition(
        anchor,
        { width: menu.offsetWidth, height: menu.offsetHeight },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
  }, [anchor]);
  useEffect(() => {
    const inside = (target: EventTarget | null) =>
      target instanceof Node && (ref.current?.contains(target) || ignore?.contains(target));
    const onPointer = (event: PointerEvent) => !inside(event.target) && onClose();
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && (event.preventDefault(), onClose());
    const onScroll = (event: Event) => !inside(event.target) && onClose();
    document.addEventListener("pointerdown", onPointer, true);
    document.addEventListener("keydown", onKey, true);
    window.addEventListener("scroll", onScroll, true);
    window.addEventListener("resize", onClose);
    return () => {
      document.removeEventListener("pointerdown", onPointer, true);
      document.removeEventListener("keydown", onKey, true);
      window.removeEventListener("scroll", onScroll, true);
      window.removeEventListener("resize", onClose);
    };
  }, [ignore, onClose]);
  useEffect(() => ref.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus(), []);
  return createPortal(
    <div
      ref={ref}
      role="menu"
      aria-label={label}
      data-block-menu=""
      onContextMenu={(event) => event.preventDefault()}
      className="fixed z-50 min-w-52 rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
      style={place ? { left: place.left, top: place.top } : { left: -9999, top: -9999 }}
    >
      {children}
    </div>,
    document.body,
  );
}
