import type { Editor } from "@tiptap/core";
import { useEffect, useReducer } from "react";

/** Draws the calling component again after every editor transaction, scroll and window resize: chrome placed over the page. */
export function useRedrawOnLayout(editor: Editor): () => void {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    editor.on("transaction", redraw);
    window.addEventListener("scroll", redraw, true);
    window.addEventListener("resize", redraw);
    return () => {
      editor.off("transaction", redraw);
      window.removeEventListener("scroll", redraw, true);
      window.removeEventListener("resize", redraw);
    };
  }, [editor]);
  return redraw;
}
