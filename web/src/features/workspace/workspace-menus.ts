import type { DocumentKind } from "@vindra/contract";
import type { MessageKey } from "@vindra/i18n";
import type { ContextMenuEntry } from "../../ui/context-menu/entries";

/* The context menus of the workspace's main area and of the sidebar's background, built at each opening. */

export interface WorkspaceMenuState {
  canEdit: boolean;
  guest: boolean;
  sidebarCollapsed: boolean;
}

export interface WorkspaceMenuEffects {
  create(kind: DocumentKind): void;
  /** Absent while the shell hosts no templates dialog. */
  openTemplates?: () => void;
  search(): void;
  overview(): void;
  settings(): void;
  toggleSidebar(): void;
  toggleTheme(): void;
}

type Label = (key: MessageKey) => string;

/**
 * The menu of the main area or, with `place` "sidebar", of the sidebar's background: the same items with
 * their ids prefixed and without the sidebar toggle. Items whose condition fails are left out; the menu
 * service drops the separators they leave behind.
 */
export function workspaceAreaMenu(
  place: "main" | "sidebar",
  state: WorkspaceMenuState,
  effects: WorkspaceMenuEffects,
  label: Label,
): ContextMenuEntry[] {
  const main = place === "main";
  const id = (name: string) => (main ? name : `sidebar-${name}`);
  const item = (itemId: string, key: MessageKey, onSelect: () => void, shortcut?: string): ContextMenuEntry => ({
    type: "item",
    id: itemId,
    label: label(key),
    onSelect,
    ...(shortcut === undefined ? {} : { shortcut }),
  });
  const entries: ContextMenuEntry[] = [];
  if (state.canEdit) {
    entries.push(
      { type: "label", id: main ? "lbl-create" : "lbl-sidebar-create", label: label("common.create") },
      item(id("create-page"), "nav.newPage", () => effects.create("page")),
      item(id("create-board"), "nav.newBoard", () => effects.create("board")),
      item(id("create-collection"), "nav.newCollection", () => effects.create("collection")),
    );
    if (effects.openTemplates) entries.push(item(id("create-template"), "contextMenu.pageFromTemplate", effects.openTemplates));
    entries.push({ type: "separator", id: main ? "sep-nav" : "sep-sidebar-nav" });
  }
  entries.push(
    item(main ? "search-workspace" : "sidebar-search", "contextMenu.searchWorkspace", effects.search, "Ctrl+K"),
    item(main ? "workspace-overview" : "sidebar-overview", "workspace.tabOverview", effects.overview),
  );
  if (!state.guest)
    entries.push(item(main ? "workspace-settings" : "sidebar-settings", "workspace.settingsTitle", effects.settings));
  entries.push({ type: "separator", id: main ? "sep-view" : "sep-sidebar-theme" });
  if (main) {
    entries.push(
      item("toggle-sidebar", state.sidebarCollapsed ? "nav.expandSidebar" : "nav.collapseSidebar", effects.toggleSidebar),
    );
  }
  entries.push(item(main ? "toggle-theme" : "sidebar-theme", "commands.toggleTheme", effects.toggleTheme));
  return entries;
}
