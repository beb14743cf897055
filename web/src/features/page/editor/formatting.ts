import type { ChainedCommands, Editor } from "@tiptap/core";
import { redoDepth, undoDepth } from "@tiptap/pm/history";
import type { EditorState } from "@tiptap/pm/state";
import { yUndoPluginKey } from "@tiptap/y-tiptap";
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
  bold: false,
  italic: false,
  underline: false,
  strike: false,
  code: false,
  highlight: false,
  link: false,
  subscript: false,
  superscript: false,
  paragraph: true,
  heading1: false,
  heading2: false,
  heading3: false,
  bulletList: false,
  orderedList: false,
  taskList: false,
  blockquote: false,
  codeBlock: false,
  callout: false,
  details: false,
  table: false,
  alignLeft: true,
  alignCenter: false,
  alignRight: false,
  alignJustify: false,
  canUndo: false,
  canRedo: false,
};

/** The node types around the caret, innermost first, read from its resolved position alone. */
function caretFlags(state: EditorState): FormattingFlags {
  const { $from } = state.selection;
  const marks = new Set((state.storedMarks ?? $from.marks()).map((mark) => mark.type.name));
  const around = new Set<string>();
  for (let depth = $from.depth; depth > 0; depth -= 1) around.add($from.node(depth).type.name);
  const parent = $from.parent;
  const level = parent.type.name === "heading" ? parent.attrs.level : null;
  const align = parent.attrs.textAlign;
  return {
    bold: marks.has("bold"),
    italic: marks.has("italic"),
    underline: marks.has("underline"),
    strike: marks.has("strike"),
    code: marks.has("code"),
    highlight: marks.has("highlight"),
    link: marks.has("link"),
    subscript: marks.has("subscript"),
    superscript: marks.has("superscript"),
    paragraph: parent.type.name === "paragraph",
    heading1: level === 1,
    heading2: level === 2,
    heading3: level === 3,
    bulletList: around.has("bulletList"),
    orderedList: around.has("orderedList"),
    taskList: around.has("taskList"),
    blockquote: around.has("blockquote"),
    codeBlock: around.has("codeBlock"),
    callout: around.has("callout"),
    details: around.has("details"),
    table: around.has("table"),
    alignLeft: align !== "center" && align !== "right" && align !== "justify",
    alignCenter: align === "center",
    alignRight: align === "right",
    alignJustify: align === "justify",
    canUndo: false,
    canRedo: false,
  };
}

/** The shared room's undo manager, when the editor edits the room's document (its own history is off then). */
function sharedUndoManager(state: EditorState) {
  return (yUndoPluginKey.getState(state) as { undoManager?: SharedUndoManager } | undefined)?.undoManager;
}

interface SharedUndoManager {
  undoStack: readonly unknown[];
  redoStack: readonly unknown[];
  on(event: "stack-item-added" | "stack-item-popped" | "stack-cleared", listener: () => void): void;
  off(event: "stack-item-added" | "stack-item-popped" | "stack-cleared", listener: () => void): void;
}

/** Whether undo and redo can run, from the history the editor actually uses: the room's, or its own. */
export function historyFlags(state: EditorState): Pick<FormattingFlags, "canUndo" | "canRedo"> {
  const shared = sharedUndoManager(state);
  if (shared) return { canUndo: shared.undoStack.length > 0, canRedo: shared.redoStack.length > 0 };
  return { canUndo: undoDepth(state) > 0, canRedo: redoDepth(state) > 0 };
}

/**
 * Calls `listener` whenever the history may have changed. The room's undo manager moves a step to the redo
 * stack only after the editor has seen the undone content, so its own events are listened to as well.
 */
export function subscribeHistory(editor: Editor, listener: () => void): () => void {
  const shared = sharedUndoManager(editor.state);
  const events = ["stack-item-added", "stack-item-popped", "stack-cleared"] as const;
  editor.on("transaction", listener);
  for (const event of events) shared?.on(event, listener);
  return () => {
    editor.off("transaction", listener);
    for (const event of events) shared?.off(event, listener);
  };
}

/**
 * The flags for the selection. A caret is read from its position alone (this runs after every key); a
 * range asks the editor, which looks at everything selected.
 */
export function formattingFlags(editor: Editor | null): FormattingFlags {
  if (!editor) return NO_EDITOR_FLAGS;
  const { state } = editor;
  const history = historyFlags(state);
  if (state.selection.empty) return { ...caretFlags(state), ...history };
  const active = (name: string, attributes?: Record<string, unknown>) => editor.isActive(name, attributes);
  const aligned = (value: string) => editor.isActive({ textAlign: value });
  const alignCenter = aligned("center");
  const alignRight = aligned("right");
  const alignJustify = aligned("justify");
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
    ...history,
  };
}

/** Runs commands as one transaction marked as a control's, focusing the editor first. */
export function run(editor: Editor, build: (chain: ChainedCommands) => ChainedCommands, source = "toolbar"): boolean {
  return build(editor.chain().focus().setMeta(UI_EVENT, source)).run();
}

export type BlockKind =
  "paragraph" | "heading1" | "heading2" | "heading3" | "blockquote" | "codeBlock" | "bulletList" | "orderedList" | "taskList";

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
