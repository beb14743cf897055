import type { Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";
import { cn, useLocale, useTranslate } from "../../outside";
import { characterCount, readPageIndex } from "../page-index";

/** How saving stands, as the persistence of the page reports it. */
export type PageSaveState = "saved" | "saving" | "offline" | "conflict" | "error";

const SAVE_TEXTS: Record<Exclude<PageSaveState, "saved">, string> = {
  saving: "Salvando no servidor…",
  offline: "Sem conexão — alterações pendentes",
  conflict: "Conflito de versão — revise o aviso",
  error: "Não foi possível sincronizar",
};

/** Save state, words and characters under the editor. Without a save state only the counts show. */
export function MetaLine({
  editor,
  readOnly,
  saveState,
  collaborative,
}: {
  editor: Editor;
  readOnly: boolean;
  saveState: PageSaveState | null;
  collaborative: boolean;
}) {
  const tr = useTranslate();
  const { formatNumber } = useLocale();
  const counts = useEditorState({
    editor,
    selector: ({ editor: current }) => {
      const index = current ? readPageIndex(current.state) : undefined;
      return index ? { words: index.words, characters: characterCount(index) } : { words: 0, characters: 0 };
    },
  });
  const status = readOnly
    ? tr("Somente leitura")
    : saveState === null
      ? null
      : saveState === "saved"
        ? tr(collaborative ? "Salvo para todos" : "Salvo no servidor")
        : tr(SAVE_TEXTS[saveState]);
  return (
    <div data-meta-line="" className="mt-6 flex flex-wrap items-center gap-x-4 gap-y-1 border-t pt-3 text-xs text-muted-foreground">
      {status !== null && (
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
      )}
      <span data-word-count="">
        {formatNumber(counts.words)} {tr(counts.words === 1 ? "palavra" : "palavras")}
      </span>
      <span data-character-count="">
        {formatNumber(counts.characters)} {tr(counts.characters === 1 ? "caractere" : "caracteres")}
      </span>
    </div>
  );
}
