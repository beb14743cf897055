import { DndContext, pointerWithin } from "@dnd-kit/core";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import type { DocumentKind } from "@vindra/contract";
import { useLocale, useTranslate } from "../../../i18n/locale-context";
import { useContextMenu } from "../../../ui/context-menu/context-menu-service";
import { useMediaQuery } from "../../../ui/use-media-query";
import {
  buildRows,
  type CollapsedSections,
  findDocument,
  prepareSearch,
  type Section,
  sectionOf,
  sectionsFor,
  shownAncestors,
  tabbableRowId,
  typeAheadMatch,
} from "@vindra/contract/hierarchy";
import { DocumentActionsMenu, TREE_ACTION_HINTS, type DocumentActions } from "./document-actions-menu";
import { runTreeKey, treeKeyCommand, TypeAheadBuffer, type TreeKeyOps } from "./keyboard";
import { MoveDialog, type MoveChoice } from "./move-dialog";
import { RowTooltipView, useRowTooltip } from "./row-tooltip";
import { readCollapsedSections, writeCollapsedSections } from "./section-storage";
import { RowFocus, rowElement } from "./row-focus";
import { createTreeCommands } from "./tree-commands";
import type { DocumentTreeProps } from "./tree-props";
export type { DocumentTreeProps, NoticeTone } from "./tree-props";
import { TreeSections, TreeSectionsContext, type TreeSectionsData } from "./tree-sections";
import { RowApiContext, RowTextContext, RowViewContext, type RowApi, type RowText, type RowViewState } from "./tree-row";
import { useAfterFrame } from "./use-after-frame";
import { useTreeDrag } from "./use-tree-drag";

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
  const [moveTarget, setMoveTarget] = useState<{ id: string; fromTree: boolean } | null>(null);
  const typeAhead = useRef<TypeAheadBuffer | null>(null);
  const treeRoot = useRef<HTMLDivElement>(null);
  const tooltip = useRowTooltip();

  const sections = sectionsFor(guest);
  const label = (section: Section) =>
    section === "private" ? t("nav.private") : guest ? tr("Compartilhados com você") : t("nav.shared");

  const query = useAfterFrame(searchText);
  // The unfiltered rows are kept through a search, so that erasing its last letter shows them again without
  // flattening the whole tree anew; a filter has rows of its own.
  const unfiltered = useMemo(
    () => buildRows(documents, { sections, collapsed, query: "", expanded }),
    [documents, sections, collapsed, expanded],
  );
  // What the filter needs of a new list is made once the frame showing the list is drawn, not on the first key.
  useEffect(() => {
    const task = setTimeout(() => prepareSearch(documents));
    return () => clearTimeout(task);
  }, [documents]);
  const filtering = query.trim() !== "";
  const filtered = useMemo(
    () => (filtering ? buildRows(documents, { sections, collapsed, query, expanded }) : null),
    [filtering, documents, sections, collapsed, query, expanded],
  );
  const built = filtered ?? unfiltered;
  const { rows, searching } = built;

  // A cut counts only while its document is listed.
  const cut = cutId !== null && findDocument(documents, cutId) ? cutId : null;

  // What the handlers below read when they run, so that they keep one identity for the tree's lifetime.
  const latest = useRef({ props, cut, rename, searching, tr });
  useLayoutEffect(() => {
    latest.current = { props, cut, rename, searching, tr };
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
  const expandSection = useCallback(
    (section: Section) => changeCollapsed((current) => ({ ...current, [section]: false })),
    [changeCollapsed],
  );
  const expandRows = useCallback(
    (ids: readonly string[]) =>
      setExpanded((current) => {
        if (ids.every((id) => current.has(id))) return current;
        const next = new Set(current);
        for (const id of ids) next.add(id);
        return next;
      }),
    [],
  );
  const expandRow = useCallback((id: string) => expandRows([id]), [expandRows]);

  const rowFocus = useMemo(() => new RowFocus(() => treeRoot.current, setActiveId), []);
  useLayoutEffect(() => rowFocus.keepInView());
  const { scrollArea } = props;
  useEffect(() => {
    const area = scrollArea.current;
    if (!area) return;
    const letGo = () => rowFocus.letGo();
    area.addEventListener("wheel", letGo, { passive: true });
    area.addEventListener("touchstart", letGo, { passive: true });
    area.addEventListener("pointerdown", letGo);
    return () => {
      area.removeEventListener("wheel", letGo);
      area.removeEventListener("touchstart", letGo);
      area.removeEventListener("pointerdown", letGo);
    };
  }, [scrollArea, rowFocus]);

  const focusRow = useCallback((id: string) => rowFocus.focus(id), [rowFocus]);

  // The document opened, wherever it was opened from: its row shows in the middle of the view, with its
  // parents expanded, once the list holds it.
  const revealedId = useRef<string | null>(null);
  useEffect(() => {
    if (selectedId === null || revealedId.current === selectedId || !findDocument(documents, selectedId)) return;
    revealedId.current = selectedId;
    // Drawn already when no parent waits to expand; else the expansion's drawing scrolls to it.
    rowFocus.reveal(selectedId);
    expandRows(shownAncestors(documents, selectedId));
  }, [selectedId, documents, expandRows, rowFocus]);

  const openMoveDialog = useCallback((id: string, fromTree: boolean) => {
    if (findDocument(latest.current.props.documents, id)) setMoveTarget({ id, fromTree });
  }, []);

  // The shell's move request: each new counter opens the dialog.
  const requestCounter = props.moveRequest?.counter;
  const requestId = props.moveRequest?.documentId;
  useEffect(() => {
    if (requestId !== undefined) openMoveDialog(requestId, false);
  }, [requestCounter, requestId, openMoveDialog]);

  const commands = useMemo(
    () =>
      createTreeCommands({
        current: () => latest.current,
        setCut: setCutId,
        startRename: (id, text) => setRename({ id, text }),
        openMoveDialog,
        expandRow,
        focusRow,
        notify: (text, tone) => latest.current.props.notify?.(text, tone),
        translate: (text) => latest.current.tr(text),
      }),
    [openMoveDialog, expandRow, focusRow],
  );
  const { createInside, startCut, paste, removeRow, rowActions } = commands;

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

  const hideTooltip = tooltip.hide;
  const openMenu = useCallback(
    (id: string, anchor: HTMLElement, kind: "actions" | "create", toggle: boolean) => {
      hideTooltip();
      setActiveId(id);
      setMenu((open) => (toggle && open?.id === id && open.kind === kind ? null : { id, anchor, kind }));
    },
    [hideTooltip],
  );

  const contextMenu = useCallback(
    (id: string, event: MouseEvent) => {
      const items = commands.contextEntries(id, t);
      if (items === null) return;
      hideTooltip();
      setActiveId(id);
      openContextMenu(event, { ariaLabel: t("contextMenu.documentActions"), items });
    },
    [commands, hideTooltip, openContextMenu, t],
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

  const toggleRow = useCallback((id: string) => {
    if (latest.current.searching) return;
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }, []);

  const drag = useTreeDrag({
    documents,
    move: props.move,
    expandRow,
    expandSection,
    started: (id) => {
      hideTooltip();
      setActiveId(id);
    },
  });
  const dragJustEnded = drag.justEnded;

  const api = useMemo<RowApi>(
    () => ({
      focusRow,
      focused: (id) => rowFocus.focused(id),
      toggle: toggleRow,
      open: (id) => latest.current.props.open(id),
      createInside,
      toggleMenu: (id, anchor, kind) => openMenu(id, anchor, kind, true),
      contextMenu,
      renameChange: (text) => setRename((open) => (open ? { ...open, text } : open)),
      renameCommit: commitRename,
      renameCancel: cancelRename,
      dragJustEnded,
    }),
    [cancelRename, commitRename, contextMenu, createInside, dragJustEnded, focusRow, openMenu, rowFocus, toggleRow],
  );

  /* Keyboard */

  const keyOps = (): TreeKeyOps => ({
    rows,
    documents,
    canEdit,
    searching,
    cutPending: cut !== null,
    duplicate: props.duplicate,
    startCut,
    paste: (id) => paste(id, true),
    cancelCut: () => setCutId(null),
    copyLink: (id) => {
      if (!props.copyLink || (window.getSelection()?.toString() ?? "") !== "") return false;
      props.copyLink(id);
      return true;
    },
    remove: removeRow,
    move: props.move,
    openMoveDialog: (id) => openMoveDialog(id, true),
    create: createInside,
    focusRow,
    expand: expandRows,
    toggle: toggleRow,
    open: props.open,
    openActionsMenu: (id) => {
      const button = rowElement(treeRoot.current, id)?.querySelector<HTMLElement>(`[data-row-actions="${CSS.escape(id)}"]`);
      if (button) openMenu(id, button, "actions", false);
    },
    startRename: (id, text) => setRename({ id, text }),
    focusSearch: () => {
      if (!props.focusSearch) return false;
      props.focusSearch();
      return true;
    },
  });

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    const item = (event.target as HTMLElement).closest<HTMLElement>("[role=treeitem]");
    if (!item || event.target !== item) return;
    // The active row, which the focus follows a frame later when it had to be drawn first.
    const activeAt = activeId === null ? -1 : rows.findIndex((row) => row.id === activeId);
    const at = activeAt >= 0 ? activeAt : rows.findIndex((row) => row.id === item.dataset.rowId);
    if (at < 0) return;
    const command = treeKeyCommand(event);
    const handled = command !== null ? runTreeKey(command, at, keyOps()) : typeAheadKey(event, at);
    if (handled) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  const typeAheadKey = (event: KeyboardEvent<HTMLElement>, at: number): boolean => {
    typeAhead.current ??= new TypeAheadBuffer();
    const { key, ctrlKey, metaKey, altKey, shiftKey } = event;
    const buffer = typeAhead.current.add({ key, ctrlKey, metaKey, altKey, shiftKey, isComposing: event.nativeEvent.isComposing });
    if (buffer === null) return false;
    const untitled = t("common.untitled");
    const titles = rows.map((row) => (row.document.title || untitled).toLowerCase());
    const match = typeAheadMatch(titles, at, buffer);
    if (match !== null) focusRow(rows[match]!.id);
    return true;
  };

  useEffect(() => () => typeAhead.current?.dispose(), []);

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
  const { hint, draggingId, overId } = drag;
  const view = useMemo<RowViewState>(
    () => ({
      tabbableId,
      selectedId,
      activeId,
      cutId: cut,
      menu: menuId !== null && menuKind !== null ? { id: menuId, kind: menuKind } : null,
      hint,
      rename,
      draggingId,
      overId,
      searching,
      canEdit,
      narrow,
    }),
    [tabbableId, selectedId, activeId, cut, menuId, menuKind, hint, rename, draggingId, overId, searching, canEdit, narrow],
  );

  const untitled = t("common.untitled");
  const rowText = useMemo<RowText>(() => ({ tr, untitled }), [tr, untitled]);

  // Handlers that never change, so that the tree's body is drawn again only when what it shows changes.
  const live = useRef({ onKeyDown, props });
  useLayoutEffect(() => {
    live.current = { onKeyDown, props };
  });
  const stable = useMemo(
    () => ({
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
      collapsed[section] ? documents.filter((document) => sectionOf(document) === section && built.shows(document.id)).length : 0;
    return { private: count("private"), shared: count("shared") };
  }, [built, collapsed, documents]);

  const sectionsData = useMemo<TreeSectionsData>(
    () => ({
      built,
      collapsed,
      counts,
      dragging: draggingId !== null,
      sections,
      canEdit,
      label,
      onToggle: (section) => changeCollapsed((current) => ({ ...current, [section]: !current[section] })),
      onCreate: stable.createInSection,
      onTemplates: hasTemplates ? stable.openTemplates : undefined,
      onKeyDown: stable.onKeyDown,
      emptyText: tr("Nenhum documento encontrado."),
      scrollArea,
    }),
    // `label` follows the language and the guest flag, both listed.
    [built, collapsed, counts, draggingId, sections, canEdit, guest, hasTemplates, stable, changeCollapsed, tr, t, scrollArea],
  );

  // The drag context is drawn once: drawn again, it would make every row draw again with it.
  const { sensors, handlers } = drag;
  const body = useMemo(
    () => (
      <DndContext
        sensors={sensors}
        collisionDetection={pointerWithin}
        onDragStart={handlers.onDragStart}
        onDragMove={handlers.onDragMove}
        onDragOver={handlers.onDragMove}
        onDragEnd={handlers.onDragEnd}
        onDragCancel={handlers.onDragCancel}
      >
        <TreeSections />
      </DndContext>
    ),
    [sensors, handlers],
  );

  return (
    <div ref={treeRoot} data-slot="document-tree" className="flex flex-col" {...tooltip.handlers}>
      <RowApiContext.Provider value={api}>
        <RowTextContext.Provider value={rowText}>
          <RowViewContext.Provider value={view}>
            <TreeSectionsContext.Provider value={sectionsData}>{body}</TreeSectionsContext.Provider>
          </RowViewContext.Provider>
        </RowTextContext.Provider>
      </RowApiContext.Provider>
      {tooltip.tip && <RowTooltipView tip={tooltip.tip} />}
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
