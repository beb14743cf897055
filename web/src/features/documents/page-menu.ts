import type { DocumentKind } from "@vindra/contract";
import type { MessageKey } from "@vindra/i18n";
import type { WindowEventName } from "../../frame/window-events";
import type { ContextMenuEntry } from "../../ui/context-menu/entries";

/* The context menu of a page on the document route, outside its text: built at each opening. */

export interface PageMenuInput {
  documentId: string;
  /** Not read-only by the route's rule at the moment the menu opens. */
  editable: boolean;
  label: (key: MessageKey) => string;
  /** Raises a window command event; its handlers do the work. */
  raise: (name: WindowEventName, detail?: unknown) => void;
  toggleWidth: () => void;
}

/** The items of "Opções da página"; the ones only editors get are left out of a read-only page. */
export function pageShellMenu({ documentId, editable, label, raise, toggleWidth }: PageMenuInput): ContextMenuEntry[] {
  const item = (id: string, key: MessageKey, onSelect: () => void, shortcut?: string): ContextMenuEntry => ({
    type: "item",
    id,
    label: label(key),
    onSelect,
    ...(shortcut === undefined ? {} : { shortcut }),
  });
  const createInside = (id: string, key: MessageKey, kind: DocumentKind) =>
    ({
      type: "item",
      id,
      label: label(key),
      onSelect: () => raise("vindra:create-document", { kind, parentId: documentId }),
    }) as const;
  const entries: ContextMenuEntry[] = [];
  if (editable) {
    entries.push(
      item("append-paragraph", "contextMenu.insertAtEnd", () => raise("vindra:append-page-paragraph")),
      { type: "separator", id: "sep-page-create" },
      {
        type: "submenu",
        id: "create-inside",
        label: label("contextMenu.createInside"),
        items: [
          createInside("create-subpage", "nav.newPage", "page"),
          createInside("create-subboard", "nav.newBoard", "board"),
          createInside("create-subcollection", "nav.newCollection", "collection"),
        ],
      },
      { type: "separator", id: "sep-page-tools" },
    );
  }
  entries.push(
    item("find-page", "contextMenu.searchInPage", () => raise("vindra:toggle-find"), "Ctrl+F"),
    item("comments-page", "editor.comments", () => raise("vindra:toggle-comments")),
    item("history-page", "editor.history", () => raise("vindra:open-page-history", { documentId })),
  );
  if (editable) {
    entries.push(
      { type: "separator", id: "sep-page-appearance" },
      item("appearance-page", "editor.appearance", () => raise("vindra:open-page-appearance", { documentId })),
      item("width-page", "contextMenu.toggleWidth", toggleWidth),
    );
  }
  entries.push(
    { type: "separator", id: "sep-page-export" },
    item("copy-page-link", "common.copyLink", () => raise("vindra:copy-document-link", { documentId })),
    item("export-html", "editor.exportHtml", () => raise("vindra:export-page")),
    item("export-json", "account.exportJson", () => raise("vindra:export-page-json")),
  );
  return entries;
}
