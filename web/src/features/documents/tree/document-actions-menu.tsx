import { Fragment, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import type { MessageKey } from "@vindra/i18n";
import { useLocale } from "../../../i18n/locale-context";
import { cn } from "../../../ui/cn";
import { LAYERS } from "../../../ui/layers";

/*
 * The actions of one document, as a popup attached to a button: every row of the tree has one, and so has the
 * shell's header. An item shows only when its action is given; empty groups are left out.
 */

export const DOCUMENT_ACTION_GROUPS = [
  ["search-page", "comments", "history"],
  ["create-page", "create-board", "create-collection"],
  ["appearance", "rename", "duplicate", "share", "export", "export-json", "import-json", "move"],
  ["remove"],
] as const;

export type DocumentActionId = (typeof DOCUMENT_ACTION_GROUPS)[number][number];
export type DocumentActions = Partial<Record<DocumentActionId, () => void>>;

const LABELS: Record<DocumentActionId, MessageKey> = {
  "search-page": "common.search",
  comments: "editor.comments",
  history: "editor.history",
  "create-page": "nav.newPage",
  "create-board": "nav.newBoard",
  "create-collection": "nav.newCollection",
  appearance: "editor.appearance",
  rename: "common.rename",
  duplicate: "common.duplicate",
  share: "common.share",
  export: "editor.exportHtml",
  "export-json": "account.exportJson",
  "import-json": "common.import",
  move: "common.move",
  remove: "common.delete",
};

/** The hints the tree's row menus show beside their items. */
export const TREE_ACTION_HINTS: Partial<Record<DocumentActionId, string>> = {
  "create-page": "Alt N",
  "create-board": "Alt Shift N",
  rename: "F2",
  duplicate: "Ctrl D",
  move: "Alt M",
  remove: "Del",
};

const MARGIN = 8;
const GAP = 6;

/**
 * Under the anchor, aligned with its right edge (or its left one), kept inside the window; above the anchor when
 * it would end too low.
 */
export function placeMenu(
  anchor: { left: number; right: number; top: number; bottom: number },
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
  align: "right" | "left" = "right",
): { left: number; top: number } {
  const wanted = align === "right" ? anchor.right - menu.width : anchor.left;
  const left = Math.min(Math.max(MARGIN, wanted), viewport.width - menu.width - MARGIN);
  const below = anchor.bottom + GAP;
  const top = below + menu.height > viewport.height - MARGIN ? Math.max(MARGIN, anchor.top - menu.height - GAP) : below;
  return { left, top };
}

export interface DocumentActionsMenuProps {
  anchor: HTMLElement;
  actions: DocumentActions;
  hints?: Partial<Record<DocumentActionId, string>>;
  onClose: () => void;
}

export function DocumentActionsMenu({ anchor, actions, hints, onClose }: DocumentActionsMenuProps) {
  const { t } = useLocale();
  const menu = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const closeRef = useRef(onClose);
  useLayoutEffect(() => {
    closeRef.current = onClose;
  });

  const groups = DOCUMENT_ACTION_GROUPS.map((group) => group.filter((id) => actions[id] !== undefined)).filter(
    (group) => group.length > 0,
  );

  useLayoutEffect(() => {
    const element = menu.current;
    if (!element) return;
    const box = element.getBoundingClientRect();
    setPlace(
      placeMenu(
        anchor.getBoundingClientRect(),
        { width: box.width, height: box.height },
        {
          width: window.innerWidth,
          height: window.innerHeight,
        },
      ),
    );
  }, [anchor]);

  // Focus goes to the first item once the menu is placed.
  useEffect(() => {
    if (!place) return;
    (menu.current?.querySelector<HTMLElement>("[role=menuitem]") ?? menu.current)?.focus({ preventScroll: true });
  }, [place]);

  useEffect(() => {
    const close = () => closeRef.current();
    const inside = (target: EventTarget | null) =>
      target instanceof Node && (menu.current?.contains(target) === true || anchor.contains(target));
    const onPointerDown = (event: PointerEvent) => {
      if (!inside(event.target)) close();
    };
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      close();
    };
    const onScroll = (event: Event) => {
      if (!(event.target instanceof Node && menu.current?.contains(event.target))) close();
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    document.addEventListener("keydown", onKeyDown, true);
    document.addEventListener("scroll", onScroll, true);
    window.addEventListener("resize", close);
    return () => {
      document.removeEventListener("pointerdown", onPointerDown, true);
      document.removeEventListener("keydown", onKeyDown, true);
      document.removeEventListener("scroll", onScroll, true);
      window.removeEventListener("resize", close);
    };
  }, [anchor]);

  const choose = (id: DocumentActionId) => {
    onClose();
    actions[id]?.();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!["ArrowDown", "ArrowUp", "Home", "End"].includes(event.key)) return;
    event.preventDefault();
    const items = [...(menu.current?.querySelectorAll<HTMLElement>("[role=menuitem]") ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    const next =
      event.key === "Home"
        ? 0
        : event.key === "End"
          ? items.length - 1
          : event.key === "ArrowDown"
            ? (at + 1) % items.length
            : (at - 1 + items.length) % items.length;
    items[next]?.focus();
  };

  return createPortal(
    <div
      ref={menu}
      role="menu"
      tabIndex={-1}
      aria-label={t("contextMenu.documentActions")}
      data-slot="document-actions-menu"
      className="fixed min-w-52 rounded-md border bg-popover p-1 text-sm text-popover-foreground shadow-md outline-none"
      style={{ left: place?.left ?? 0, top: place?.top ?? 0, visibility: place ? "visible" : "hidden", zIndex: LAYERS.popup }}
      onContextMenu={(event) => event.preventDefault()}
      onKeyDown={onKeyDown}
    >
      {groups.map((group, at) => (
        <Fragment key={group[0]}>
          {at > 0 && <div role="separator" className="-mx-1 my-1 h-px bg-border" />}
          {group.map((id) => (
            <button
              key={id}
              type="button"
              role="menuitem"
              data-action={id}
              className={cn(
                "flex w-full items-center gap-6 rounded-sm px-2 py-1.5 text-left outline-none hover:bg-accent focus-visible:bg-accent",
                id === "remove" && "text-destructive",
              )}
              onClick={() => choose(id)}
            >
              <span className="flex-1">{t(LABELS[id])}</span>
              {hints?.[id] && <span className="text-xs text-muted-foreground">{hints[id]}</span>}
            </button>
          ))}
        </Fragment>
      ))}
    </div>,
    document.body,
  );
}
