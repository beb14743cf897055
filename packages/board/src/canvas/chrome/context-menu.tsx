// The board's own context menu: what the pointer is over decides its entries; the host adds its own by section.
import { useReactFlow } from "@xyflow/react";
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import type { BoardContextValue } from "../context.tsx";
import { useBoard, useBoardMessages } from "../context.tsx";
import { BOARD_MESSAGES, type BoardMessages } from "../../controller/messages.ts";
import { layoutMindMap } from "../../mindmap/layout.ts";
import { setOrientation } from "../../mindmap/edit.ts";
import {
  createCardElement,
  createFrameElement,
  createMindMapElement,
  createNoteElement,
  createShapeElement,
  createTextElement,
} from "../../scene/factories.ts";
import type { BoardElement, Point } from "../../scene/types.ts";
import type { BoardMenuTarget } from "../board-props.ts";
import type { BoardContextMenuAction, BoardTemplate, GetContextMenuActions } from "../host-options.ts";
import { BOARD_TEMPLATES } from "../../templates/templates.ts";
import { templateIcon } from "./templates.ts";
import { Icon } from "./icons.tsx";
import { menuPosition } from "./menu-position.ts";
import { ALIGN_MODES } from "./style-panel.tsx";

export interface BoardContextMenuProps {
  target: BoardMenuTarget;
  onClose: () => void;
  getContextMenuActions?: GetContextMenuActions | undefined;
  /** The board's box on screen, which the menu stays inside. */
  bounds: () => DOMRect | null;
  /** The host's templates; the built-in ones when not given. */
  templates: readonly BoardTemplate[] | undefined;
  /** Inserts the template with its centre at the board point. */
  onApplyTemplate: (template: BoardTemplate, at: Point) => void;
  onPresentFrame: (frameId: string) => void;
}

const MENU_WIDTH = 246;
const NOTE_STYLE = { fill: "#fef3c7", stroke: "#4a3f28", strokeWidth: 1, fontSize: 15, borderRadius: 8 };
const TEXTUAL: ReadonlySet<BoardElement["type"]> = new Set(["text", "note", "rectangle", "ellipse", "diamond"]);

interface Item {
  id: string;
  label: string;
  icon?: ReactNode;
  shortcut?: string | undefined;
  checked?: boolean | undefined;
  /** Shown as the entry's tooltip. */
  title?: string | undefined;
  danger?: boolean | undefined;
  disabled?: boolean | undefined;
  onSelect: () => void;
}

type Row =
  | { kind: "item"; item: Item }
  | { kind: "separator" }
  | { kind: "label"; text: string }
  | { kind: "node"; node: ReactNode; key: string };

const item = (entry: Item): Row => ({ kind: "item", item: entry });
const separator: Row = { kind: "separator" };
const hostRows = (actions: readonly BoardContextMenuAction[]) => actions.map((action) => item(action));

export default function BoardContextMenu(props: BoardContextMenuProps) {
  const board = useBoard();
  const messages = useBoardMessages();
  const flow = useReactFlow();
  const menuRef = useRef<HTMLDivElement>(null);
  const returnFocus = useRef<HTMLElement | null>(null);
  const [place, setPlace] = useState<{ left: number; top: number; maxHeight: number } | null>(null);
  const [exportOpen, setExportOpen] = useState(false);
  const { target, onClose } = props;
  const point = flow.screenToFlowPosition({ x: target.x, y: target.y });

  const host =
    props.getContextMenuActions?.({
      kind: target.kind,
      point,
      selectedElements: board.selectedElements,
      selectedEdges: board.selectedEdges,
      readOnly: board.readOnly,
    }) ?? [];
  const bySection = (section: "primary" | "create" | "footer") =>
    host.filter((action) => (action.section ?? "primary") === section);

  const close = (restore: boolean) => {
    onClose();
    if (restore) returnFocus.current?.focus({ preventScroll: true });
  };
  const run = (entry: Item) => () => {
    if (entry.disabled) return;
    close(false);
    entry.onSelect();
  };

  const rows = buildRows(target, board, messages, point, {
    primary: bySection("primary"),
    create: bySection("create"),
    footer: bySection("footer"),
    templates: (props.templates ?? BOARD_TEMPLATES).map((template) => ({
      id: `template-${template.id}`,
      label: template.name,
      title: template.description,
      icon: <Icon name={templateIcon(template.icon)} size={16} />,
      disabled: board.readOnly,
      onSelect: () => props.onApplyTemplate(template, point),
    })),
    exportSubmenu: <ExportSubmenu key="export" open={exportOpen} setOpen={setExportOpen} onDone={() => close(false)} />,
    presentFrame: props.onPresentFrame,
  });

  // Measured invisibly, then placed inside the board.
  useLayoutEffect(() => {
    const menu = menuRef.current;
    const box = props.bounds();
    if (!menu || !box) return;
    setPlace(menuPosition({ x: target.x, y: target.y }, { width: MENU_WIDTH, height: menu.scrollHeight }, box));
  }, [target]);

  useEffect(() => {
    returnFocus.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  }, []);

  useEffect(() => {
    if (!place) return;
    menuRef.current?.querySelector<HTMLElement>("[role^='menuitem']:not(:disabled)")?.focus({ preventScroll: true });
  }, [place !== null]);

  useEffect(() => {
    const outside = (event: Event) => !(event.target instanceof Node && menuRef.current?.contains(event.target));
    const press = (event: PointerEvent) => {
      if (outside(event)) close(true);
    };
    const scroll = (event: Event) => {
      if (outside(event)) close(true);
    };
    const resize = () => close(true);
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("wheel", scroll, true);
    window.addEventListener("scroll", scroll, true);
    window.addEventListener("resize", resize);
    return () => {
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("wheel", scroll, true);
      window.removeEventListener("scroll", scroll, true);
      window.removeEventListener("resize", resize);
    };
  });

  const onKeyDown = (event: React.KeyboardEvent) => {
    const items = [
      ...(menuRef.current?.querySelectorAll<HTMLElement>(
        ".vb-menu-main > [role^='menuitem']:not(:disabled), .vb-menu-main [data-menu-row] > [role^='menuitem']:not(:disabled)",
      ) ?? []),
    ];
    const at = items.indexOf(document.activeElement as HTMLElement);
    const focus = (index: number) => items[(index + items.length) % items.length]?.focus();
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      if (exportOpen) setExportOpen(false);
      else close(true);
    } else if (event.key === "ArrowDown") {
      event.preventDefault();
      focus(at + 1);
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      focus(at < 0 ? items.length - 1 : at - 1);
    } else if (event.key === "Home") {
      event.preventDefault();
      focus(0);
    } else if (event.key === "End") {
      event.preventDefault();
      focus(items.length - 1);
    }
  };

  const heading =
    target.kind === "connection"
      ? messages.createAndConnect
      : target.kind === "pane"
        ? messages.boardLabel
        : messages.selectionCountLabel(board.selectedElements.length || board.selectedEdges.length);

  let separatorCount = 0;
  return (
    <div
      ref={menuRef}
      className="vb-context-menu"
      role="menu"
      aria-label={messages.contextMenuAriaLabel}
      style={{
        width: MENU_WIDTH,
        left: place?.left ?? target.x,
        top: place?.top ?? target.y,
        maxHeight: place?.maxHeight,
        visibility: place ? "visible" : "hidden",
      }}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.preventDefault()}
      onPointerDown={(event) => event.stopPropagation()}
    >
      <div className="vb-menu-main">
        <div className="vb-menu-heading">{heading}</div>
        {rows.map((row) => {
          if (row.kind === "separator") return <hr key={`separator-${separatorCount++}`} className="vb-menu-separator" />;
          if (row.kind === "label")
            return (
              <div key={`label-${row.text}`} className="vb-menu-label">
                {row.text}
              </div>
            );
          if (row.kind === "node") return row.node;
          return <MenuItem key={row.item.id} entry={row.item} onRun={run(row.item)} />;
        })}
      </div>
    </div>
  );
}

function MenuItem({ entry, onRun }: { entry: Item; onRun: () => void }) {
  const check = entry.checked !== undefined;
  return (
    <button
      type="button"
      role={check ? "menuitemcheckbox" : "menuitem"}
      aria-checked={check ? entry.checked : undefined}
      className={`vb-menu-item${entry.danger ? " vb-danger" : ""}`}
      data-action={entry.id}
      title={entry.title}
      disabled={entry.disabled}
      onClick={onRun}
    >
      <span className="vb-menu-icon">{check ? entry.checked ? <Icon name="check" size={16} /> : null : entry.icon}</span>
      <span className="vb-menu-text">{entry.label}</span>
      {entry.shortcut ? <kbd>{entry.shortcut}</kbd> : null}
    </button>
  );
}

function ExportSubmenu(props: { open: boolean; setOpen: (open: boolean) => void; onDone: () => void }) {
  const board = useBoard();
  const messages = useBoardMessages();
  const anchor = useRef<HTMLButtonElement>(null);
  const sub = useRef<HTMLDivElement>(null);
  const leaving = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [at, setAt] = useState<{ left: number; top: number } | null>(null);
  const open = () => {
    if (leaving.current) clearTimeout(leaving.current);
    const box = anchor.current?.getBoundingClientRect();
    if (box) {
      const right = box.right + 6 + 168 <= window.innerWidth - 8;
      setAt({
        left: right ? box.right + 6 : box.left - 6 - 168,
        top: Math.min(Math.max(box.top - 6, 8), window.innerHeight - 110),
      });
    }
    props.setOpen(true);
  };
  const leave = () => {
    leaving.current = setTimeout(() => {
      if (!sub.current?.contains(document.activeElement)) props.setOpen(false);
    }, 120);
  };
  useEffect(
    () => () => {
      if (leaving.current) clearTimeout(leaving.current);
    },
    [],
  );
  const exportAs = (format: "png" | "svg") => () => {
    props.onDone();
    void board.exportSelection(format);
  };
  return (
    <div data-menu-row="" className="vb-menu-submenu-anchor" onPointerEnter={open} onPointerLeave={leave}>
      <button
        ref={anchor}
        type="button"
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={props.open}
        className="vb-menu-item"
        onFocus={open}
        onKeyDown={(event) => {
          if (event.key !== "ArrowRight") return;
          event.preventDefault();
          open();
          requestAnimationFrame(() => sub.current?.querySelector<HTMLElement>("[role='menuitem']")?.focus());
        }}
      >
        <span className="vb-menu-icon">
          <Icon name="download" size={16} />
        </span>
        <span className="vb-menu-text">{messages.exportLabel}</span>
        <Icon name="chevron" size={14} />
      </button>
      {props.open && at ? (
        <div
          ref={sub}
          className="vb-context-submenu"
          role="menu"
          style={{ left: at.left, top: at.top }}
          onKeyDown={(event) => {
            if (event.key !== "ArrowLeft" && event.key !== "Escape") return;
            event.preventDefault();
            event.stopPropagation();
            props.setOpen(false);
            anchor.current?.focus();
          }}
        >
          <button type="button" role="menuitem" className="vb-menu-item" onClick={exportAs("png")}>
            PNG
          </button>
          <button type="button" role="menuitem" className="vb-menu-item" onClick={exportAs("svg")}>
            SVG
          </button>
        </div>
      ) : null}
    </div>
  );
}

interface HostRows {
  primary: readonly BoardContextMenuAction[];
  create: readonly BoardContextMenuAction[];
  footer: readonly BoardContextMenuAction[];
  templates: readonly Item[];
  exportSubmenu: ReactNode;
  presentFrame: (frameId: string) => void;
}

function buildRows(target: BoardMenuTarget, board: BoardContextValue, m: BoardMessages, point: Point, host: HostRows): Row[] {
  const readOnly = board.readOnly;
  const style = board.style;
  const textStyle = { ...style, textAlign: "center" as const };
  if (target.kind === "connection") {
    const source = target.source;
    const connect = (id: string, label: string, shortcut: string, make: () => BoardElement): Row =>
      item({
        id,
        label,
        shortcut,
        disabled: readOnly,
        onSelect: () => {
          if (!source) return;
          const element = make();
          const placed = { ...element, x: point.x - element.width / 2, y: point.y - element.height / 2 };
          board.addConnectedElement(placed, { source, sourceHandle: target.sourceHandle ?? null });
        },
      });
    return [
      connect("connect-note", m.tools.sticky, "N", () =>
        createNoteElement({ width: 220, height: 200, style: { ...NOTE_STYLE, fontFamily: style.fontFamily } }),
      ),
      connect("connect-rectangle", m.tools.rectangle, "R", () => createShapeElement("rectangle", { style: textStyle })),
      connect("connect-ellipse", m.tools.ellipse, "O", () => createShapeElement("ellipse", { style: textStyle })),
      connect("connect-diamond", m.tools.diamond, "D", () => createShapeElement("diamond", { style: textStyle })),
    ];
  }
  if (target.kind === "pane") {
    const create = (id: string, label: string, shortcut: string | undefined, make: () => BoardElement, edit = false): Row =>
      item({
        id,
        label,
        shortcut,
        disabled: readOnly,
        onSelect: () => {
          const element = { ...make(), x: point.x, y: point.y };
          const added = board.addElement(element);
          board.setTool("select");
          if (edit) board.beginEdit(added);
        },
      });
    const rows: Row[] = [
      item({ id: "undo", label: m.undo, shortcut: "Ctrl+Z", disabled: !board.canUndo, onSelect: board.undo }),
      item({ id: "redo", label: m.redo, shortcut: "Ctrl+Shift+Z", disabled: !board.canRedo, onSelect: board.redo }),
      separator,
      item({
        id: "paste",
        label: m.pasteHere,
        shortcut: "Ctrl+V",
        disabled: readOnly,
        onSelect: () => void board.pasteSelection(),
      }),
      item({ id: "select-all", label: m.selectAll, shortcut: "Ctrl+A", onSelect: board.selectAll }),
      item({ id: "fit", label: m.fitContent, shortcut: "Shift+1", onSelect: board.fitView }),
      item({
        id: "snap",
        label: m.gridSnap,
        shortcut: "Ctrl",
        checked: board.snapToGrid,
        onSelect: () => board.setSnapToGrid(!board.snapToGrid),
      }),
      item({ id: "grid", label: m.showGrid, checked: board.showGrid, onSelect: () => board.setShowGrid(!board.showGrid) }),
      separator,
      create("create-rectangle", m.tools.rectangle, "R", () =>
        createShapeElement("rectangle", { width: 180, height: 110, style: textStyle }),
      ),
      create("create-ellipse", m.tools.ellipse, "O", () =>
        createShapeElement("ellipse", { width: 180, height: 110, style: textStyle }),
      ),
      create(
        "create-text",
        m.tools.text,
        "T",
        () =>
          createTextElement({
            width: 280,
            height: 64,
            style: { ...style, fill: "transparent", fontSize: Math.max(18, style.fontSize) },
          }),
        true,
      ),
      create(
        "create-note",
        m.tools.sticky,
        "N",
        () => createNoteElement({ width: 220, height: 180, style: { ...NOTE_STYLE, fontFamily: style.fontFamily } }),
        true,
      ),
      create(
        "create-frame",
        m.tools.frame,
        "F",
        () => createFrameElement({ width: 640, height: 420, label: m.tools.frame }),
        true,
      ),
      create("create-card", m.tools.card, undefined, () =>
        createCardElement({ width: 320, height: 190, title: m.newCardTitle, body: m.newCardBody }),
      ),
      create("create-mindmap", m.tools.mindmap, "M", () => createMindMapElement()),
      ...hostRows(host.create),
    ];
    if (host.templates.length > 0) rows.push(separator, { kind: "label", text: m.models }, ...host.templates.map(item));
    if (host.primary.length + host.footer.length > 0) rows.push(separator, ...hostRows(host.primary), ...hostRows(host.footer));
    return rows;
  }
  const elements = board.selectedElements;
  const only = elements.length === 1 ? elements[0] : undefined;
  const rows: Row[] = [];
  if (host.primary.length > 0) rows.push(...hostRows(host.primary), separator);
  if (only?.type === "frame") {
    rows.push(item({ id: "present-section", label: m.presentSection, onSelect: () => host.presentFrame(only.id) }));
    rows.push(item({ id: "edit-title", label: m.editTitle, disabled: readOnly, onSelect: () => board.beginEdit(only.id) }));
  } else if (only && TEXTUAL.has(only.type)) {
    rows.push(item({ id: "edit-text", label: m.editText, disabled: readOnly, onSelect: () => board.beginEdit(only.id) }));
  }
  if (only?.type === "custom" && board.canRequestElementEdit() && !readOnly) {
    rows.push(item({ id: "edit-properties", label: m.editProperties, onSelect: () => board.requestElementEdit(only.id) }));
  }
  if (only?.type === "mindmap") {
    const orient = (orientation: "horizontal" | "vertical") => () => {
      const data = setOrientation(only.data, orientation).data;
      const layout = layoutMindMap(data.root, { orientation });
      board.updateElement(only.id, {
        mindMapData: data,
        width: Math.max(320, layout.width),
        height: Math.max(160, layout.height),
      });
    };
    rows.push(
      item({
        id: "horizontal",
        label: m.horizontalDirection,
        disabled: readOnly || only.data.orientation === "horizontal",
        onSelect: orient("horizontal"),
      }),
      item({
        id: "vertical",
        label: m.verticalDirection,
        disabled: readOnly || only.data.orientation === "vertical",
        onSelect: orient("vertical"),
      }),
    );
  }
  rows.push({ kind: "node", node: host.exportSubmenu, key: "export" });
  rows.push(
    item({ id: "duplicate", label: m.duplicate, shortcut: "Ctrl+D", disabled: readOnly, onSelect: board.duplicateSelection }),
    item({ id: "copy", label: m.copy, shortcut: "Ctrl+C", disabled: readOnly, onSelect: board.copySelection }),
  );
  if (elements.length > 0) {
    const allLocked = elements.every((element) => element.locked);
    rows.push(
      separator,
      item({ id: "front", label: m.bringToFront, shortcut: "Ctrl+]", disabled: readOnly, onSelect: board.bringSelectionToFront }),
      item({ id: "back", label: m.sendToBack, shortcut: "Ctrl+[", disabled: readOnly, onSelect: board.sendSelectionToBack }),
      item({
        id: "group",
        label: m.group,
        shortcut: "Ctrl+G",
        disabled: !board.canGroup,
        onSelect: () => void board.groupSelection(),
      }),
      item({
        id: "ungroup",
        label: m.ungroup,
        shortcut: "Ctrl+Shift+G",
        disabled: !board.canUngroup,
        onSelect: () => void board.ungroupSelection(),
      }),
    );
    if (board.selectedGroups.length > 0) {
      rows.push(item({ id: "select-group", label: "Selecionar grupo", disabled: readOnly, onSelect: board.selectGroupMembers }));
    }
    rows.push(
      item({
        id: "lock",
        label: allLocked ? m.unlock : m.lock,
        shortcut: "Ctrl+L",
        disabled: readOnly,
        onSelect: () => board.setSelectionLocked(!allLocked),
      }),
      separator,
      { kind: "label", text: m.arrange },
      { kind: "node", key: "arrange", node: <ArrangeRow key="arrange" count={elements.length} /> },
      item({ id: "snap", label: m.gridSnap, checked: board.snapToGrid, onSelect: () => board.setSnapToGrid(!board.snapToGrid) }),
      item({ id: "grid", label: m.showGrid, checked: board.showGrid, onSelect: () => board.setShowGrid(!board.showGrid) }),
    );
  }
  if (host.footer.length > 0) rows.push(separator, ...hostRows(host.footer));
  rows.push(
    separator,
    item({
      id: "delete",
      label: m.deleteLabel,
      shortcut: "Del",
      danger: true,
      disabled: readOnly,
      onSelect: board.deleteSelection,
    }),
  );
  return rows;
}

/** The align and distribute names are the same in every language: the base dictionary's. */
function ArrangeRow({ count }: { count: number }) {
  const board = useBoard();
  const editable = !board.readOnly;
  const hint =
    count < 2
      ? "Selecione ao menos 2 elementos para alinhar."
      : count < 3
        ? "Selecione ao menos 3 elementos para distribuir."
        : null;
  const buttons = [
    ...ALIGN_MODES.map(({ mode, key }) => ({
      id: mode,
      name: BOARD_MESSAGES[key],
      text: mode.charAt(0).toUpperCase(),
      enabled: count >= 2,
      run: () => board.alignSelection(mode),
    })),
    ...(["horizontal", "vertical"] as const).map((axis) => ({
      id: axis,
      name: axis === "horizontal" ? BOARD_MESSAGES.distributeH : BOARD_MESSAGES.distributeV,
      text: axis === "horizontal" ? "H" : "V",
      enabled: count >= 3,
      run: () => board.distributeSelection(axis),
    })),
  ];
  return (
    <div className="vb-menu-arrange">
      <div className="vb-menu-icons">
        {buttons.map((button) => (
          <button
            key={button.id}
            type="button"
            aria-label={button.name}
            title={button.name}
            disabled={!editable || !button.enabled}
            onClick={button.run}
          >
            {button.text}
          </button>
        ))}
      </div>
      {hint ? <p className="vb-menu-hint">{hint}</p> : null}
    </div>
  );
}
