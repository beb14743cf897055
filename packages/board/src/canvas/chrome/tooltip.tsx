// The tooltip of a bar button: pure markup the style sheet shows on hover and focus, hidden from assistive
// technology since the button carries its own name.
import type { ReactNode } from "react";

export type TooltipSide = "right" | "bottom" | "top" | "left";

export interface TooltipProps {
  label: string;
  keyHint?: string | undefined;
  explanation?: string | undefined;
  side: TooltipSide;
  children: ReactNode;
}

export function Tooltip({ label, keyHint, explanation, side, children }: TooltipProps) {
  return (
    <span className="vb-tip-anchor">
      {children}
      <span className={`vb-tip vb-tip-${side}`} aria-hidden="true">
        <span className="vb-tip-label">
          {label}
          {keyHint ? <kbd>{keyHint}</kbd> : null}
        </span>
        {explanation ? <span className="vb-tip-text">{explanation}</span> : null}
      </span>
    </span>
  );
}
