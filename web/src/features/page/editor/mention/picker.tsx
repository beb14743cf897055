import { useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { cn, useTranslate } from "../../outside";
import { useCaretPlacement } from "../suggestion-popup";
import type { ExternalStore } from "../store";
import type { MentionPickerState } from ".";
import { roleName } from "../../mentions/rules";

/** The people offered while a mention is typed. */
export function MentionPicker({ store }: { store: ExternalStore<MentionPickerState | null> }) {
  const tr = useTranslate();
  const state = useSyncExternalStore(store.subscribe, store.get, store.get);
  const { popup, style } = useCaretPlacement(state?.rect, state?.items.length);
  if (state === null) return null;
  return createPortal(
    <div
      ref={popup}
      role="listbox"
      aria-label={tr("Mencionar pessoa")}
      className="fixed z-50 w-64 rounded-lg border bg-popover p-1 text-popover-foreground shadow-lg"
      style={style}
      onMouseDown={(event) => event.preventDefault()}
    >
      <div className="flex justify-between px-2 py-1 text-xs">
        <span className="font-semibold">{tr("Pessoas")}</span>
        <span className="text-muted-foreground">
          {state.items.length > 0 ? tr("{{value1}} resultados", { value1: String(state.items.length) }) : tr("Sem resultados")}
        </span>
      </div>
      {state.items.length === 0 && (
        <p className="px-2 py-2 text-sm text-muted-foreground">{tr("Sem acesso ou fora do espaço.")}</p>
      )}
      {state.items.map((member, index) => (
        <div
          key={member.userId}
          role="option"
          aria-selected={index === state.index}
          className={cn("flex cursor-pointer justify-between rounded px-2 py-1.5 text-sm", index === state.index && "bg-accent")}
          onClick={() => state.choose(member)}
        >
          <span>{member.displayName}</span>
          <span className="text-xs text-muted-foreground">{roleName(member.role)}</span>
        </div>
      ))}
    </div>,
    document.body,
  );
}
