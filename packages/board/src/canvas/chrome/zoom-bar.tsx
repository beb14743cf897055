// Zoom out and in, the zoom as a percentage (pressing it returns to 100%), fit content and the snap switch.
import { useViewportStore } from "@xyflow/react";
import type { BoardHandle } from "../../controller/controller.ts";
import { useBoard, useBoardMessages } from "../context.tsx";
import { Icon } from "./icons.tsx";
import { Tooltip } from "./tooltip.tsx";

export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}

export function BoardZoomBar({ handle, snapSwitch = true }: { handle: BoardHandle; snapSwitch?: boolean }) {
  const board = useBoard();
  const messages = useBoardMessages();
  const percent = useViewportStore((s) => zoomPercent(s.transform[2]));
  const temporary = board.snapActive && !board.snapToGrid;
  return (
    <div className="vb-zoom-bar" role="group" aria-label={messages.navigationAriaLabel}>
      <Tooltip label={messages.zoomOut} keyHint="−" side="top">
        <button type="button" className="vb-bar-button" aria-label={messages.zoomOut} onClick={() => handle.zoomOut()}>
          <Icon name="minus" />
        </button>
      </Tooltip>
      <Tooltip label={messages.zoomReset} side="top">
        <button
          type="button"
          className="vb-bar-button vb-zoom-value"
          aria-label={`${percent} — ${messages.zoomReset}`}
          onClick={() => handle.resetZoom()}
        >
          {percent}
        </button>
      </Tooltip>
      <Tooltip label={messages.zoomIn} keyHint="+" side="top">
        <button type="button" className="vb-bar-button" aria-label={messages.zoomIn} onClick={() => handle.zoomIn()}>
          <Icon name="plus" />
        </button>
      </Tooltip>
      <span className="vb-divider" aria-hidden="true" />
      <Tooltip label={messages.fitToScreen} keyHint="Shift+1" side="top">
        <button type="button" className="vb-bar-button" aria-label={messages.fitToScreen} onClick={() => board.fitView()}>
          <Icon name="fit" />
        </button>
      </Tooltip>
      {snapSwitch ? (
        <>
          <span className="vb-divider" aria-hidden="true" />
          <Tooltip label={messages.gridSnap} explanation={messages.gridSnapHint} side="top">
            <button
              type="button"
              className={`vb-bar-button${board.snapActive ? " vb-active" : ""}${temporary ? " vb-temporary" : ""}`}
              aria-label={messages.gridSnap}
              aria-pressed={board.snapToGrid}
              data-temporary={temporary || undefined}
              onClick={() => board.setSnapToGrid(!board.snapToGrid)}
            >
              <Icon name="magnet" />
            </button>
          </Tooltip>
        </>
      ) : null}
    </div>
  );
}
