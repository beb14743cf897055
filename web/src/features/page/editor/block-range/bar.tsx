import type { Editor } from "@tiptap/core";
import { XIcon } from "lucide-react";
import { useEffect, useState, useSyncExternalStore } from "react";
import { copyToClipboard } from "../../model";
import { Button, ConfirmDialog, useNotice, useTranslate } from "../../outside";
import { blocksInRange } from "../block-handle/rules";
import { UI_EVENT } from "../meta";
import { blockRangeKey, type BlockRange } from ".";

function useBlockRange(editor: Editor): BlockRange | null {
  return useSyncExternalStore(
    (listener) => {
      editor.on("transaction", listener);
      return () => editor.off("transaction", listener);
    },
    () => blockRangeKey.getState(editor.state) ?? null,
  );
}

/** The bar of a chosen range of blocks: duplicate, copy the text, delete (after asking), or let go. */
export function BlockRangeBar({ editor, readOnly }: { editor: Editor; readOnly: boolean }) {
  const tr = useTranslate();
  const { notify } = useNotice();
  const range = useBlockRange(editor);
  const [asking, setAsking] = useState(false);
  const blocks = range === null ? [] : blocksInRange(editor.state.doc, range);
  const shown = !readOnly && range !== null && blocks.length > 0;
  const noun = blocks.length === 1 ? tr("bloco") : tr("blocos");

  useEffect(() => {
    if (!shown) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || asking) return;
      editor.commands.setBlockRange(null);
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [shown, asking, editor]);

  if (!shown || range === null) return null;

  const duplicate = () => {
    const slice = editor.state.doc.slice(range.from, range.to);
    editor.view.dispatch(
      editor.state.tr.insert(range.to, slice.content).setMeta(blockRangeKey, null).setMeta(UI_EVENT, "block-range"),
    );
  };
  const copy = async () => {
    const ok = await copyToClipboard(blocks.map((block) => block.node.textBetween(0, block.node.content.size, "\n")).join("\n"));
    notify(
      ok ? tr("Texto dos blocos copiado.") : tr("Não foi possível copiar o texto neste navegador."),
      ok ? "success" : "error",
    );
  };
  const remove = () => {
    const first = blocks[0]!;
    const last = blocks.at(-1)!;
    editor.view.dispatch(
      editor.state.tr
        .delete(first.pos, last.pos + last.node.nodeSize)
        .setMeta(blockRangeKey, null)
        .setMeta(UI_EVENT, "block-range")
        .scrollIntoView(),
    );
    editor.commands.focus();
    notify(tr("Blocos excluídos."), "info");
  };

  return (
    <>
      <div
        role="toolbar"
        aria-label={tr("Ações dos blocos selecionados")}
        data-block-range-bar=""
        className="fixed bottom-6 left-1/2 z-40 flex -translate-x-1/2 items-center gap-2 rounded-full border bg-background px-3 py-1.5 text-sm shadow-md"
      >
        <span data-block-range-count="">
          {blocks.length} {noun}
        </span>
        <Button size="sm" variant="ghost" onClick={duplicate}>
          {tr("Duplicar")}
        </Button>
        <Button size="sm" variant="ghost" onClick={() => void copy()}>
          {tr("Copiar texto")}
        </Button>
        <Button size="sm" variant="ghost" className="text-destructive" onClick={() => setAsking(true)}>
          {tr("Excluir")}
        </Button>
        <button
          type="button"
          aria-label={tr("Cancelar seleção de blocos")}
          className="rounded p-1 text-muted-foreground hover:text-foreground"
          onClick={() => editor.commands.setBlockRange(null)}
        >
          <XIcon className="size-4" />
        </button>
      </div>
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title={tr("Excluir {{value1}} {{value2}}?", { value1: blocks.length, value2: noun })}
        description={tr(
          "Os blocos selecionados serão removidos desta página. Você pode desfazer enquanto o editor estiver aberto.",
        )}
        confirmLabel={tr("Excluir blocos")}
        destructive
        onConfirm={remove}
      />
    </>
  );
}
