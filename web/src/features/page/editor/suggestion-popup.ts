import type { SuggestionOptions } from "@tiptap/suggestion";
import { useLayoutEffect, useRef, useState } from "react";
import { placeAtCaret } from "./popup-place";
import type { ExternalStore } from "./store";

/** What a caret popup of a suggestion (slash menu, mention picker) publishes while it is open. */
export interface SuggestionPopupState<Item> {
  query: string;
  items: readonly Item[];
  index: number;
  rect: DOMRect | null;
  choose: (item: Item) => void;
}

/**
 * The suggestion's renderer, publishing to a store: Escape closes, the arrows move the highlight around,
 * `accept` says which keys choose the highlighted item; nothing is handled while an input method composes.
 */
export function storeRenderer<Item>(
  store: ExternalStore<SuggestionPopupState<Item> | null>,
  accept: (event: KeyboardEvent) => boolean,
): NonNullable<SuggestionOptions<Item>["render"]> {
  return () => {
    const publish = (props: {
      query: string;
      items: Item[];
      command: (item: Item) => void;
      clientRect?: (() => DOMRect | null) | null;
    }) =>
      store.set({
        query: props.query,
        items: props.items,
        index: 0,
        rect: props.clientRect?.() ?? null,
        choose: (item) => props.command(item),
      });
    return {
      onStart: publish,
      onUpdate: publish,
      onKeyDown: ({ event }) => {
        const state = store.get();
        if (state === null || event.isComposing) return false;
        if (event.key === "Escape") {
          store.set(null);
          return true;
        }
        const count = state.items.length;
        if ((event.key === "ArrowDown" || event.key === "ArrowUp") && count > 0) {
          store.set({ ...state, index: (state.index + (event.key === "ArrowDown" ? 1 : count - 1)) % count });
          return true;
        }
        const chosen = state.items[state.index];
        if (!accept(event) || chosen === undefined) return false;
        state.choose(chosen);
        return true;
      },
      onExit: () => store.set(null),
    };
  };
}

/** Places a popup at the caret once it has been measured; hidden until then. */
export function useCaretPlacement(rect: DOMRect | null | undefined, itemCount: number | undefined) {
  const popup = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ left: number; top: number } | null>(null);
  useLayoutEffect(() => {
    if (!rect || !popup.current) return;
    setPosition(
      placeAtCaret(
        rect,
        { width: popup.current.offsetWidth, height: popup.current.offsetHeight },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
  }, [rect, itemCount]);
  return { popup, style: position ?? { left: -9999, top: 0, visibility: "hidden" as const } };
}
