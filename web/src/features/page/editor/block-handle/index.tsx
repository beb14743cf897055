import type { Editor } from "@tiptap/core";
import { DragHandle } from "@tiptap/extension-drag-handle-react";
import type { Node as PMNode } from "@tiptap/pm/model";
import { NodeSelection } from "@tiptap/pm/state";
import { GripVerticalIcon, PlusIcon } from "lucide-react";
import { useCallback, useRef, useState } from "react";
import { blockIdOf, buildBlockLink, copyToClipboard } from "../../model";
import { dispatchWindowEvent, useNotice, useTranslate } from "../../outside";
import { ensureBlockIdAt } from "../block-id";
import { FloatingMenu, FloatingMenuItem } from "../floating-menu";
import { setBlockKind, type BlockKind } from "../formatting";
import { UI_EVENT } from "../meta";
import { blockHoverKey } from "../block-hover";
import { blockTextSelection, completedRange, type Block } from "./rules";

interface Current extends Block {
  node: PMNode;
}

const TRANSFORMS: readonly { label: string; kind: BlockKind }[] = [
  { label: "Texto", kind: "paragraph" },
  { label: "Título 1", kind: "heading1" },
  { label: "Título 2", kind: "heading2" },
  { label: "Título 3", kind: "heading3" },
  { label: "Lista com marcadores", kind: "bulletList" },
  { label: "Lista numerada", kind: "orderedList" },
  { label: "Citação", kind: "blockquote" },
];

/** The block under the pointer right now, or null when it changed under the handle. */
function liveBlock(editor: Editor, block: Current | null): Current | null {
  if (block === null) return null;
  const node = editor.state.doc.nodeAt(block.pos);
  return node === null ? null : { node, pos: block.pos, size: node.nodeSize };
}

function insertParagraph(editor: Editor, at: number): void {
  editor
    .chain()
    .focus()
    .setMeta(UI_EVENT, "block-handle")
    .insertContentAt(at, { type: "paragraph" })
    .setTextSelection(at + 1)
    .scrollIntoView()
    .run();
}

/**
 * The handle beside the block under the pointer: drag it to move the block, press "+" for a paragraph below,
 * press the grip for the block menu (or to complete a range of blocks).
 */
export function BlockHandle({ editor, readOnly }: { editor: Editor; readOnly: boolean }) {
  const tr = useTranslate();
  const { notify } = useNotice();
  const [current, setCurrent] = useState<Current | null>(null);
  const [menu, setMenu] = useState<{ block: Current; anchor: DOMRect } | null>(null);
  const rangeStart = useRef<Block | null>(null);
  const grip = useRef<HTMLButtonElement>(null);
  const anchor = useRef<HTMLElement | null>(null);
  const editing = !readOnly;

  const onNodeChange = useCallback(
    ({ node: given, pos: near }: { node: PMNode | null; pos: number }) => {
      anchor.current = null;
      const mark = (pos: number | null) => {
        if (!editor.isDestroyed && blockHoverKey.getState(editor.state) !== pos)
          editor.view.dispatch(editor.state.tr.setMeta(blockHoverKey, pos).setMeta("addToHistory", false));
      };
      if (given === null || near < 0 || near > editor.state.doc.content.size) return (mark(null), setCurrent(null));
      // The library names the top-level block but may give the position of a block inside it.
      const $near = editor.state.doc.resolve(near);
      const pos = $near.depth === 0 ? near : $near.before(1);
      const node = editor.state.doc.nodeAt(pos);
      if (node === null) return (mark(null), setCurrent(null));
      setCurrent({ node, pos, size: node.nodeSize });
      const dom = editor.view.nodeDOM(pos);
      if (dom instanceof HTMLElement) anchor.current = dom;
      mark(pos);
    },
    [editor],
  );

  const closeMenu = useCallback(() => setMenu(null), []);
  // The handle stands at the block's own box: the library would measure the innermost element under the
  // pointer, which inside a column list is not the block it moves.
  const reference = useCallback(() => {
    const element = anchor.current;
    return element?.isConnected ? { getBoundingClientRect: () => element.getBoundingClientRect() } : null;
  }, []);

  const pressGrip = () => {
    const block = liveBlock(editor, current);
    if (!block || !grip.current) return;
    const start = rangeStart.current;
    if (start !== null && editing) {
      rangeStart.current = null;
      editor.commands.setBlockRange(completedRange(start, block));
      notify(tr("Intervalo selecionado. Use a barra para duplicar, copiar ou excluir."), "success");
      setMenu(null);
      return;
    }
    if (editing && block.node.type.name === "columnList") {
      editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, block.pos)));
    }
    setMenu((open) => (open && open.block.pos === block.pos ? null : { block, anchor: grip.current!.getBoundingClientRect() }));
  };

  const act = (run: (block: Current) => void) => () => {
    const block = liveBlock(editor, menu?.block ?? null);
    setMenu(null);
    if (block) run(block);
  };

  const copyBlockText = async (block: Current) => {
    const ok = await copyToClipboard(block.node.textBetween(0, block.node.content.size, "\n"));
    notify(ok ? tr("Texto do bloco copiado.") : tr("Não foi possível copiar o texto neste navegador."), ok ? "success" : "error");
  };

  const copyBlockLink = async (block: Current) => {
    let id = blockIdOf(block.node);
    if (id === null && readOnly) return notify(tr("Este bloco ainda não tem um link salvo."), "info");
    if (!readOnly) id = ensureBlockIdAt(editor, block.pos);
    if (id === null) return notify(tr("Não foi possível identificar este bloco."), "error");
    if (!readOnly) dispatchWindowEvent("vindra:flush-save");
    const link = buildBlockLink(window.location.href, id);
    const ok = await copyToClipboard(link);
    notify(
      ok ? tr("Link do bloco copiado.") : tr("Não foi possível copiar automaticamente. Link: {{value1}}", { value1: link }),
      ok ? "success" : "info",
    );
  };

  const entries: { label: string; run: (block: Current) => void; editingOnly: boolean; destructive?: boolean }[] = [
    {
      label: "Duplicar bloco",
      editingOnly: true,
      run: (block) =>
        editor
          .chain()
          .focus()
          .setMeta(UI_EVENT, "block-handle")
          .insertContentAt(block.pos + block.size, block.node.toJSON())
          .run(),
    },
    {
      label: "Selecionar vários blocos",
      editingOnly: true,
      run: (block) => {
        rangeStart.current = block;
        editor.commands.setBlockRange({ a: block.pos, b: block.pos + block.size });
        notify(tr("Clique na alça do último bloco do intervalo."), "info");
      },
    },
    { label: "Inserir acima", editingOnly: true, run: (block) => insertParagraph(editor, block.pos) },
    { label: "Inserir abaixo", editingOnly: true, run: (block) => insertParagraph(editor, block.pos + block.size) },
    { label: "Copiar texto", editingOnly: false, run: (block) => void copyBlockText(block) },
    { label: "Copiar link do bloco", editingOnly: false, run: (block) => void copyBlockLink(block) },
    {
      label: "Excluir bloco",
      editingOnly: true,
      destructive: true,
      run: (block) =>
        editor
          .chain()
          .focus()
          .setMeta(UI_EVENT, "block-handle")
          .deleteRange({ from: block.pos, to: block.pos + block.size })
          .run(),
    },
  ];

  return (
    <>
      <DragHandle editor={editor} className="vd-block-handle" onNodeChange={onNodeChange} getReferencedVirtualElement={reference}>
        <div className="flex items-center gap-0.5 pr-1">
          {editing && (
            <button
              type="button"
              aria-label={tr("Inserir bloco abaixo")}
              title={tr("Inserir bloco abaixo")}
              className="grid size-6 place-items-center rounded text-muted-foreground hover:bg-accent hover:text-foreground"
              onClick={() => {
                const block = liveBlock(editor, current);
                if (block) insertParagraph(editor, block.pos + block.size);
              }}
            >
              <PlusIcon className="size-4" />
            </button>
          )}
          <button
            ref={grip}
            type="button"
            data-block-grip=""
            aria-label={tr("Ações do bloco")}
            aria-haspopup="menu"
            aria-expanded={menu !== null}
            title={editing ? tr("Ações do bloco (arraste para mover)") : tr("Ações do bloco")}
            className="grid size-6 cursor-grab place-items-center rounded text-muted-foreground hover:bg-accent hover:text-foreground"
            onClick={pressGrip}
          >
            <GripVerticalIcon className="size-4" />
          </button>
        </div>
      </DragHandle>
      {menu && (
        <FloatingMenu anchor={menu.anchor} label={tr("Ações do bloco")} ignore={grip.current} onClose={closeMenu}>
          {editing && (
            <div role="group" aria-label={tr("Transformar em")} className="border-b pb-1 mb-1">
              <p className="px-2 py-1 text-xs font-medium text-muted-foreground">{tr("Transformar em")}</p>
              {TRANSFORMS.map((transform) => (
                <FloatingMenuItem
                  key={transform.kind}
                  onSelect={act((block) => {
                    editor.chain().focus().setTextSelection(blockTextSelection(block)).run();
                    setBlockKind(editor, transform.kind, "block-handle");
                  })}
                >
                  {tr(transform.label)}
                </FloatingMenuItem>
              ))}
            </div>
          )}
          {entries
            .filter((entry) => editing || !entry.editingOnly)
            .map((entry) => (
              <FloatingMenuItem key={entry.label} danger={entry.destructive} onSelect={act(entry.run)}>
                {tr(entry.label)}
              </FloatingMenuItem>
            ))}
        </FloatingMenu>
      )}
    </>
  );
}
