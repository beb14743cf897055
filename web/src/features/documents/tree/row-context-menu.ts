import type { DocumentMetadata } from "@vindra/contract";
import type { MessageKey } from "@vindra/i18n";
import type { ContextMenuEntry } from "../../../ui/context-menu/entries";

/* The entries of a row's right-click menu: what the person may do with that document from the tree. */

export interface RowMenuChoices {
  open?: () => void;
  copyLink?: () => void;
  /** Given only when the person may change the document. */
  edit?: {
    create: (kind: "page" | "board" | "collection") => void;
    rename: () => void;
    duplicate: () => void;
    cut: () => void;
    /** Given only when a cut document may go inside this one. */
    paste?: () => void;
    move: () => void;
    share?: () => void;
    remove: () => void;
  };
}

export function rowMenuEntries(
  document: DocumentMetadata,
  choices: RowMenuChoices,
  t: (key: MessageKey) => string,
): ContextMenuEntry[] {
  const items: ContextMenuEntry[] = [];
  if (choices.open) items.push({ type: "item", id: "open-doc", label: t("common.open"), onSelect: choices.open });
  if (choices.copyLink)
    items.push({ type: "item", id: "copy-link", label: t("common.copyLink"), shortcut: "Ctrl+C", onSelect: choices.copyLink });
  const { edit } = choices;
  if (!edit) return items;
  items.push(
    { type: "separator", id: "sep-create" },
    {
      type: "submenu",
      id: "create-inside",
      label: t("contextMenu.createInside"),
      items: [
        { type: "item", id: "create-page", label: t("nav.newPage"), shortcut: "Alt+N", onSelect: () => edit.create("page") },
        {
          type: "item",
          id: "create-board",
          label: t("nav.newBoard"),
          shortcut: "Alt+Shift+N",
          onSelect: () => edit.create("board"),
        },
        { type: "item", id: "create-collection", label: t("nav.newCollection"), onSelect: () => edit.create("collection") },
      ],
    },
    { type: "separator", id: "sep-manage" },
    { type: "item", id: "rename", label: t("common.rename"), shortcut: "F2", onSelect: edit.rename },
  );
  if (document.kind !== "collection")
    items.push({ type: "item", id: "duplicate", label: t("common.duplicate"), shortcut: "Ctrl+D", onSelect: edit.duplicate });
  items.push({ type: "item", id: "cut-to-move", label: t("contextMenu.cutToMove"), shortcut: "Ctrl+X", onSelect: edit.cut });
  if (edit.paste)
    items.push({ type: "item", id: "paste-into", label: t("contextMenu.pasteInside"), shortcut: "Ctrl+V", onSelect: edit.paste });
  items.push({ type: "item", id: "move", label: t("contextMenu.moveTo"), shortcut: "Alt+M", onSelect: edit.move });
  if (edit.share) items.push({ type: "item", id: "share", label: t("common.share"), onSelect: edit.share });
  items.push(
    { type: "separator", id: "sep-delete" },
    {
      type: "item",
      id: "remove",
      label: t("contextMenu.moveToTrash"),
      shortcut: "Del",
      destructive: true,
      onSelect: edit.remove,
    },
  );
  return items;
}
