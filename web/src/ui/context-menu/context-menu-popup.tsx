import { CheckIcon, ChevronRightIcon } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useKitTexts } from "../kit-texts";
import { cn } from "../cn";
import { LAYERS, LayerProvider } from "../layers";
import { Tooltip, TooltipContent, TooltipTrigger } from "../tooltip";
import type { ContextMenuEntry, ContextMenuQuickBar, ContextMenuSubmenu } from "./entries";
import { placeMenu, placeSubmenu, type Position } from "./placement";
import "./context-menu.css";

const SUBMENU_CLOSE_DELAY_MS = 120;
const ITEM_SELECTOR = '[data-vd-cm-item="true"]';

interface OpenSubmenu {
  entry: ContextMenuSubmenu;
  trigger: HTMLElement;
  focusFirst: boolean;
}

function viewportSize() {
  const root = document.documentElement;
  return {
    width: root.clientWidth || window.innerWidth,
    height: root.clientHeight || window.innerHeight,
  };
}

const enabled = (element: Element) => !(element as HTMLButtonElement).disabled;

function focusElement(element: Element | null | undefined) {
  if (element instanceof HTMLElement || element instanceof SVGElement) element.focus({ preventScroll: true });
}

/** On the next frame: the first enabled entry of a popup, else its first enabled button. */
function focusFirstEntry(popup: HTMLElement | null) {
  requestAnimationFrame(() => {
    if (!popup) return;
    const first = [...popup.querySelectorAll(ITEM_SELECTOR)].find(enabled) ?? [...popup.querySelectorAll("button")].find(enabled);
    focusElement(first);
  });
}

/** Keeps the mouse press from moving focus, so the focus the menu remembered stays where it was. */
const keepFocus = (event: { preventDefault(): void }) => event.preventDefault();

/** Right clicks on the menu itself open nothing. */
const swallow = (event: { preventDefault(): void; stopPropagation(): void }) => {
  event.preventDefault();
  event.stopPropagation();
};

interface PopupProps {
  point: { x: number; y: number };
  items: ContextMenuEntry[];
  ariaLabel?: string;
  onClose: () => void;
}

/** One open context menu: placed at the point, with at most one submenu beside it. */
export function ContextMenuPopup({ point, items, ariaLabel, onClose }: PopupProps) {
  const texts = useKitTexts();
  const mainRef = useRef<HTMLDivElement>(null);
  const subRef = useRef<HTMLDivElement>(null);
  const [remembered] = useState(() => document.activeElement);
  const [position, setPosition] = useState<Position | null>(null);
  const [submenu, setSubmenu] = useState<OpenSubmenu | null>(null);
  const [subPosition, setSubPosition] = useState<Position | null>(null);
  const closeTimer = useRef<number | undefined>(undefined);
  const submenuRef = useRef(submenu);
  submenuRef.current = submenu;

  const cancelSubmenuClose = useCallback(() => {
    window.clearTimeout(closeTimer.current);
    closeTimer.current = undefined;
  }, []);

  const closeMenu = useCallback(
    (restoreFocus: boolean) => {
      cancelSubmenuClose();
      if (restoreFocus) {
        requestAnimationFrame(() => {
          if (remembered?.isConnected) focusElement(remembered);
        });
      }
      onClose();
    },
    [cancelSubmenuClose, onClose, remembered],
  );

  const closeSubmenu = useCallback(
    (byKeyboard: boolean) => {
      cancelSubmenuClose();
      const open = submenuRef.current;
      setSubmenu(null);
      setSubPosition(null);
      if (byKeyboard && open) focusElement(open.trigger);
    },
    [cancelSubmenuClose],
  );

  const scheduleSubmenuClose = useCallback(() => {
    if (!submenuRef.current) return;
    cancelSubmenuClose();
    closeTimer.current = window.setTimeout(() => {
      closeTimer.current = undefined;
      if (subRef.current?.contains(document.activeElement)) return;
      setSubmenu(null);
      setSubPosition(null);
    }, SUBMENU_CLOSE_DELAY_MS);
  }, [cancelSubmenuClose]);

  const openSubmenu = useCallback(
    (entry: ContextMenuSubmenu, trigger: HTMLElement, focusFirst: boolean) => {
      cancelSubmenuClose();
      const open = submenuRef.current;
      if (open && open.entry.id === entry.id) {
        if (focusFirst) focusFirstEntry(subRef.current);
        return;
      }
      setSubPosition(null);
      setSubmenu({ entry, trigger, focusFirst });
    },
    [cancelSubmenuClose],
  );

  // Rendered hidden at the point first, then measured and placed.
  useLayoutEffect(() => {
    const popup = mainRef.current;
    if (!popup) return;
    setPosition(placeMenu(point, { width: popup.offsetWidth, height: popup.offsetHeight }, viewportSize()));
  }, [point]);

  // A hidden element cannot take focus: the popup takes it once it is placed.
  const placed = position !== null;
  useLayoutEffect(() => {
    if (placed) focusElement(mainRef.current);
  }, [placed]);

  useLayoutEffect(() => {
    const popup = subRef.current;
    if (!submenu || !popup) return;
    const rect = submenu.trigger.getBoundingClientRect();
    setSubPosition(placeSubmenu(rect, { width: popup.offsetWidth, height: popup.offsetHeight }, viewportSize()));
    if (submenu.focusFirst) focusFirstEntry(popup);
  }, [submenu]);

  useEffect(() => cancelSubmenuClose, [cancelSubmenuClose]);

  useEffect(() => {
    const inside = (target: EventTarget | null) =>
      target instanceof Node && (!!mainRef.current?.contains(target) || !!subRef.current?.contains(target));
    const onPointerDown = (event: PointerEvent) => {
      if (!inside(event.target)) closeMenu(false);
    };
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      if (submenuRef.current) closeSubmenu(true);
      else closeMenu(true);
    };
    const onScroll = (event: Event) => {
      if (!inside(event.target)) closeMenu(false);
    };
    const onWindowChange = () => closeMenu(false);
    document.addEventListener("pointerdown", onPointerDown, true);
    document.addEventListener("keydown", onKeyDown, true);
    document.addEventListener("scroll", onScroll, true);
    window.addEventListener("resize", onWindowChange);
    window.addEventListener("blur", onWindowChange);
    return () => {
      document.removeEventListener("pointerdown", onPointerDown, true);
      document.removeEventListener("keydown", onKeyDown, true);
      document.removeEventListener("scroll", onScroll, true);
      window.removeEventListener("resize", onWindowChange);
      window.removeEventListener("blur", onWindowChange);
    };
  }, [closeMenu, closeSubmenu]);

  /** Keys inside one popup; its entries are the marked elements of that popup alone. */
  const onListKeyDown = (event: KeyboardEvent<HTMLDivElement>, inSubmenu: boolean) => {
    const list = event.currentTarget;
    const active = document.activeElement;
    const key = event.key;
    if (key === "Tab") {
      event.preventDefault();
      closeMenu(true);
      return;
    }
    if (key === "ArrowLeft" || key === "ArrowRight") {
      const bar = active?.closest('[data-vd-cm-quickbar="true"]');
      if (bar && list.contains(bar)) {
        event.preventDefault();
        const buttons = [...bar.querySelectorAll("button")].filter(enabled);
        const index = buttons.indexOf(active as HTMLButtonElement);
        const step = key === "ArrowRight" ? 1 : -1;
        focusElement(buttons[(index + step + buttons.length) % buttons.length]);
        return;
      }
      if (key === "ArrowLeft" && inSubmenu) {
        event.preventDefault();
        closeSubmenu(true);
        return;
      }
      const triggerId = active instanceof HTMLElement ? active.dataset.vdCmSubmenu : undefined;
      const entry = items.find((candidate) => candidate.type === "submenu" && candidate.id === triggerId);
      if (key === "ArrowRight" && entry?.type === "submenu" && !entry.disabled) {
        event.preventDefault();
        openSubmenu(entry, active as HTMLElement, true);
      }
      return;
    }
    if (key !== "ArrowDown" && key !== "ArrowUp" && key !== "Home" && key !== "End") return;
    event.preventDefault();
    const entries = [...list.querySelectorAll(ITEM_SELECTOR)].filter(enabled);
    if (entries.length === 0) return;
    // A quick bar is one stop: focus on any of its buttons counts as focus on its marked first button.
    const current = entries.findIndex(
      (element) => element === active || (!!active && !!element.closest('[data-vd-cm-quickbar="true"]')?.contains(active)),
    );
    let next: number;
    if (key === "Home") next = 0;
    else if (key === "End") next = entries.length - 1;
    else if (key === "ArrowDown") next = current < 0 ? 0 : (current + 1) % entries.length;
    else next = current <= 0 ? entries.length - 1 : current - 1;
    focusElement(entries[next]);
  };

  const renderEntries = (entries: readonly ContextMenuEntry[], inSubmenu: boolean): ReactNode =>
    entries.map((entry) => {
      switch (entry.type) {
        case "separator":
          return <div key={entry.id} role="separator" className="vd-context-menu-separator" />;
        case "label":
          return (
            <div key={entry.id} role="presentation" className="vd-context-menu-label">
              {entry.label}
            </div>
          );
        case "quick-bar":
          return (
            <QuickBar
              key={entry.id}
              bar={entry}
              onPointerEnter={inSubmenu ? undefined : scheduleSubmenuClose}
              onRun={(run) => {
                closeMenu(false);
                run();
              }}
            />
          );
        case "submenu":
          return (
            <button
              key={entry.id}
              type="button"
              role="menuitem"
              aria-haspopup="menu"
              aria-expanded={submenu?.entry.id === entry.id}
              disabled={entry.disabled}
              data-vd-cm-item="true"
              data-vd-cm-submenu={entry.id}
              className="vd-context-menu-item"
              onMouseDown={keepFocus}
              onPointerEnter={(event) => {
                if (!entry.disabled) openSubmenu(entry, event.currentTarget, false);
              }}
              onPointerLeave={scheduleSubmenuClose}
              onClick={(event) => openSubmenu(entry, event.currentTarget, true)}
            >
              {entry.icon}
              <span className="vd-context-menu-item-label">{entry.label}</span>
              <ChevronRightIcon className="vd-context-menu-chevron" aria-hidden />
            </button>
          );
        case "item": {
          const checkable = entry.checked !== undefined;
          return (
            <button
              key={entry.id}
              type="button"
              role={checkable ? "menuitemcheckbox" : "menuitem"}
              aria-checked={checkable ? entry.checked : undefined}
              disabled={entry.disabled}
              data-vd-cm-item="true"
              data-variant={entry.destructive ? "destructive" : undefined}
              className={cn("vd-context-menu-item", entry.destructive && "danger")}
              onMouseDown={keepFocus}
              onPointerEnter={inSubmenu ? undefined : scheduleSubmenuClose}
              onClick={() => {
                closeMenu(false);
                entry.onSelect?.();
              }}
            >
              {entry.icon}
              <span className="vd-context-menu-item-label">{entry.label}</span>
              {entry.checked === true ? (
                <CheckIcon className="vd-context-menu-check" aria-hidden />
              ) : (
                entry.shortcut && <span className="vd-context-menu-shortcut">{entry.shortcut}</span>
              )}
            </button>
          );
        }
      }
    });

  const placement = (at: Position | null, fallback: Position) => ({
    left: (at ?? fallback).left,
    top: (at ?? fallback).top,
    visibility: at ? ("visible" as const) : ("hidden" as const),
  });

  return createPortal(
    <>
      <div
        ref={mainRef}
        tabIndex={-1}
        data-vindra-context-menu-popup="true"
        className="vd-context-menu"
        style={{ zIndex: LAYERS.contextMenu, ...placement(position, { left: point.x, top: point.y }) }}
        onContextMenu={swallow}
        onKeyDown={(event) => onListKeyDown(event, false)}
      >
        <LayerProvider level={LAYERS.contextMenu}>
          <div role="menu" aria-label={ariaLabel ?? texts.contextMenu} className="vd-context-menu-list">
            {renderEntries(items, false)}
          </div>
        </LayerProvider>
      </div>
      {submenu && (
        <div
          ref={subRef}
          tabIndex={-1}
          data-vindra-context-menu-popup="true"
          className="vd-context-menu vd-context-menu--sub"
          style={{ zIndex: LAYERS.contextSubmenu, ...placement(subPosition, { left: 0, top: 0 }) }}
          onContextMenu={swallow}
          onPointerEnter={cancelSubmenuClose}
          onPointerLeave={scheduleSubmenuClose}
          onKeyDown={(event) => {
            if (!submenu.entry.renderContent) onListKeyDown(event, true);
            else if (event.key === "ArrowLeft") {
              // Custom content closes its submenu on ArrowLeft as entries do.
              event.preventDefault();
              closeSubmenu(true);
            }
          }}
        >
          <LayerProvider level={LAYERS.contextSubmenu}>
            {submenu.entry.renderContent ? (
              submenu.entry.renderContent(() => closeMenu(false))
            ) : (
              <div role="menu" aria-label={submenu.entry.label} className="vd-context-menu-list">
                {renderEntries(submenu.entry.items ?? [], true)}
              </div>
            )}
          </LayerProvider>
        </div>
      )}
    </>,
    document.body,
  );
}

function QuickBar({
  bar,
  onPointerEnter,
  onRun,
}: {
  bar: ContextMenuQuickBar;
  onPointerEnter?: () => void;
  onRun: (run: () => void) => void;
}) {
  return (
    <div
      role="group"
      aria-label={bar.ariaLabel}
      data-vd-cm-quickbar="true"
      className="vd-context-menu-quickbar"
      onPointerEnter={onPointerEnter}
    >
      {bar.items.map((button, index) => {
        const name = button.shortcut ? `${button.label} (${button.shortcut})` : button.label;
        return (
          <Tooltip key={button.id}>
            <TooltipTrigger asChild>
              <button
                type="button"
                role="menuitemcheckbox"
                aria-checked={button.active === true}
                aria-label={name}
                disabled={button.disabled}
                data-vd-cm-item={index === 0 ? "true" : undefined}
                className={cn("vd-context-menu-quickbar-btn", button.active && "is-active")}
                onMouseDown={keepFocus}
                onClick={() => onRun(button.onSelect)}
              >
                {button.icon}
              </button>
            </TooltipTrigger>
            <TooltipContent>{name}</TooltipContent>
          </Tooltip>
        );
      })}
    </div>
  );
}
