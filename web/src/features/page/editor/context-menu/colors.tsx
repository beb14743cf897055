import type { KeyboardEvent } from "react";
import type { Swatch } from "../../model";
import { cn, useTranslate } from "../../outside";

const COLUMNS = 5;

/** A swatch grid for the right-click menu: arrows move, up and down by a row, Home and End to the ends. */
export function ContextSwatches({
  swatches,
  current,
  kind,
  clearLabel,
  onPick,
  onClear,
}: {
  swatches: readonly Swatch[];
  current: string | null;
  kind: "text" | "highlight";
  clearLabel: string;
  onPick: (value: string) => void;
  onClear: () => void;
}) {
  const tr = useTranslate();
  const move = (event: KeyboardEvent<HTMLDivElement>) => {
    const buttons = [...event.currentTarget.querySelectorAll<HTMLButtonElement>(".vd-context-menu-swatch")];
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    if (at < 0) return;
    const steps: Record<string, number> = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: COLUMNS, ArrowUp: -COLUMNS };
    let next: number | null = null;
    if (event.key === "Home") next = 0;
    else if (event.key === "End") next = buttons.length - 1;
    else if (event.key in steps) next = Math.min(buttons.length - 1, Math.max(0, at + steps[event.key]!));
    if (next === null) return;
    event.preventDefault();
    event.stopPropagation();
    buttons[next]?.focus();
  };
  return (
    <div className="vd-context-menu-colors" onKeyDown={move}>
      <div className="vd-context-menu-colors-grid">
        {swatches.map((swatch) => (
          <button
            key={swatch.value}
            type="button"
            data-vd-cm-item="true"
            aria-label={tr(swatch.label)}
            title={tr(swatch.label)}
            className={cn("vd-context-menu-swatch", current === swatch.value && "is-selected")}
            style={kind === "text" ? { color: swatch.value } : { backgroundColor: swatch.value }}
            onClick={() => onPick(swatch.value)}
          >
            A
          </button>
        ))}
      </div>
      <button type="button" data-vd-cm-item="true" className="vd-context-menu-color-clear" onClick={onClear}>
        {clearLabel}
      </button>
    </div>
  );
}
