import type { Editor } from "@tiptap/core";
import { NodeSelection, TextSelection, type EditorState } from "@tiptap/pm/state";
import { useEditorState } from "@tiptap/react";
import { BubbleMenu } from "@tiptap/react/menus";
import {
  BoldIcon,
  ChevronDownIcon,
  EllipsisIcon,
  HighlighterIcon,
  ItalicIcon,
  LinkIcon,
  StrikethroughIcon,
  UnderlineIcon,
} from "lucide-react";
import { useRef, useState, type ReactNode } from "react";
import { NO_BUBBLE_TYPES } from "../../model";
import { cn, useTranslate } from "../../outside";
import { blockTypeLabel, clearFormatting, formattingFlags, run, setAlignment, setBlockKind } from "../formatting";
import { ALIGNMENTS, BLOCK_KINDS } from "../toolbar";
import { HighlightChoices, PopupItem } from "../toolbar/parts";
import { ToolbarPopup } from "../toolbar/popup";

const NO_BUBBLE: ReadonlySet<string> = new Set(NO_BUBBLE_TYPES);

/** A non-empty text selection outside code and the structured blocks. */
export function bubbleWanted(state: EditorState): boolean {
  const { selection } = state;
  if (selection.empty || !(selection instanceof TextSelection) || selection instanceof NodeSelection) return false;
  if (state.doc.textBetween(selection.from, selection.to).trim() === "") return false;
  const { $from } = selection;
  for (let depth = $from.depth; depth >= 0; depth -= 1) if (NO_BUBBLE.has($from.node(depth).type.name)) return false;
  return true;
}

const TURN_INTO = BLOCK_KINDS.filter((entry) => entry.kind !== "codeBlock");

/*
 * The menu's options are the same on every render: the menu hands changed ones to its plugin in a transaction
 * of their own, which the editor would draw on every key that renders the page.
 */
const showBubble = ({ editor, state }: { editor: Editor; state: EditorState }) => editor.isEditable && bubbleWanted(state);
const BUBBLE_PLACEMENT = { offset: 8 };

export function BubbleToolbar({ editor, openLink }: { editor: Editor; openLink?: () => void }) {
  const tr = useTranslate();
  const flags = useEditorState({ editor, selector: ({ editor: current }) => formattingFlags(current) });
  const [open, setOpen] = useState<"turn" | "highlight" | "align" | "more" | null>(null);
  const anchors = {
    turn: useRef<HTMLButtonElement>(null),
    highlight: useRef<HTMLButtonElement>(null),
    align: useRef<HTMLButtonElement>(null),
    more: useRef<HTMLButtonElement>(null),
  };
  const close = () => setOpen(null);

  const button = (label: string, icon: ReactNode, action: () => void, active?: boolean, ref?: React.Ref<HTMLButtonElement>) => (
    <button
      ref={ref}
      type="button"
      aria-label={label}
      title={label}
      aria-pressed={active}
      className="inline-flex h-7 min-w-7 items-center justify-center gap-1 rounded px-1 text-sm hover:bg-accent aria-pressed:text-primary [&_svg]:size-4"
      onMouseDown={(event) => event.preventDefault()}
      onClick={action}
    >
      {icon}
    </button>
  );
  const popup = (key: NonNullable<typeof open>, label: string, content: ReactNode) =>
    open === key && (
      <ToolbarPopup anchor={anchors[key]} label={label} onClose={close}>
        {content}
      </ToolbarPopup>
    );

  return (
    <BubbleMenu
      editor={editor}
      shouldShow={showBubble}
      options={BUBBLE_PLACEMENT}
      className={cn(
        "vd-bubble z-40 flex items-center gap-0.5 rounded-lg border bg-popover p-1 text-popover-foreground shadow-md",
      )}
      data-page-bubble=""
    >
      {button(
        tr("Transformar em"),
        <>
          {tr(blockTypeLabel(flags))}
          <ChevronDownIcon />
        </>,
        () => setOpen(open === "turn" ? null : "turn"),
        undefined,
        anchors.turn,
      )}
      {button(tr("Negrito"), <BoldIcon />, () => run(editor, (c) => c.toggleBold(), "bubble"), flags.bold)}
      {button(tr("Itálico"), <ItalicIcon />, () => run(editor, (c) => c.toggleItalic(), "bubble"), flags.italic)}
      {button(tr("Sublinhado"), <UnderlineIcon />, () => run(editor, (c) => c.toggleUnderline(), "bubble"), flags.underline)}
      {button(tr("Tachado"), <StrikethroughIcon />, () => run(editor, (c) => c.toggleStrike(), "bubble"), flags.strike)}
      {button(
        tr("Destacar"),
        <HighlighterIcon />,
        () => setOpen(open === "highlight" ? null : "highlight"),
        flags.highlight,
        anchors.highlight,
      )}
      {openLink && button(tr("Adicionar ou editar link"), <LinkIcon />, openLink, flags.link)}
      {button(tr("Alinhamento"), ALIGNMENTS[0]!.icon, () => setOpen(open === "align" ? null : "align"), undefined, anchors.align)}
      {button(tr("Mais formatação"), <EllipsisIcon />, () => setOpen(open === "more" ? null : "more"), undefined, anchors.more)}
      {popup(
        "turn",
        tr("Transformar em"),
        TURN_INTO.map(({ kind, label }) => (
          <PopupItem key={kind} active={flags[kind]} onSelect={() => (setBlockKind(editor, kind, "bubble"), close())}>
            {tr(label)}
          </PopupItem>
        )),
      )}
      {popup("highlight", tr("Destacar"), <HighlightChoices editor={editor} close={close} />)}
      {popup(
        "align",
        tr("Alinhamento"),
        ALIGNMENTS.map((entry) => (
          <PopupItem key={entry.value} onSelect={() => (setAlignment(editor, entry.value, "bubble"), close())}>
            {entry.icon}
            {tr(entry.label)}
          </PopupItem>
        )),
      )}
      {popup(
        "more",
        tr("Mais formatação"),
        <>
          <PopupItem active={flags.code} onSelect={() => (run(editor, (c) => c.toggleCode(), "bubble"), close())}>
            {tr("Código embutido")}
          </PopupItem>
          <PopupItem active={flags.subscript} onSelect={() => (run(editor, (c) => c.toggleSubscript(), "bubble"), close())}>
            {tr("Subscrito")}
          </PopupItem>
          <PopupItem active={flags.superscript} onSelect={() => (run(editor, (c) => c.toggleSuperscript(), "bubble"), close())}>
            {tr("Sobrescrito")}
          </PopupItem>
          <PopupItem onSelect={() => (clearFormatting(editor, "bubble"), close())}>{tr("Limpar formatação")}</PopupItem>
        </>,
      )}
    </BubbleMenu>
  );
}
