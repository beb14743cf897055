import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent } from "react";
import { createPortal } from "react-dom";
import { LAYERS } from "../../../ui/layers";
import { placeMenu } from "./document-actions-menu";

/*
 * The tree's one tooltip: the `data-tip` text of the row element under the pointer. It closes as soon as the
 * pointer leaves that element, a button is pressed, a menu opens, a key is typed, a drag starts or anything
 * scrolls, so it never stays over a menu or behind a drag.
 */

const DELAY_MS = 600;

interface Tip {
  anchor: HTMLElement;
  text: string;
}

export interface RowTooltip {
  tip: Tip | null;
  hide: () => void;
  /** Handlers for the element holding the rows. */
  handlers: {
    onPointerOver: (event: PointerEvent) => void;
    onPointerOut: (event: PointerEvent) => void;
    onPointerDownCapture: () => void;
    onContextMenuCapture: () => void;
    onKeyDownCapture: () => void;
  };
}

const tipElement = (target: EventTarget | null) => (target instanceof Element ? target.closest<HTMLElement>("[data-tip]") : null);

export function useRowTooltip(): RowTooltip {
  const [tip, setTip] = useState<Tip | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const shown = useRef<Tip | null>(null);
  useLayoutEffect(() => {
    shown.current = tip;
  });

  const hide = useCallback(() => {
    window.clearTimeout(timer.current);
    timer.current = undefined;
    setTip(null);
  }, []);

  useEffect(() => () => window.clearTimeout(timer.current), []);

  useEffect(() => {
    if (!tip) return;
    document.addEventListener("scroll", hide, true);
    window.addEventListener("blur", hide);
    return () => {
      document.removeEventListener("scroll", hide, true);
      window.removeEventListener("blur", hide);
    };
  }, [tip, hide]);

  const handlers = useMemo(
    () => ({
      onPointerOver: (event: PointerEvent) => {
        const anchor = tipElement(event.target);
        // A pressed button means a click or a drag under way.
        if (!anchor || event.buttons !== 0 || shown.current?.anchor === anchor) return;
        const text = anchor.dataset.tip ?? "";
        window.clearTimeout(timer.current);
        // From one tip to the next the tooltip follows at once.
        if (shown.current) setTip({ anchor, text });
        else timer.current = window.setTimeout(() => setTip({ anchor, text }), DELAY_MS);
      },
      onPointerOut: (event: PointerEvent) => {
        const anchor = tipElement(event.target);
        if (anchor && !(event.relatedTarget instanceof Node && anchor.contains(event.relatedTarget))) hide();
      },
      onPointerDownCapture: hide,
      onContextMenuCapture: hide,
      onKeyDownCapture: hide,
    }),
    [hide],
  );

  return { tip, hide, handlers };
}

export function RowTooltipView({ tip }: { tip: Tip }) {
  const element = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  useLayoutEffect(() => {
    const box = element.current?.getBoundingClientRect();
    if (!box) return;
    setPlace(
      placeMenu(tip.anchor.getBoundingClientRect(), box, { width: window.innerWidth, height: window.innerHeight }, "left"),
    );
  }, [tip]);
  return createPortal(
    <div
      ref={element}
      role="tooltip"
      data-slot="tree-tooltip"
      className="pointer-events-none fixed w-fit max-w-xs rounded-md bg-foreground px-2 py-1 text-xs text-balance text-background"
      style={{ left: place?.left ?? 0, top: place?.top ?? 0, visibility: place ? "visible" : "hidden", zIndex: LAYERS.popup }}
    >
      {tip.text}
    </div>,
    document.body,
  );
}
