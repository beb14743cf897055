import {
  DndContext,
  PointerSensor,
  pointerWithin,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragMoveEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import {
  createContext,
  useCallback,
  useContext,
  useDeferredValue,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from "react";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import { useLocale, useTranslate } from "../../../i18n/locale-context";
import { useContextMenu } from "../../../ui/context-menu/context-menu-service";
import { useMediaQuery } from "../../../ui/use-media-query";
import type { ContextMenuEntry } from "../../../ui/context-menu/entries";
import { buildRows, canMove, type CollapsedSections, dragGroupOf, dropPlan, type DropZone, dropZoneAt, findDocument, type Position, reorderStep, type Section, sectionOf, sectionsFor, tabbableRowId, type TreeRows, typeAheadMatch } from "@vindra/contract/hierarchy";
import { DocumentActionsMenu, TREE_ACTION_HINTS, type DocumentActions } from "./document-actions-menu";
import { treeKeyCommand } from "./keyboard";
import { MoveDialog, type MoveChoice } from "./move-dialog";
import { SectionDropZone, SectionHeading } from "./section-heading";
import { readCollapsedSections, writeCollapsedSections } from "./section-storage";
import { editableRow, RowApiContext, RowGroup, RowViewContext, type DocumentRow, type RowApi, type RowViewState } from "./tree-row";

export type NoticeTone = "error" | "success" | "info";

export interface DocumentTreeProps {
  documents: readonly DocumentMetadata[];
  selectedId: string | null;
  searchText: string;
  workspaceId: string;
  canEdit: boolean;
  guest: boolean;
  open: (id: string) => void;
  create: (kind: DocumentKind, parentId: string | null, section?: Section) => void;
  move: (id: string, parentId: string | null, position: Position | null, section?: Section) => void;
  rename: (id: string, title: string) => void;
  duplicate: (id: string) => void;
  remove: (id: string) => void;
  share?: (id: string) => void;
  copyLink?: (id: string) => void;
  notify?: (text: string, tone: NoticeTone) => void;
  focusSearch?: () => void;
  openTemplates?: (section: Section) => void;
  /** Each new counter opens the move dialog for that document. */
  moveRequest?: { documentId: string; counter: number } | null;
}

const TYPE_AHEAD_MS = 500;
/** One object for the tree's lifetime: new sensor options would make every sortable row draw again. */
const POINTER_OPTIONS = { activationConstraint: { distance: 4 } };

/** The row's "+" menu: the creating part of its actions. */
function createActions(actions: DocumentActions): DocumentActions {
  const { "create-page": page, "create-board": board, "create-collection": collection } = actions;
  return { "create-page": page, "create-board": board, "create-collection": collection };
}

/** The sidebar's tree of one workspace's documents; every change goes to the operations it is given. */
export function DocumentTree(props: DocumentTreeProps) {
  const { documents, selectedId, searchText, workspaceId, canEdit, guest } = props;
  const tr = useTranslate();
  const { t } = useLocale();
  const { openContextMenu } = useContextMenu();
  const narrow = useMediaQuery("(max-width: 760px)");

  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const [collapsed, setCollapsed] = useState<CollapsedSections>(() => readCollapsedSections(workspaceId));
  const [activeId, setActiveId] = useState<string | null>(null);
  const [menu, setMenu] = useState<{ id: string; anchor: HTMLElement; kind: "actions" | "create" } | null>(null);
  const [cutId, setCutId] = useState<string | null>(null);
  const [rename, setRename] = useState<{ id: string; text: string } | null>(null);
  const [hint, setHint] = useState<{ id: string; zone: DropZone } | null>(null);
  const [moveTarget, setMoveTarget] = useState<{ id: string; fromTree: boolean } | null>(null);
  const [dragging, setDragging] = useState(false);
  const dragEndedAt = useRef(false);
  const typeAhead = useRef<{ buffer: string; timer: number | undefined }>({ buffer: "", timer: undefined });
  const treeRoot = useRef<HTMLDivElement>(null);

  const sections = sectionsFor(guest);
  const label = (section: Section) => (section === "private" ? t("nav.private") : guest ? tr("Compartilhados com você") : t("nav.shared"));

  // The filter follows typing at a lower priority, so each key reaches the search field at once.
  const query = useDeferredValue(searchText);
  const built = useMemo(
    () => buildRows(documents, { sections, collapsed, query, expanded }),
    [documents, sections, collapsed, query, expanded],
  );
  const { rows, searching } = built;
  const childrenOf = useMemo(() => {
    const groups = new Map<string, DocumentRow[]>();
    for (const row of rows) {
      const key = dragGroupOf(row);
      const group = groups.get(key);
      if (group) group.push(row);
      else groups.set(key, [row]);
    }
    return groups;
  }, [rows]);

  // A cut counts only while its document is listed.
  const cut = cutId !== null && findDocument(documents, cutId) ? cutId : null;

  // What the handlers below read when they run, so that they keep one identity for the tree's lifetime.
  const latest = useRef({ props, cut, rename, searching });
  useLayoutEffect(() => {
    latest.current = { props, cut, rename, searching };
  });

  const changeCollapsed = useCallback(
    (change: (current: CollapsedSections) => CollapsedSections) => {
      setCollapsed((current) => {
        const next = change(current);
        writeCollapsedSections(workspaceId, next);
        return next;
      });
    },
    [workspaceId],
  );
  const expandSection = useCallback((section: Section) => changeCollapsed((current) => ({ ...current, [section]: false })), [changeCollapsed]);
  const expandRow = useCallback((id: string) => setExpanded((current) => (current.has(id) ? current : new Set(current).add(id))), []);

  const focusRow = useCallback((id: string) => {
    setActiveId(id);
    // The row may only appear on the next render (after an expansion or a move).
    requestAnimationFrame(() => {
      treeRoot.current?.querySelector<HTMLElement>(`[role=treeitem][data-row-id="${CSS.escape(id)}"]`)?.focus();
    });
  }, []);

  const isEditable = useCallback((id: string) => {
    const document = findDocument(latest.current.props.documents, id);
    return document !== undefined && editableRow(latest.current.props.canEdit, document);
  }, []);

  const notify = useCallback((text: string, tone: NoticeTone) => latest.current.props.notify?.(text, tone), []);

  const createInside = useCallback(
    (id: string, kind: DocumentKind) => {
      if (!isEditable(id)) return;
      expandRow(id);
      latest.current.props.create(kind, id);
    },
    [expandRow, isEditable],
  );

  const startCut = useCallback(
    (id: string) => {
      if (!isEditable(id)) return;
      setCutId(id);
      notify(tr("Marcado para mover. Pressione Ctrl+V no destino ou Esc para cancelar."), "info");
    },
    [isEditable, notify, tr],
  );

  const pasteAllowed = useCallback((targetId: string) => {
    const { props: current, cut: cutNow } = latest.current;
    const document = findDocument(current.documents, cutNow);
    return (
      cutNow !== null &&
      targetId !== cutNow &&
      document !== undefined &&
      current.canEdit &&
      document.permission !== "view" &&
      canMove(current.documents, cutNow, targetId)
    );
  }, []);

  const paste = useCallback(
    (targetId: string, byKeyboard: boolean) => {
      const { props: current, cut: cutNow } = latest.current;
      if (cutNow === null) return;
      if (byKeyboard && !isEditable(cutNow)) {
        setCutId(null);
        return;
      }
      if (!pasteAllowed(targetId)) {
        notify(tr("Não é possível mover o documento para esse destino."), "error");
        return;
      }
      const document = findDocument(current.documents, cutNow)!;
      const target = findDocument(current.documents, targetId)!;
      const targetSection = sectionOf(target);
      current.move(cutNow, targetId, null, targetSection !== sectionOf(document) ? targetSection : undefined);
      expandRow(targetId);
      setCutId(null);
      focusRow(cutNow);
      notify(tr("Documento movido."), "success");
    },
    [expandRow, focusRow, isEditable, notify, pasteAllowed, tr],
  );

  const removeRow = useCallback((id: string) => {
    if (isEditable(id)) latest.current.props.remove(id);
  }, [isEditable]);

  const openMoveDialog = useCallback((id: string, fromTree: boolean) => {
    if (findDocument(latest.current.props.documents, id)) setMoveTarget({ id, fromTree });
  }, []);

  // The shell's move request: each new counter opens the dialog.
  const requestCounter = props.moveRequest?.counter;
  const requestId = props.moveRequest?.documentId;
  useEffect(() => {
    if (requestId !== undefined) openMoveDialog(requestId, false);
  }, [requestCounter, requestId, openMoveDialog]);

  const rowActions = useCallback(
    (id: string): DocumentActions => {
      const { props: current } = latest.current;
      const document = findDocument(current.documents, id);
      if (!document || !editableRow(current.canEdit, document)) return {};
      return {
        "create-page": () => createInside(id, "page"),
        "create-board": () => createInside(id, "board"),
        "create-collection": () => createInside(id, "collection"),
        ...(current.share ? { share: () => current.share?.(id) } : {}),
        rename: () => setRename({ id, text: document.title }),
        ...(document.kind === "collection" ? {} : { duplicate: () => current.duplicate(id) }),
        move: () => openMoveDialog(id, true),
        remove: () => removeRow(id),
      };
    },
    [createInside, openMoveDialog, removeRow],
  );

  const closeMenu = useCallback(() => {
    setMenu((open) => {
      if (open) {
        // Focus left on nothing or on a row's actions button goes back to the row.
        requestAnimationFrame(() => {
          const focused = document.activeElement;
          const onRowButton = focused instanceof HTMLElement && (focused.dataset.rowActions || focused.dataset.rowCreate);
          if (!focused || focused === document.body || onRowButton) focusRow(open.id);
        });
      }
      return null;
    });
  }, [focusRow]);

  const contextMenu = useCallback(
    (id: string, event: MouseEvent) => {
      const { props: current } = latest.current;
      const document = findDocument(current.documents, id);
      if (!document) return;
      setActiveId(id);
      const editable = editableRow(current.canEdit, document);
      const items: ContextMenuEntry[] = [];
      if (id !== current.selectedId) items.push({ type: "item", id: "open-doc", label: t("common.open"), onSelect: () => current.open(id) });
      if (current.copyLink) {
        items.push({ type: "item", id: "copy-link", label: t("common.copyLink"), shortcut: "Ctrl+C", onSelect: () => current.copyLink?.(id) });
      }
      if (editable) {
        items.push(
          { type: "separator", id: "sep-create" },
          {
            type: "submenu",
            id: "create-inside",
            label: t("contextMenu.createInside"),
            items: [
              { type: "item", id: "create-page", label: t("nav.newPage"), shortcut: "Alt+N", onSelect: () => createInside(id, "page") },
              { type: "item", id: "create-board", label: t("nav.newBoard"), shortcut: "Alt+Shift+N", onSelect: () => createInside(id, "board") },
              { type: "item", id: "create-collection", label: t("nav.newCollection"), onSelect: () => createInside(id, "collection") },
            ],
          },
          { type: "separator", id: "sep-manage" },
          { type: "item", id: "rename", label: t("common.rename"), shortcut: "F2", onSelect: () => setRename({ id, text: document.title }) },
        );
        if (document.kind !== "collection") {
          items.push({ type: "item", id: "duplicate", label: t("common.duplicate"), shortcut: "Ctrl+D", onSelect: () => current.duplicate(id) });
        }
        items.push({ type: "item", id: "cut-to-move", label: t("contextMenu.cutToMove"), shortcut: "Ctrl+X", onSelect: () => startCut(id) });
        if (pasteAllowed(id)) {
          items.push({ type: "item", id: "paste-into", label: t("contextMenu.pasteInside"), shortcut: "Ctrl+V", onSelect: () => paste(id, false) });
        }
        items.push({ type: "item", id: "move", label: t("contextMenu.moveTo"), shortcut: "Alt+M", onSelect: () => openMoveDialog(id, true) });
        if (current.share) items.push({ type: "item", id: "share", label: t("common.share"), onSelect: () => current.share?.(id) });
        items.push(
          { type: "separator", id: "sep-delete" },
          { type: "item", id: "remove", label: t("contextMenu.moveToTrash"), shortcut: "Del", destructive: true, onSelect: () => removeRow(id) },
        );
      }
      openContextMenu(event, { ariaLabel: t("contextMenu.documentActions"), items });
    },
    [createInside, openContextMenu, openMoveDialog, paste, pasteAllowed, removeRow, startCut, t],
  );

  const commitRename = useCallback(() => {
    const open = latest.current.rename;
    if (!open) return;
    latest.current.rename = null;
    setRename(null);
    latest.current.props.rename(open.id, open.text.trim());
    focusRow(open.id);
  }, [focusRow]);

  const cancelRename = useCallback(() => {
    const open = latest.current.rename;
    if (!open) return;
    latest.current.rename = null;
    setRename(null);
    focusRow(open.id);
  }, [focusRow]);

  const api = useMemo<RowApi>(
    () => ({
      focusRow,
      toggle: (id) => {
        if (latest.current.searching) return;
        setExpanded((current) => {
          const next = new Set(current);
          if (next.has(id)) next.delete(id);
          else next.add(id);
          return next;
        });
      },
      open: (id) => latest.current.props.open(id),
      createInside,
      toggleMenu: (id, anchor, kind) => {
        setActiveId(id);
        setMenu((open) => (open?.id === id && open.kind === kind ? null : { id, anchor, kind }));
      },
      contextMenu,
      renameChange: (text) => setRename((open) => (open ? { ...open, text } : open)),
      renameCommit: commitRename,
      renameCancel: cancelRename,
      dragJustEnded: () => dragEndedAt.current,
    }),
    [cancelRename, commitRename, contextMenu, createInside, focusRow],
  );

  /* Keyboard */

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    const item = (event.target as HTMLElement).closest<HTMLElement>("[role=treeitem]");
    if (!item || event.target !== item) return;
    const id = item.dataset.rowId!;
    const at = rows.findIndex((row) => row.id === id);
    const row = rows[at];
    if (!row) return;
    const command = treeKeyCommand(event);
    const editable = editableRow(canEdit, row.document);
    let handled = true;
    switch (command) {
      case "duplicate":
        if (editable && row.document.kind !== "collection") props.duplicate(id);
        break;
      case "cut":
        startCut(id);
        break;
      case "paste":
        if (cut === null) handled = false;
        else paste(id, true);
        break;
      case "copy-link":
        if (!props.copyLink || (window.getSelection()?.toString() ?? "") !== "") handled = false;
        else props.copyLink(id);
        break;
      case "remove":
        removeRow(id);
        break;
      case "move-up":
      case "move-down": {
        if (!editable || searching) break;
        const step = reorderStep(documents, id, command === "move-up" ? "up" : "down");
        if (step) {
          props.move(id, step.parentId, step.position);
          focusRow(id);
        }
        break;
      }
      case "move-dialog":
        if (editable) openMoveDialog(id, true);
        break;
      case "create-page":
      case "create-board":
        createInside(id, command === "create-page" ? "page" : "board");
        break;
      case "next":
      case "previous":
      case "first":
      case "last": {
        const target =
          command === "next" ? rows[at + 1] : command === "previous" ? rows[at - 1] : command === "first" ? rows[0] : rows.at(-1);
        if (target) focusRow(target.id);
        break;
      }
      case "expand-or-child":
        if (row.hasChildren) {
          if (!row.expanded) expandRow(id);
          else if (rows[at + 1]?.parentId === id) focusRow(rows[at + 1]!.id);
        }
        break;
      case "collapse-or-parent":
        if (row.hasChildren && row.expanded && !searching) api.toggle(id);
        else if (row.parentId !== null) focusRow(row.parentId);
        break;
      case "open":
        props.open(id);
        break;
      case "toggle":
        if (row.hasChildren && !searching) api.toggle(id);
        break;
      case "actions-menu": {
        const button = item.querySelector<HTMLElement>(`[data-row-actions="${CSS.escape(id)}"]`);
        if (canEdit && button) {
          setActiveId(id);
          setMenu({ id, anchor: button, kind: "actions" });
        }
        break;
      }
      case "rename":
        if (editable) setRename({ id, text: row.document.title });
        break;
      case "cancel-cut":
        if (cut === null) handled = false;
        else setCutId(null);
        break;
      case "expand-siblings":
        if (!searching) {
          setExpanded((current) => {
            const next = new Set(current);
            for (const sibling of rows) if (sibling.parentId === row.parentId && sibling.section === row.section && sibling.hasChildren) next.add(sibling.id);
            return next;
          });
        }
        break;
      case "focus-search":
        if (props.focusSearch) props.focusSearch();
        else handled = false;
        break;
      default:
        handled = typeAheadKey(event, at);
    }
    if (handled) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  const typeAheadKey = (event: KeyboardEvent<HTMLElement>, at: number): boolean => {
    if (event.ctrlKey || event.metaKey || event.altKey || event.nativeEvent.isComposing || Array.from(event.key).length !== 1) return false;
    const state = typeAhead.current;
    window.clearTimeout(state.timer);
    state.buffer += event.key.toLowerCase();
    state.timer = window.setTimeout(() => {
      state.buffer = "";
    }, TYPE_AHEAD_MS);
    const untitled = t("common.untitled");
    const titles = rows.map((row) => (row.document.title || untitled).toLowerCase());
    const match = typeAheadMatch(titles, at, state.buffer);
    if (match !== null) focusRow(rows[match]!.id);
    return true;
  };

  useEffect(() => () => window.clearTimeout(typeAhead.current.timer), []);

  /* Drag and drop */

  const sensors = useSensors(useSensor(PointerSensor, POINTER_OPTIONS));

  const planFor = (event: DragMoveEvent) => {
    const { active, over } = event;
    const source = active.data.current?.row as DocumentRow | undefined;
    const target = over?.data.current?.row as DocumentRow | undefined;
    if (!source || !target || !over || target.id === source.id) return null;
    const pointer = (event.activatorEvent as PointerEvent).clientY + event.delta.y;
    const fraction = over.rect.height > 0 ? (pointer - over.rect.top) / over.rect.height : null;
    const zone = dropZoneAt(fraction);
    const plan = dropPlan(documents, source.id, target, zone);
    return plan ? { source, target, zone, plan } : null;
  };

  const onDragStart = (event: DragStartEvent) => {
    setDragging(true);
    setHint(null);
    setActiveId(String(event.active.id));
  };

  const onDragMove = (event: DragMoveEvent) => {
    const found = planFor(event);
    setHint((current) => {
      if (!found) return current === null ? current : null;
      return current?.id === found.target.id && current.zone === found.zone ? current : { id: found.target.id, zone: found.zone };
    });
  };

  const endDrag = () => {
    setHint(null);
    dragEndedAt.current = true;
    window.setTimeout(() => {
      setDragging(false);
      dragEndedAt.current = false;
    }, 0);
  };

  const onDragEnd = (event: DragEndEvent) => {
    const source = event.active.data.current?.row as DocumentRow | undefined;
    const overData = event.over?.data.current;
    if (source && overData?.type === "section") {
      const section = overData.section as Section;
      expandSection(section);
      props.move(source.id, null, null, section !== source.section ? section : undefined);
    } else if (source) {
      const found = planFor(event);
      if (found) {
        const targetSection = found.target.section !== source.section ? found.target.section : undefined;
        props.move(source.id, found.plan.parentId, found.plan.position, targetSection);
        if (found.zone === "inside") expandRow(found.target.id);
      }
    }
    endDrag();
  };

  /* Move dialog */

  const onMoveChosen = ({ destination, changesSection }: MoveChoice) => {
    if (!moveTarget) return;
    if (changesSection) expandSection(destination.section);
    props.move(moveTarget.id, destination.parentId, null, changesSection ? destination.section : undefined);
    if (destination.parentId !== null) expandRow(destination.parentId);
  };

  const closeMoveDialog = () => {
    const target = moveTarget;
    setMoveTarget(null);
    if (target?.fromTree) requestAnimationFrame(() => focusRow(target.id));
  };

  /* Rendering */

  const tabbableId = tabbableRowId(rows, activeId, selectedId);
  const menuId = menu?.id ?? null;
  const menuKind = menu?.kind ?? null;
  const view = useMemo<RowViewState>(
    () => ({
      tabbableId,
      selectedId,
      activeId,
      cutId: cut,
      menu: menuId !== null && menuKind !== null ? { id: menuId, kind: menuKind } : null,
      hint,
      rename,
      searching,
      canEdit,
      narrow,
      childrenOf,
    }),
    [tabbableId, selectedId, activeId, cut, menuId, menuKind, hint, rename, searching, canEdit, narrow, childrenOf],
  );


  // Handlers that never change, so that the tree's body is drawn again only when what it shows changes.
  const live = useRef({ onDragStart, onDragMove, onDragEnd, endDrag, onKeyDown, props });
  useLayoutEffect(() => {
    live.current = { onDragStart, onDragMove, onDragEnd, endDrag, onKeyDown, props };
  });
  const stable = useMemo(
    () => ({
      onDragStart: (event: DragStartEvent) => live.current.onDragStart(event),
      onDragMove: (event: DragMoveEvent) => live.current.onDragMove(event),
      onDragEnd: (event: DragEndEvent) => live.current.onDragEnd(event),
      endDrag: () => live.current.endDrag(),
      onKeyDown: (event: KeyboardEvent<HTMLElement>) => live.current.onKeyDown(event),
      createInSection: (kind: DocumentKind, section: Section) => {
        expandSection(section);
        live.current.props.create(kind, null, section);
      },
      openTemplates: (section: Section) => live.current.props.openTemplates?.(section),
    }),
    [expandSection],
  );
  const hasTemplates = props.openTemplates !== undefined;
  const counts = useMemo(() => {
    const count = (section: Section) =>
      collapsed[section] ? documents.filter((document) => sectionOf(document) === section && built.visible.has(document.id)).length : 0;
    return { private: count("private"), shared: count("shared") };
  }, [built.visible, collapsed, documents]);

  const sectionsData = useMemo<TreeSectionsData>(
    () => ({
      built,
      collapsed,
      counts,
      dragging,
      sections,
      canEdit,
      label,
      onToggle: (section) => changeCollapsed((current) => ({ ...current, [section]: !current[section] })),
      onCreate: stable.createInSection,
      onTemplates: hasTemplates ? stable.openTemplates : undefined,
      onKeyDown: stable.onKeyDown,
      emptyText: tr("Nenhum documento encontrado."),
    }),
    // `label` follows the language and the guest flag, both listed.
    [built, collapsed, counts, dragging, sections, canEdit, guest, hasTemplates, stable, changeCollapsed, tr, t],
  );

  // The drag context is drawn once: drawn again, it would make every sortable row draw again with it.
  const body = useMemo(
    () => (
      <DndContext
        sensors={sensors}
        collisionDetection={pointerWithin}
        onDragStart={stable.onDragStart}
        onDragMove={stable.onDragMove}
        onDragOver={stable.onDragMove}
        onDragEnd={stable.onDragEnd}
        onDragCancel={stable.endDrag}
      >
        <TreeSections />
      </DndContext>
    ),
    [sensors, stable],
  );

  return (
    <div ref={treeRoot} data-slot="document-tree" className="flex flex-col">
      <RowApiContext.Provider value={api}>
        <RowViewContext.Provider value={view}>
          <TreeSectionsContext.Provider value={sectionsData}>{body}</TreeSectionsContext.Provider>
        </RowViewContext.Provider>
      </RowApiContext.Provider>
      {menu && (
        <DocumentActionsMenu
          anchor={menu.anchor}
          actions={menu.kind === "actions" ? rowActions(menu.id) : createActions(rowActions(menu.id))}
          hints={menu.kind === "actions" ? TREE_ACTION_HINTS : undefined}
          onClose={closeMenu}
        />
      )}
      {moveTarget && (
        <MoveDialog
          documents={documents}
          documentId={moveTarget.id}
          sections={sections}
          onMove={onMoveChosen}
          onClose={closeMoveDialog}
        />
      )}
    </div>
  );
}

interface TreeSectionsData {
  built: TreeRows<DocumentMetadata>;
  collapsed: CollapsedSections;
  counts: Record<Section, number>;
  dragging: boolean;
  sections: readonly Section[];
  canEdit: boolean;
  label: (section: Section) => string;
  onToggle: (section: Section) => void;
  onCreate: (kind: DocumentKind, section: Section) => void;
  onTemplates?: (section: Section) => void;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  emptyText: string;
}

const TreeSectionsContext = createContext<TreeSectionsData | null>(null);

/** The sections with their headings, trees and drop zones. */
function TreeSections() {
  const data = useContext(TreeSectionsContext)!;
  const { built, collapsed, counts, dragging, sections, canEdit, label, onToggle, onCreate, onTemplates, onKeyDown } = data;
  return (
    <>
      {built.searching && built.rows.length === 0 && <p className="px-3 py-2 text-sm text-muted-foreground">{data.emptyText}</p>}
      {sections.map((section) => {
        const sectionRows = built.bySection[section];
        const sectionLabel = label(section);
        return (
          <section key={section} data-tree-section={section}>
            <SectionHeading
              section={section}
              label={sectionLabel}
              collapsed={collapsed[section]}
              count={counts[section]}
              canEdit={canEdit}
              onToggle={() => onToggle(section)}
              onCreate={(kind) => onCreate(kind, section)}
              onTemplates={onTemplates ? () => onTemplates(section) : undefined}
            />
            {(!collapsed[section] || built.searching) && sectionRows.length > 0 && (
              <ul role="tree" aria-label={sectionLabel} className="flex flex-col" onKeyDown={onKeyDown}>
                <RowGroup group={`root:${section}`} />
              </ul>
            )}
            {dragging && <SectionDropZone section={section} label={sectionLabel} />}
          </section>
        );
      })}
    </>
  );
}
