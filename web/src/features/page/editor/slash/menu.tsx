import { useLayoutEffect, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { cn, useTranslate } from "../../outside";
import { useCaretPlacement } from "../suggestion-popup";
import type { ExternalStore } from "../store";
import { SLASH_GROUPS, type SlashMenuState } from ".";

/** The block menu of the slash command, grouped, with the highlighted entry kept in view. */
export function SlashMenu({ store }: { store: ExternalStore<SlashMenuState | null> }) {
  const tr = useTranslate();
  const state = useSyncExternalStore(store.subscribe, store.get, store.get);
  const { popup, style } = useCaretPlacement(state?.rect, state?.items.length);

  useLayoutEffect(() => {
    popup.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: "nearest" });
  }, [state?.index]);

  if (state === null) return null;
  const query = state.query.replace(/^\/+/, "").trim();
  const selected = state.items[state.index];
  return createPortal(
    <div
      ref={popup}
      data-slash-menu=""
      className="vd-slash fixed z-50 flex max-h-96 w-80 flex-col overflow-hidden rounded-lg border bg-popover text-popover-foreground shadow-lg"
      style={style}
      onMouseDown={(event) => event.preventDefault()}
    >
      <div className="flex items-baseline justify-between border-b px-3 py-2 text-xs">
        <span className="font-semibold">{tr("Blocos")}</span>
        <span className="text-muted-foreground">
          {query === ""
            ? tr("Digite para filtrar")
            : `${state.items.length} ${tr(state.items.length === 1 ? "resultado" : "resultados")}`}
        </span>
      </div>
      <div role="listbox" aria-label={tr("Inserir bloco")} className="min-h-0 flex-1 overflow-y-auto p-1">
        {state.items.length === 0 && (
          <p className="px-2 py-3 text-sm text-muted-foreground">
            {query === "" ? tr("Nenhum bloco disponível.") : tr("Nenhum bloco encontrado para “{{value1}}”.", { value1: query })}
          </p>
        )}
        {SLASH_GROUPS.map((group) => {
          const members = state.items.filter((item) => item.group === group);
          if (members.length === 0) return null;
          return (
            <div key={group} role="group" aria-label={tr(group)}>
              <div className="px-2 pt-2 pb-1 text-[11px] font-medium tracking-wide text-muted-foreground uppercase">
                {tr(group)}
              </div>
              {members.map((item) => (
                <div
                  key={item.id}
                  role="option"
                  data-command={item.id}
                  aria-selected={item === selected}
                  className={cn("cursor-pointer rounded-md px-2 py-1.5", item === selected && "bg-accent")}
                  onClick={() => state.choose(item)}
                >
                  <div className="text-sm">{tr(item.title)}</div>
                  <div className="text-xs text-muted-foreground">{tr(item.description)}</div>
                </div>
              ))}
            </div>
          );
        })}
      </div>
      <div className="flex gap-3 border-t px-3 py-1.5 text-[11px] text-muted-foreground">
        <span>
          <kbd>↑↓</kbd> {tr("navegar")}
        </span>
        <span>
          <kbd>↵</kbd> {tr("inserir")}
        </span>
        <span>
          <kbd>Esc</kbd> {tr("fechar")}
        </span>
      </div>
    </div>,
    document.body,
  );
}
