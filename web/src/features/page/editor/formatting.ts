import type { ChainedCommands, Editor } from "@tiptap/core";
import { UI_EVENT } from "./meta";

/* The formatting state the toolbars show, and the formatting actions they share with the right-click menu. */

export interface FormattingFlags {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strike: boolean;
  code: boolean;
  highlight: boolean;
  link: boolean;
  subscript: boolean;
  superscript: boolean;
  paragraph: boolean;
  heading1: boolean;
  heading2: boolean;
  heading3: boolean;
  bulletList: boolean;
  orderedList: boolean;
  taskList: boolean;
  blockquote: boolean;
  codeBlock: boolean;
  callout: boolean;
  details: boolean;
  table: boolean;
  alignLeft: boolean;
  alignCenter: boolean;
  alignRight: boolean;
  alignJustify: boolean;
  canUndo: boolean;
  canRedo: boolean;
}

export const NO_EDITOR_FLAGS: FormattingFlags = {
  bold: false, italic: false, underline: false, strike: false, code: false, highlight: false, link: false,
  subscript: false, superscript: false, paragraph: true, heading1: false, heading2: false, heading3: false,
  bulletList: false, orderedList: false, taskList: false, blockquote: false, codeBlock: false, callout: false,
  details: false, table: false, alignLeft: true, alignCenter: false, alignRight: false, alignJustify: false,
  canUndo: false, canRedo: false,
};

export function formattingFlags(editor: Editor | null): FormattingFlags {
  if (!editor) return NO_EDITOR_FLAGS;
  const active = (name: string, attributes?: Record<string, unknown>) => editor.isActive(name, attributes);
  const aligned = (value: string) => editor.isActive({ textAlign: value });
  const alignCenter = aligned("center");
  const alignRight = aligned("right");
  const alignJustify = aligned("justify");
  const undoable = editor.can() as unknown as { undo?: () => boolean; redo?: () => boolean };
  return {
    bold: active("bold"),
    italic: active("italic"),
    underline: active("underline"),
    strike: active("strike"),
    code: active("code"),
    highlight: active("highlight"),
    link: active("link"),
    subscript: active("subscript"),
    superscript: active("superscript"),
    paragraph: active("paragraph"),
    heading1: active("heading", { level: 1 }),
    heading2: active("heading", { level: 2 }),
    heading3: active("heading", { level: 3 }),
    bulletList: active("bulletList"),
    orderedList: active("orderedList"),
    taskList: active("taskList"),
    blockquote: active("blockquote"),
    codeBlock: active("codeBlock"),
    callout: active("callout"),
    details: active("details"),
    table: active("table"),
    alignLeft: !alignCenter && !alignRight && !alignJustify,
    alignCenter,
    alignRight,
    alignJustify,
    canUndo: undoable.undo?.() ?? false,
    canRedo: undoable.redo?.() ?? false,
  };
}

/** Runs commands as one transaction marked as a control's, focusing the editor first. */
export function run(editor: Editor, build: (chain: ChainedCommands) => ChainedCommands, source = "toolbar"): boolean {
  return build(editor.chain().focus().setMeta(UI_EVENT, source)).run();
}

export type BlockKind = "paragraph" | "heading1" | "heading2" | "heading3" | "blockquote" | "codeBlock" | "bulletList" | "orderedList" | "taskList";

export function setBlockKind(editor: Editor, kind: BlockKind, source?: string): void {
  run(
    editor,
    (chain) => {
      switch (kind) {
        case "paragraph":
          return chain.setParagraph();
        case "heading1":
          return chain.setHeading({ level: 1 });
        case "heading2":
          return chain.setHeading({ level: 2 });
        case "heading3":
          return chain.setHeading({ level: 3 });
        case "blockquote":
          return chain.toggleBlockquote();
        case "codeBlock":
          return chain.toggleCodeBlock();
        case "bulletList":
          return chain.toggleBulletList();
        case "orderedList":
          return chain.toggleOrderedList();
        case "taskList":
          return chain.toggleTaskList();
      }
    },
    source,
  );
}

/** Every mark off and the alignment back to none. */
export const clearFormatting = (editor: Editor, source?: string): boolean =>
  run(editor, (chain) => chain.unsetAllMarks().unsetTextAlign(), source);

export type Alignment = "left" | "center" | "right" | "justify";

export const setAlignment = (editor: Editor, alignment: Alignment, source?: string): boolean =>
  run(editor, (chain) => (alignment === "left" ? chain.unsetTextAlign() : chain.setTextAlign(alignment)), source);

/** The block type the toolbar names. */
export function blockTypeLabel(flags: FormattingFlags): string {
  if (flags.heading1) return "Título 1";
  if (flags.heading2) return "Título 2";
  if (flags.heading3) return "Título 3";
  if (flags.blockquote) return "Citação";
  if (flags.bulletList || flags.taskList) return "Lista";
  if (flags.orderedList) return "Lista numerada";
  if (flags.paragraph) return "Texto";
  return "Bloco";
}
