import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from "react";
import { normalizeEntries, type ContextMenuOptions } from "./entries";
import { ContextMenuPopup } from "./context-menu-popup";
import { leavesToBrowser, type ContextMenuEventLike } from "./skip";

/** A native or React contextmenu event. */
export interface ContextMenuEvent extends ContextMenuEventLike {
  clientX: number;
  clientY: number;
  preventDefault(): void;
  stopPropagation(): void;
}

export interface ContextMenuService {
  /** Opens the menu at the pointer unless the click belongs to the browser; true when it opened. */
  openContextMenu(event: ContextMenuEvent, options: ContextMenuOptions): boolean;
  /** Opens the menu at a viewport point; true when it opened. */
  openContextMenuAt(point: { x: number; y: number }, options: ContextMenuOptions): boolean;
  closeContextMenu(): void;
  isOpen: boolean;
}

const INERT: ContextMenuService = {
  openContextMenu: () => false,
  openContextMenuAt: () => false,
  closeContextMenu: () => undefined,
  isOpen: false,
};

const ContextMenuContext = createContext<ContextMenuService>(INERT);

interface OpenMenu {
  sequence: number;
  point: { x: number; y: number };
  options: ContextMenuOptions;
}

/** The page's one context menu: any screen opens it from a plain list of entries. */
export function ContextMenuProvider({ children }: { children: ReactNode }) {
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  // The open menu as of the last call, so a second close in the same tick finds nothing to close.
  const current = useRef<OpenMenu | null>(null);
  const sequence = useRef(0);

  const openContextMenuAt = useCallback((point: { x: number; y: number }, options: ContextMenuOptions) => {
    const items = normalizeEntries(options.items);
    if (items.length === 0) return false;
    sequence.current += 1;
    const next = { sequence: sequence.current, point, options: { ...options, items } };
    // A newer menu replaces the open one without calling the earlier one's onClose.
    current.current = next;
    setMenu(next);
    return true;
  }, []);

  const openContextMenu = useCallback(
    (event: ContextMenuEvent, options: ContextMenuOptions) => {
      if (leavesToBrowser(event, options.allowEditable)) return false;
      if (normalizeEntries(options.items).length === 0) return false;
      event.preventDefault();
      event.stopPropagation();
      return openContextMenuAt({ x: event.clientX, y: event.clientY }, options);
    },
    [openContextMenuAt],
  );

  const closeContextMenu = useCallback(() => {
    const closing = current.current;
    if (!closing) return;
    current.current = null;
    setMenu(null);
    closing.options.onClose?.();
  }, []);

  const value = useMemo(
    () => ({ openContextMenu, openContextMenuAt, closeContextMenu, isOpen: menu !== null }),
    [openContextMenu, openContextMenuAt, closeContextMenu, menu],
  );

  return (
    <ContextMenuContext.Provider value={value}>
      {children}
      {menu && (
        <ContextMenuPopup
          key={menu.sequence}
          point={menu.point}
          items={menu.options.items}
          ariaLabel={menu.options.ariaLabel}
          onClose={closeContextMenu}
        />
      )}
    </ContextMenuContext.Provider>
  );
}

/** The context-menu service; without a provider it opens nothing and the browser's menu shows. */
export function useContextMenu(): ContextMenuService {
  return useContext(ContextMenuContext);
}
