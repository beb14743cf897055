// The zoom bar's buttons: zoom out and in, the zoom as a percentage (pressing it returns to 100%) and fit
// content; the editable board adds its snap switch after them. No canvas library here, so the read-only board
// shows the same bar.
import type { ReactNode } from "react";
import { useBoardMessages } from "../context.tsx";
import { Icon } from "./icons.tsx";
import { Tooltip } from "./tooltip.tsx";

export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}

export interface ZoomButtonsProps {
  zoom: number;
  zoomOut: () => void;
  resetZoom: () => void;
  zoomIn: () => void;
  fit: () => void;
  /** The keys are shown only where the board answers them. */
  keyHints: boolean;
  children?: ReactNode;
}

export function ZoomButtons(props: ZoomButtonsProps) {
  const messages = useBoardMessages();
  const percent = zoomPercent(props.zoom);
  const key = (hint: string) => (props.keyHints ? hint : undefined);
  return (
    <div className="vb-zoom-bar" role="group" aria-label={messages.navigationAriaLabel}>
      <Tooltip label={messages.zoomOut} keyHint={key("−")} side="top">
        <button type="button" className="vb-bar-button" aria-label={messages.zoomOut} onClick={props.zoomOut}>
          <Icon name="minus" />
        </button>
      </Tooltip>
      <Tooltip label={messages.zoomReset} side="top">
        <button
          type="button"
          className="vb-bar-button vb-zoom-value"
          aria-label={`${percent} — ${messages.zoomReset}`}
          onClick={props.resetZoom}
        >
          {percent}
        </button>
      </Tooltip>
      <Tooltip label={messages.zoomIn} keyHint={key("+")} side="top">
        <button type="button" className="vb-bar-button" aria-label={messages.zoomIn} onClick={props.zoomIn}>
          <Icon name="plus" />
        </button>
      </Tooltip>
      <span className="vb-divider" aria-hidden="true" />
      <Tooltip label={messages.fitToScreen} keyHint={key("Shift+1")} side="top">
        <button type="button" className="vb-bar-button" aria-label={messages.fitToScreen} onClick={props.fit}>
          <Icon name="fit" />
        </button>
      </Tooltip>
      {props.children}
    </div>
  );
}
