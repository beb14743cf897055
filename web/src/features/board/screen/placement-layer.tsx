// The placement ghost and status line, and the press on the canvas that places the requested item.
import type { BoardHandle, Point } from "@vindra/board";
import { useEffect, useRef, useState, type RefObject } from "react";
import { useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { HOST_BAR_ATTRIBUTE } from "./pickers";
import { placementLabel, placementSize, type PlacementRequest } from "./placement";

/** What a press must not land on to place an item: controls, fields, the chrome's bars, panels and menus, the pickers. */
const NOT_A_PLACE = [
  "button",
  "input",
  "textarea",
  "select",
  "a",
  "[contenteditable='']",
  "[contenteditable='true']",
  "[role='toolbar']",
  "[role='menu']",
  "[role='menubar']",
  "[role='dialog']",
  ".vb-toolbar",
  ".vb-top-bar",
  ".vb-zoom-bar",
  ".vb-style-panel",
  ".vb-context-menu",
  `[${HOST_BAR_ATTRIBUTE}]`,
].join(", ");

const GHOST_BOX = { width: 200, height: 140 };

/** The board point under a screen point: (pointer − canvas origin − viewport offset) / zoom. */
export function boardPointAt(handle: BoardHandle, canvas: Element, clientX: number, clientY: number): Point {
  const origin = canvas.getBoundingClientRect();
  const viewport = handle.getViewport();
  return { x: (clientX - origin.left - viewport.x) / viewport.zoom, y: (clientY - origin.top - viewport.y) / viewport.zoom };
}

export function PlacementLayer({
  areaRef,
  handleRef,
  request,
  narrow,
  onPlace,
  onCancel,
}: {
  areaRef: RefObject<HTMLElement | null>;
  handleRef: RefObject<BoardHandle | null>;
  request: PlacementRequest;
  narrow: boolean;
  onPlace: (point: Point) => void;
  onCancel: () => void;
}) {
  const tr = useTranslate();
  const [pointer, setPointer] = useState<{ x: number; y: number } | null>(null);
  const placeRef = useRef(onPlace);
  placeRef.current = onPlace;
  const cancelRef = useRef(onCancel);
  cancelRef.current = onCancel;

  useEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    const onMove = (event: PointerEvent) => {
      const rect = area.getBoundingClientRect();
      setPointer({ x: event.clientX - rect.left, y: event.clientY - rect.top });
    };
    const onLeave = () => setPointer(null);
    const onDown = (event: PointerEvent) => {
      if (event.button !== 0 || !(event.target instanceof Element)) return;
      // A drawing tool's layer lies over the canvas and takes its presses: a press there is on the canvas too.
      const onCanvas = event.target.closest(".react-flow, .vb-drawing-layer") !== null;
      const canvas = area.querySelector(".react-flow");
      const handle = handleRef.current;
      if (!onCanvas || !canvas || !handle || event.target.closest(NOT_A_PLACE)) return;
      event.preventDefault();
      event.stopPropagation();
      swallowRelease();
      placeRef.current(boardPointAt(handle, canvas, event.clientX, event.clientY));
    };
    // The release and click of the press that placed the item are the placement's too: reaching the canvas, they
    // would select what lies under the pointer now (the new item, or nothing) in place of the new selection.
    const stop = (event: Event) => event.stopPropagation();
    const swallowRelease = () => {
      window.addEventListener("mouseup", stop, { capture: true, once: true });
      window.addEventListener("click", stop, { capture: true, once: true });
      const release = (event: Event) => {
        stop(event);
        // The mouse events follow the pointer's release at once; a gesture that never clicks leaves nothing behind.
        setTimeout(() => {
          window.removeEventListener("mouseup", stop, { capture: true });
          window.removeEventListener("click", stop, { capture: true });
        });
      };
      window.addEventListener("pointerup", release, { capture: true, once: true });
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") cancelRef.current();
    };
    area.addEventListener("pointermove", onMove);
    area.addEventListener("pointerleave", onLeave);
    area.addEventListener("pointerdown", onDown, true);
    window.addEventListener("keydown", onKey);
    return () => {
      area.removeEventListener("pointermove", onMove);
      area.removeEventListener("pointerleave", onLeave);
      area.removeEventListener("pointerdown", onDown, true);
      window.removeEventListener("keydown", onKey);
    };
  }, [areaRef, handleRef]);

  const label = placementLabel(request);
  const labelText = label.translated ? tr(label.text) : label.text;
  const size = placementSize(request);
  const zoom = handleRef.current?.getViewport().zoom ?? 1;
  const scale = Math.min(1, GHOST_BOX.width / (size.width * zoom), GHOST_BOX.height / (size.height * zoom));
  const width = size.width * zoom * scale;
  const height = size.height * zoom * scale;

  return (
    <>
      {pointer && (
        <div
          aria-hidden
          data-board-ghost={request.kind}
          className="pointer-events-none absolute z-30 flex flex-col items-center justify-center gap-1 rounded-md border-2 border-dashed border-primary/70 bg-primary/10 text-xs text-primary"
          style={{ left: pointer.x - width / 2, top: pointer.y - height / 2, width, height }}
        >
          <span className="font-medium">{labelText}</span>
          <span className="opacity-80">{tr("Clique para posicionar")}</span>
        </div>
      )}
      <div
        role="status"
        {...{ [HOST_BAR_ATTRIBUTE]: "" }}
        className="absolute bottom-16 left-1/2 z-30 flex -translate-x-1/2 items-center gap-2 rounded-full border bg-background/95 px-3 py-1 text-xs shadow"
      >
        <span>
          {tr("Posicionando")} <strong>{labelText}</strong>
        </span>
        {narrow ? (
          <>
            <span>{tr("Toque no quadro para posicionar")}</span>
            <Button size="xs" variant="ghost" onClick={onCancel}>
              {tr("Cancelar")}
            </Button>
          </>
        ) : (
          <>
            <span>{tr("Clique para posicionar")}</span>
            <span className="text-muted-foreground">{tr("• Esc para cancelar")}</span>
          </>
        )}
      </div>
    </>
  );
}
