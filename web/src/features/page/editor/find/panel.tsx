import type { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { useEditorState } from "@tiptap/react";
import { ChevronDownIcon, ChevronUpIcon, XIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Button, useTranslate } from "../../outside";
import { UI_EVENT } from "../meta";
import { findKey, readFind, type FindMatch } from ".";

/** Find and replace in the page; replacing is absent when the page is shown read-only. */
export function FindPanel({ editor, readOnly, onClose }: { editor: Editor; readOnly: boolean; onClose: () => void }) {
  const tr = useTranslate();
  const [text, setText] = useState("");
  const [replacement, setReplacement] = useState("");
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [index, setIndex] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const matches = useEditorState({
    editor,
    selector: ({ editor: current }) => (current ? readFind(current.state).matches : []),
    equalityFn: (a, b) => a === b,
  });

  useEffect(() => {
    const timer = setTimeout(() => {
      input.current?.focus();
      input.current?.select();
    }, 20);
    return () => clearTimeout(timer);
  }, []);

  useEffect(() => {
    editor.view.dispatch(
      editor.state.tr.setMeta(findKey, text === "" ? null : { text, caseSensitive }).setMeta("addToHistory", false),
    );
    setIndex(0);
  }, [editor, text, caseSensitive]);

  useEffect(
    () => () => {
      if (!editor.isDestroyed) editor.view.dispatch(editor.state.tr.setMeta(findKey, null).setMeta("addToHistory", false));
    },
    [editor],
  );

  const current = matches.length === 0 ? -1 : Math.min(index, matches.length - 1);

  const go = (step: 1 | -1) => {
    if (matches.length === 0) return;
    const next = (current + step + matches.length) % matches.length;
    setIndex(next);
    select(matches[next]!);
  };

  const select = (match: FindMatch) => {
    const { state, view } = editor;
    view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, match.from, match.to)).scrollIntoView());
  };

  const replaceCurrent = () => {
    const match = matches[current] ?? matches[0];
    if (!match || readOnly) return;
    editor.view.dispatch(editor.state.tr.insertText(replacement, match.from, match.to).setMeta(UI_EVENT, "replace"));
  };

  const replaceAll = () => {
    if (matches.length === 0 || readOnly) return;
    const transaction = editor.state.tr;
    for (const match of [...matches].reverse()) transaction.insertText(replacement, match.from, match.to);
    editor.view.dispatch(transaction.setMeta(UI_EVENT, "replace-all"));
  };

  const count =
    text === ""
      ? tr("Digite para buscar")
      : matches.length === 0
        ? tr("Nenhum resultado")
        : tr("{{value1}} de {{value2}}", { value1: String(current + 1), value2: String(matches.length) });

  return (
    <section
      role="search"
      aria-label={tr("Buscar e substituir na página")}
      data-find-panel=""
      className="vd-find fixed top-20 right-6 z-30 grid w-[26rem] max-w-[calc(100vw-3rem)] gap-2 rounded-lg border bg-popover p-3 text-sm shadow-lg"
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          onClose();
        }
      }}
    >
      <div className="flex items-center gap-1">
        <input
          ref={input}
          value={text}
          aria-label={tr("Buscar")}
          placeholder={tr("Buscar")}
          className="h-8 min-w-0 flex-1 rounded-md border bg-background px-2 outline-none focus:ring-2 focus:ring-ring/40"
          onChange={(event) => setText(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              go(event.shiftKey ? -1 : 1);
            }
          }}
        />
        <Button variant="ghost" size="icon-sm" aria-label={tr("Anterior")} onClick={() => go(-1)}>
          <ChevronUpIcon />
        </Button>
        <Button variant="ghost" size="icon-sm" aria-label={tr("Próximo")} onClick={() => go(1)}>
          <ChevronDownIcon />
        </Button>
        <Button variant="ghost" size="icon-sm" aria-label={tr("Fechar")} onClick={onClose}>
          <XIcon />
        </Button>
      </div>
      <div className="flex items-center justify-between text-xs text-muted-foreground">
        <span data-find-count="" aria-live="polite">
          {count}
        </span>
        <label className="flex items-center gap-1.5">
          <input type="checkbox" checked={caseSensitive} onChange={(event) => setCaseSensitive(event.currentTarget.checked)} />
          {tr("Diferenciar maiúsculas e minúsculas")}
        </label>
      </div>
      {readOnly ? (
        <p className="text-xs text-muted-foreground">{tr("Somente leitura: a substituição está desativada.")}</p>
      ) : (
        <div className="flex items-center gap-1">
          <input
            value={replacement}
            aria-label={tr("Substituir por")}
            placeholder={tr("Substituir por")}
            className="h-8 min-w-0 flex-1 rounded-md border bg-background px-2 outline-none focus:ring-2 focus:ring-ring/40"
            onChange={(event) => setReplacement(event.currentTarget.value)}
          />
          <Button variant="outline" size="sm" onClick={replaceCurrent} disabled={matches.length === 0}>
            {tr("Substituir")}
          </Button>
          <Button variant="outline" size="sm" onClick={replaceAll} disabled={matches.length === 0}>
            {tr("Tudo")}
          </Button>
        </div>
      )}
    </section>
  );
}
