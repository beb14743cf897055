import { describe, expect, it, vi } from "vitest";
import { normalizeEntries, type ContextMenuEntry } from "../../ui/context-menu/entries";
import { pageShellMenu } from "./page-menu";

const ids = (entries: ContextMenuEntry[]) => normalizeEntries(entries).map((entry) => entry.id);

function menu(editable: boolean) {
  const raise = vi.fn();
  const toggleWidth = vi.fn();
  const entries = pageShellMenu({ documentId: "p1", editable, label: (key) => key, raise, toggleWidth });
  return { entries, raise, toggleWidth };
}

describe("the page shell menu", () => {
  it("offers a view-only page only find, comments, history, the link and the two exports", () => {
    expect(ids(menu(false).entries)).toEqual([
      "find-page",
      "comments-page",
      "history-page",
      "sep-page-export",
      "copy-page-link",
      "export-html",
      "export-json",
    ]);
  });

  it("raises each item's window event for an editable page", () => {
    const { entries, raise, toggleWidth } = menu(true);
    expect(ids(entries)).toEqual([
      "append-paragraph",
      "sep-page-create",
      "create-inside",
      "sep-page-tools",
      "find-page",
      "comments-page",
      "history-page",
      "sep-page-appearance",
      "appearance-page",
      "width-page",
      "sep-page-export",
      "copy-page-link",
      "export-html",
      "export-json",
    ]);
    for (const entry of entries) {
      if (entry.type === "item") entry.onSelect?.();
      if (entry.type === "submenu") for (const inner of entry.items ?? []) if (inner.type === "item") inner.onSelect?.();
    }
    expect(raise.mock.calls).toEqual([
      ["vindra:append-page-paragraph"],
      ["vindra:create-document", { kind: "page", parentId: "p1" }],
      ["vindra:create-document", { kind: "board", parentId: "p1" }],
      ["vindra:create-document", { kind: "collection", parentId: "p1" }],
      ["vindra:toggle-find"],
      ["vindra:toggle-comments"],
      ["vindra:open-page-history", { documentId: "p1" }],
      ["vindra:open-page-appearance", { documentId: "p1" }],
      ["vindra:copy-document-link", { documentId: "p1" }],
      ["vindra:export-page"],
      ["vindra:export-page-json"],
    ]);
    expect(toggleWidth).toHaveBeenCalledTimes(1);
  });
});
