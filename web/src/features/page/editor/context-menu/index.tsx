import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { TextSelection } from "@tiptap/pm/state";
import { BoldIcon, CodeIcon, ItalicIcon, LinkIcon, StrikethroughIcon, UnderlineIcon } from "lucide-react";
import { buildBlockLink, blockIdOf, copyToClipboard, HIGHLIGHT_COLORS, isAtomBlock, TEXT_COLORS } from "../../model";
import { dispatchWindowEvent, translateKey as t, type ContextMenuEntry } from "../../outside";
import { ensureBlockIdAt } from "../block-id";
import { clearFormatting, formattingFlags, run, setAlignment, setBlockKind, type BlockKind } from "../formatting";
import { UI_EVENT } from "../meta";
import type { SlashCommand } from "../slash";
import { ContextSwatches } from "./colors";

export interface ContextMenuDeps {
  editor: Editor;
  readOnly: boolean;
  commands: readonly SlashCommand[];
  openFind: () => void;
  openLink?: () => void;
  /** Absent until the page has a comments panel. */
  openComments?: () => void;
  notify: (message: string, tone?: "success" | "error") => void;
}

/** The top-level block under a document position. */
export function topLevelBlockAt(doc: PMNode, pos: number): { node: PMNode; pos: number } | null {
  if (doc.childCount === 0) return null;
  const $pos = doc.resolve(Math.min(Math.max(0, pos), doc.content.size));
  const index = Math.min($pos.index(0), doc.childCount - 1);
  const node = doc.child(index);
  return { node, pos: $pos.posAtIndex(index, 0) };
}

const SOURCE = "context-menu";

const TURN_INTO: readonly { kind: BlockKind; key: Parameters<typeof t>[0] }[] = [
  { kind: "paragraph", key: "contextMenu.text" },
  { kind: "heading1", key: "contextMenu.heading1" },
  { kind: "heading2", key: "contextMenu.heading2" },
  { kind: "heading3", key: "contextMenu.heading3" },
  { kind: "bulletList", key: "contextMenu.bulletList" },
  { kind: "orderedList", key: "contextMenu.orderedList" },
  { kind: "taskList", key: "contextMenu.taskList" },
  { kind: "blockquote", key: "contextMenu.quote" },
  { kind: "codeBlock", key: "editor.codeBlock" },
];

const INSERTS: readonly { id: string; key: Parameters<typeof t>[0] }[] = [
  { id: "table", key: "contextMenu.table" },
  { id: "image", key: "contextMenu.image" },
  { id: "callout", key: "editor.callout" },
  { id: "details", key: "contextMenu.toggle" },
  { id: "code-block", key: "editor.codeBlock" },
  { id: "divider", key: "contextMenu.divider" },
  { id: "columns-2", key: "contextMenu.columns" },
  { id: "mind-map", key: "editor.mindmap" },
  { id: "timeline", key: "editor.timeline" },
  { id: "flow-diagram", key: "editor.flowchart" },
  { id: "reference", key: "contextMenu.documentReference" },
  { id: "board-embed", key: "contextMenu.boardEmbed" },
  { id: "collection-embed", key: "contextMenu.collectionView" },
];

/**
 * The page's right-click menu at a document position. Moves the caret there first when editing, unless the
 * click fell inside a non-empty selection.
 */
export function pageContextMenu(deps: ContextMenuDeps, pos: number): ContextMenuEntry[] {
  const { editor, readOnly } = deps;
  const block = topLevelBlockAt(editor.state.doc, pos);
  const { selection } = editor.state;
  const insideSelection = !selection.empty && pos >= selection.from && pos <= selection.to;
  if (!readOnly && !insideSelection && editor.state.doc.resolve(pos).parent.isTextblock) {
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, pos)));
  }
  const state = editor.state;
  const selectedText = state.selection.empty ? "" : state.doc.textBetween(state.selection.from, state.selection.to, "\n");
  const blockText = block ? block.node.textBetween(0, block.node.content.size, "\n") : "";
  const flags = formattingFlags(editor);

  const copy = async (text: string) => {
    const ok = await copyToClipboard(text);
    deps.notify(ok ? t("common.copied") : t("contextMenu.clipboardUnavailable"), ok ? "success" : "error");
  };
  const copyLink = async () => {
    if (!block) return;
    const id = readOnly ? blockIdOf(block.node) : ensureBlockIdAt(editor, block.pos);
    if (id === null) {
      deps.notify(t("common.actionError"), "error");
      return;
    }
    dispatchWindowEvent("vindra:flush-save");
    const ok = await copyToClipboard(buildBlockLink(window.location.href, id));
    deps.notify(ok ? t("common.copied") : t("contextMenu.clipboardUnavailable"), ok ? "success" : "error");
  };

  if (readOnly) {
    return [
      ...(selectedText
        ? [
            {
              type: "item" as const,
              id: "copy-selection",
              label: t("common.copy"),
              shortcut: "Ctrl+C",
              onSelect: () => void copy(selectedText),
            },
          ]
        : []),
      ...(block
        ? [
            ...(blockText
              ? [
                  {
                    type: "item" as const,
                    id: "copy-block-text",
                    label: t("contextMenu.copyBlockText"),
                    onSelect: () => void copy(blockText),
                  },
                ]
              : []),
            {
              type: "item" as const,
              id: "copy-block-link",
              label: t("contextMenu.copyBlockLink"),
              onSelect: () => void copyLink(),
            },
          ]
        : []),
      { type: "separator", id: "read-only-tools" },
      { type: "item", id: "find-in-page", label: t("contextMenu.searchInPage"), shortcut: "Ctrl+F", onSelect: deps.openFind },
      ...(deps.openComments
        ? [{ type: "item" as const, id: "open-comments", label: t("editor.comments"), onSelect: deps.openComments }]
        : []),
    ];
  }

  const entries: ContextMenuEntry[] = [];
  const formattable = block !== null && block.node.type.name !== "codeBlock" && !isAtomBlock(block.node.type.name);
  if (formattable) {
    const mark = (toggle: () => void) => () => toggle();
    entries.push({
      type: "quick-bar",
      id: "quick-format",
      ariaLabel: t("contextMenu.quickFormat"),
      items: [
        {
          id: "bold",
          label: t("contextMenu.bold"),
          icon: <BoldIcon />,
          shortcut: "Ctrl+B",
          active: flags.bold,
          onSelect: mark(() => run(editor, (c) => c.toggleBold(), SOURCE)),
        },
        {
          id: "italic",
          label: t("contextMenu.italic"),
          icon: <ItalicIcon />,
          shortcut: "Ctrl+I",
          active: flags.italic,
          onSelect: mark(() => run(editor, (c) => c.toggleItalic(), SOURCE)),
        },
        {
          id: "underline",
          label: t("contextMenu.underline"),
          icon: <UnderlineIcon />,
          shortcut: "Ctrl+U",
          active: flags.underline,
          onSelect: mark(() => run(editor, (c) => c.toggleUnderline(), SOURCE)),
        },
        {
          id: "strike",
          label: t("contextMenu.strike"),
          icon: <StrikethroughIcon />,
          shortcut: "Ctrl+Shift+S",
          active: flags.strike,
          onSelect: mark(() => run(editor, (c) => c.toggleStrike(), SOURCE)),
        },
        {
          id: "code",
          label: t("contextMenu.inlineCode"),
          icon: <CodeIcon />,
          shortcut: "Ctrl+E",
          active: flags.code,
          onSelect: mark(() => run(editor, (c) => c.toggleCode(), SOURCE)),
        },
        ...(deps.openLink
          ? [
              {
                id: "link",
                label: t("contextMenu.link"),
                icon: <LinkIcon />,
                shortcut: "Ctrl+K",
                active: flags.link,
                onSelect: deps.openLink,
              },
            ]
          : []),
      ],
    });
    if (flags.link)
      entries.push({
        type: "item",
        id: "remove-link",
        label: t("contextMenu.removeLink"),
        onSelect: () => run(editor, (c) => c.extendMarkRange("link").unsetLink(), SOURCE),
      });
    entries.push({
      type: "submenu",
      id: "turn-into",
      label: t("contextMenu.turnInto"),
      items: TURN_INTO.map(({ kind, key }) => ({
        type: "item" as const,
        id: kind,
        label: t(key),
        checked: flags[kind],
        onSelect: () => setBlockKind(editor, kind, SOURCE),
      })),
    });
    const textColor = (editor.getAttributes("textStyle").color as string | undefined) ?? null;
    const highlight = (editor.getAttributes("highlight").color as string | undefined) ?? null;
    entries.push({
      type: "submenu",
      id: "text-color",
      label: t("contextMenu.textColor"),
      renderContent: (close) => (
        <ContextSwatches
          kind="text"
          swatches={TEXT_COLORS}
          current={textColor}
          clearLabel={t("contextMenu.defaultColor")}
          onPick={(value) => (run(editor, (c) => c.setColor(value), SOURCE), close())}
          onClear={() => (run(editor, (c) => c.unsetColor(), SOURCE), close())}
        />
      ),
    });
    entries.push({
      type: "submenu",
      id: "highlight",
      label: t("contextMenu.highlight"),
      renderContent: (close) => (
        <ContextSwatches
          kind="highlight"
          swatches={HIGHLIGHT_COLORS}
          current={highlight}
          clearLabel={t("contextMenu.removeColor")}
          onPick={(value) => (run(editor, (c) => c.setHighlight({ color: value }), SOURCE), close())}
          onClear={() => (run(editor, (c) => c.unsetHighlight(), SOURCE), close())}
        />
      ),
    });
    entries.push({
      type: "submenu",
      id: "alignment",
      label: t("contextMenu.alignment"),
      items: (
        [
          ["left", "contextMenu.alignLeft", flags.alignLeft],
          ["center", "contextMenu.alignCenter", flags.alignCenter],
          ["right", "contextMenu.alignRight", flags.alignRight],
          ["justify", "contextMenu.alignJustify", flags.alignJustify],
        ] as const
      ).map(([value, key, checked]) => ({
        type: "item" as const,
        id: value,
        label: t(key),
        checked,
        onSelect: () => setAlignment(editor, value, SOURCE),
      })),
    });
    entries.push({
      type: "item",
      id: "clear-formatting",
      label: t("contextMenu.clearFormatting"),
      onSelect: () => clearFormatting(editor, SOURCE),
    });
    entries.push({ type: "separator", id: "after-format" });
  }

  entries.push({
    type: "submenu",
    id: "insert-block",
    label: t("contextMenu.insert"),
    items: INSERTS.flatMap(({ id, key }) => {
      const command = deps.commands.find((candidate) => candidate.id === id);
      return command ? [{ type: "item" as const, id, label: t(key), onSelect: () => command.run({ editor }) }] : [];
    }),
  });
  if (flags.table) {
    const can = editor.can();
    const table = (
      id: string,
      key: Parameters<typeof t>[0],
      action: Parameters<typeof run>[1],
      enabled = true,
      destructive = false,
    ) => ({
      type: "item" as const,
      id,
      label: t(key),
      disabled: !enabled,
      destructive,
      onSelect: () => run(editor, action, SOURCE),
    });
    entries.push({
      type: "submenu",
      id: "table-actions",
      label: t("contextMenu.table"),
      items: [
        table("row-before", "contextMenu.addRowBefore", (c) => c.addRowBefore()),
        table("row-after", "contextMenu.addRowAfter", (c) => c.addRowAfter()),
        table("column-before", "contextMenu.addColumnBefore", (c) => c.addColumnBefore()),
        table("column-after", "contextMenu.addColumnAfter", (c) => c.addColumnAfter()),
        table("header-row", "contextMenu.toggleHeaderRow", (c) => c.toggleHeaderRow()),
        ...(can.mergeCells() ? [table("merge", "contextMenu.mergeCells", (c) => c.mergeCells())] : []),
        ...(can.splitCell() ? [table("split", "contextMenu.splitCell", (c) => c.splitCell())] : []),
        { type: "separator" as const, id: "table-delete" },
        table("delete-row", "contextMenu.deleteRow", (c) => c.deleteRow(), true, true),
        table("delete-column", "contextMenu.deleteColumn", (c) => c.deleteColumn(), true, true),
        table("delete-table", "contextMenu.deleteTable", (c) => c.deleteTable(), true, true),
      ],
    });
  }
  entries.push({ type: "separator", id: "clipboard" });
  if (selectedText)
    entries.push({
      type: "item",
      id: "cut",
      label: t("contextMenu.cut"),
      shortcut: "Ctrl+X",
      onSelect: () => void cutSelection(deps),
    });
  entries.push({
    type: "item",
    id: "copy",
    label: t("common.copy"),
    shortcut: "Ctrl+C",
    disabled: !selectedText && !blockText,
    onSelect: () => void copy(selectedText || blockText),
  });
  entries.push({
    type: "item",
    id: "paste-plain",
    label: t("contextMenu.pastePlainText"),
    shortcut: "Ctrl+Shift+V",
    onSelect: () => void pastePlain(deps),
  });
  if (block) {
    const at = block.pos;
    entries.push({ type: "separator", id: "block" });
    if (deps.openComments) {
      const openComments = deps.openComments;
      entries.push({
        type: "item",
        id: "comment-block",
        label: t("contextMenu.commentBlock"),
        onSelect: () => {
          ensureBlockIdAt(editor, at);
          openComments();
        },
      });
    }
    entries.push(
      { type: "item", id: "duplicate-block", label: t("contextMenu.duplicateBlock"), onSelect: () => duplicateBlock(editor, at) },
      {
        type: "item",
        id: "insert-above",
        label: t("contextMenu.insertParagraphAbove"),
        onSelect: () => insertParagraph(editor, at),
      },
      {
        type: "item",
        id: "insert-below",
        label: t("contextMenu.insertParagraphBelow"),
        onSelect: () => insertParagraph(editor, at + block.node.nodeSize),
      },
      { type: "item", id: "copy-block-link", label: t("contextMenu.copyBlockLink"), onSelect: () => void copyLink() },
      {
        type: "item",
        id: "delete-block",
        label: t("contextMenu.deleteBlock"),
        destructive: true,
        onSelect: () => deleteBlock(editor, at),
      },
    );
  }
  return entries;
}

function duplicateBlock(editor: Editor, pos: number): void {
  const node = editor.state.doc.nodeAt(pos);
  if (!node) return;
  editor.view.dispatch(editor.state.tr.insert(pos + node.nodeSize, node).setMeta(UI_EVENT, SOURCE));
}

function insertParagraph(editor: Editor, pos: number): void {
  const { state, view } = editor;
  const tr = state.tr.insert(pos, state.schema.nodes.paragraph!.create());
  tr.setSelection(TextSelection.create(tr.doc, pos + 1)).scrollIntoView();
  view.dispatch(tr.setMeta(UI_EVENT, SOURCE));
  view.focus();
}

function deleteBlock(editor: Editor, pos: number): void {
  const node = editor.state.doc.nodeAt(pos);
  if (!node) return;
  editor.view.dispatch(editor.state.tr.delete(pos, pos + node.nodeSize).setMeta(UI_EVENT, SOURCE));
}

/** Keeps a range current while the clipboard is busy: every change made meanwhile moves it along. */
function trackRange(editor: Editor, from: number, to: number) {
  const range = { from, to };
  const follow = ({ transaction }: { transaction: { mapping: { map: (pos: number, assoc?: number) => number } } }) => {
    range.from = transaction.mapping.map(range.from, -1);
    range.to = transaction.mapping.map(range.to, 1);
  };
  editor.on("transaction", follow);
  return { range, stop: () => editor.off("transaction", follow) };
}

async function cutSelection({ editor, notify }: ContextMenuDeps): Promise<void> {
  const { from, to } = editor.state.selection;
  const text = editor.state.doc.textBetween(from, to, "\n");
  const tracked = trackRange(editor, from, to);
  const ok = await copyToClipboard(text);
  tracked.stop();
  if (!ok) {
    notify(t("contextMenu.clipboardUnavailable"), "error");
    return;
  }
  const { range } = tracked;
  if (editor.state.doc.textBetween(range.from, range.to, "\n") === text) {
    editor.view.dispatch(editor.state.tr.delete(range.from, range.to).setMeta(UI_EVENT, SOURCE));
  }
}

async function pastePlain({ editor, notify }: ContextMenuDeps): Promise<void> {
  const { from, to } = editor.state.selection;
  const tracked = trackRange(editor, from, to);
  let text: string;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    tracked.stop();
    notify(t("contextMenu.clipboardUnavailable"), "error");
    return;
  }
  tracked.stop();
  const { range } = tracked;
  const normalised = text.replace(/\r\n?/g, "\n");
  const { state, view } = editor;
  const inCode = state.doc.resolve(range.from).parent.type.name === "codeBlock";
  if (!normalised.includes("\n") || inCode) {
    view.dispatch(state.tr.insertText(normalised, range.from, range.to).setMeta(UI_EVENT, SOURCE));
  } else {
    const paragraphs = normalised
      .split("\n")
      .map((line) => state.schema.nodes.paragraph!.create(null, line === "" ? null : state.schema.text(line)));
    view.dispatch(state.tr.replaceWith(range.from, range.to, paragraphs).setMeta(UI_EVENT, SOURCE));
  }
  view.focus();
}
