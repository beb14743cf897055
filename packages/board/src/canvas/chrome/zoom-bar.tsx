// The editable board's zoom bar: the zoom buttons and the snap switch.
import { useViewportStore } from "@xyflow/react";
import type { BoardHandle } from "../../controller/controller.ts";
import { useBoard, useBoardMessages } from "../context.tsx";
import { Icon } from "./icons.tsx";
import { Tooltip } from "./tooltip.tsx";
import { ZoomButtons } from "./zoom-buttons.tsx";

export function BoardZoomBar({ handle, snapSwitch = true }: { handle: BoardHandle; snapSwitch?: boolean }) {
  const board = useBoard();
  const messages = useBoardMessages();
  const zoom = useViewportStore((s) => s.transform[2]);
  const temporary = board.snapActive && !board.snapToGrid;
  return (
    <ZoomButtons
      zoom={zoom}
      zoomOut={() => handle.zoomOut()}
      resetZoom={() => handle.resetZoom()}
      zoomIn={() => handle.zoomIn()}
      fit={() => board.fitView()}
      keyHints
    >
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
    </ZoomButtons>
  );
}
