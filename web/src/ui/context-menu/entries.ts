import type { ReactNode } from "react";

export interface ContextMenuItem {
  type: "item";
  id: string;
  label: string;
  icon?: ReactNode;
  /** Display text such as "Ctrl+C". */
  shortcut?: string;
  disabled?: boolean;
  destructive?: boolean;
  /** Present: a checkbox item, showing a check mark when true. */
  checked?: boolean;
  onSelect?: () => void;
}

export interface ContextMenuSeparator {
  type: "separator";
  id: string;
}

export interface ContextMenuLabel {
  type: "label";
  id: string;
  label: string;
}

export interface ContextMenuSubmenu {
  type: "submenu";
  id: string;
  label: string;
  icon?: ReactNode;
  disabled?: boolean;
  /** One level deep: a submenu's own entries hold no further submenus. */
  items?: ContextMenuSubmenuEntry[];
  /** Custom content instead of entries; it gets a function that closes the whole menu. */
  renderContent?: (close: () => void) => ReactNode;
}

export interface QuickBarButton {
  id: string;
  label: string;
  icon: ReactNode;
  shortcut?: string;
  active?: boolean;
  disabled?: boolean;
  onSelect: () => void;
}

export interface ContextMenuQuickBar {
  type: "quick-bar";
  id: string;
  ariaLabel: string;
  items: QuickBarButton[];
}

export type ContextMenuSubmenuEntry = ContextMenuItem | ContextMenuSeparator | ContextMenuLabel | ContextMenuQuickBar;

export type ContextMenuEntry = ContextMenuSubmenuEntry | ContextMenuSubmenu;

export interface ContextMenuOptions {
  items: ContextMenuEntry[];
  /** The menu's accessible name; the product's context-menu name by default. */
  ariaLabel?: string;
  /** Open even over editable text (the page editor's own menu). */
  allowEditable?: boolean;
  /** Called once when this menu closes; not when a newer menu replaces it. */
  onClose?: () => void;
}

/**
 * Drops what would render as noise: empty quick bars, submenus whose entries all went away, separators that
 * would lead the list or follow another separator or a heading, and separators and headings at the end.
 */
export function normalizeEntries<Entry extends ContextMenuEntry>(entries: readonly Entry[]): Entry[] {
  const kept: Entry[] = [];
  for (const entry of entries) {
    if (entry.type === "quick-bar" && entry.items.length === 0) continue;
    if (entry.type === "submenu" && !entry.renderContent) {
      const items = normalizeEntries(entry.items ?? []);
      if (items.length > 0) kept.push({ ...entry, items });
      continue;
    }
    if (entry.type === "separator") {
      const last = kept.at(-1);
      if (!last || last.type === "separator" || last.type === "label") continue;
    }
    kept.push(entry);
  }
  while (kept.length > 0) {
    const last = kept.at(-1);
    if (last?.type !== "separator" && last?.type !== "label") break;
    kept.pop();
  }
  return kept;
}
