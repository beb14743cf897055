import type { Editor } from "@tiptap/core";
import { useEffect, useRef, useSyncExternalStore } from "react";
import { cn, useLocale, useTranslate } from "../../outside";
import { characterCount, readPageIndex } from "../page-index";
import type { ReadableStore } from "../store";

/** How saving stands, as the persistence of the page reports it. */
export type PageSaveState = "saved" | "saving" | "offline" | "conflict" | "error";

const SAVE_TEXTS: Record<Exclude<PageSaveState, "saved">, string> = {
  saving: "Salvando no servidor…",
  offline: "Sem conexão — alterações pendentes",
  conflict: "Conflito de versão — revise o aviso",
  error: "Não foi possível sincronizar",
};

/**
 * Save state, words and characters under the editor. The save state flips with every key typed: the line reads
 * it from its store, so that only the line draws again.
 */
export function MetaLine({
  editor,
  readOnly,
  saveState: saveStore,
  collaborative,
}: {
  editor: Editor;
  readOnly: boolean;
  saveState: ReadableStore<PageSaveState>;
  collaborative: boolean;
}) {
  const saveState = useSyncExternalStore(saveStore.subscribe, saveStore.get);
  const tr = useTranslate();
  const { formatNumber } = useLocale();
  const words = useRef<HTMLSpanElement>(null);
  const characters = useRef<HTMLSpanElement>(null);

  // The counts change with every key: they are written straight into their elements, once a frame. A render
  // of the page's components while the caret is in the editor would have the renderer measure the selection
  // across the whole page.
  useEffect(() => {
    let frame = 0;
    let shown = "";
    const write = () => {
      frame = 0;
      const index = readPageIndex(editor.state);
      const counts = index ? { words: index.words, characters: characterCount(index) } : { words: 0, characters: 0 };
      const text = `${counts.words}/${counts.characters}`;
      if (text === shown) return;
      shown = text;
      if (words.current)
        words.current.textContent = `${formatNumber(counts.words)} ${tr(counts.words === 1 ? "palavra" : "palavras")}`;
      if (characters.current) {
        characters.current.textContent = `${formatNumber(counts.characters)} ${tr(counts.characters === 1 ? "caractere" : "caracteres")}`;
      }
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(write);
    };
    write();
    editor.on("transaction", schedule);
    return () => {
      cancelAnimationFrame(frame);
      editor.off("transaction", schedule);
    };
  }, [editor, formatNumber, tr]);
  const status = readOnly
    ? tr("Somente leitura")
    : saveState === "saved"
      ? tr(collaborative ? "Salvo para todos" : "Salvo no servidor")
      : tr(SAVE_TEXTS[saveState]);
  return (
    <div
      data-meta-line=""
      className="mt-6 flex flex-wrap items-center gap-x-4 gap-y-1 border-t pt-3 text-xs text-muted-foreground"
    >
      <span className="flex items-center gap-1.5" data-save-state={readOnly ? "read-only" : saveState}>
        <span
          aria-hidden
          className={cn(
            "size-1.5 rounded-full bg-success",
            (saveState === "saving" || saveState === "offline") && "bg-amber-500",
            (saveState === "conflict" || saveState === "error") && "bg-destructive",
            readOnly && "bg-muted-foreground",
          )}
        />
        {status}
      </span>
      <span ref={words} data-word-count="" />
      <span ref={characters} data-character-count="" />
    </div>
  );
}
