import type { Editor } from "@tiptap/core";
import { useEffect, useReducer, useRef } from "react";

/**
 * Draws the calling component again after every editor transaction, scroll and window resize while `shows`
 * says it has chrome placed over the page, and once when that changes: chrome with nothing to show costs the
 * page's keys no render.
 */
export function useRedrawOnLayout(editor: Editor, shows: (editor: Editor) => boolean): () => void {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const latest = useRef(shows);
  latest.current = shows;
  useEffect(() => {
    let shown = latest.current(editor);
    const onTransaction = () => {
      const now = latest.current(editor);
      if (now || now !== shown) redraw();
      shown = now;
    };
    const onLayout = () => {
      if (shown) redraw();
    };
    editor.on("transaction", onTransaction);
    window.addEventListener("scroll", onLayout, true);
    window.addEventListener("resize", onLayout);
    return () => {
      editor.off("transaction", onTransaction);
      window.removeEventListener("scroll", onLayout, true);
      window.removeEventListener("resize", onLayout);
    };
  }, [editor]);
  return redraw;
}
