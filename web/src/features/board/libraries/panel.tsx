import { useVirtualizer } from "@tanstack/react-virtual";
import type { LibraryItem } from "@vindra/board/libraries";
import { ChevronDownIcon, ChevronRightIcon, LibraryIcon, SearchIcon, Settings2Icon, XIcon } from "lucide-react";
import {
  lazy,
  Suspense,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type RefObject,
} from "react";
import { useTheme } from "../../../frame/theme/theme-provider";
import { useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { Input } from "../../../ui/input";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "../../../ui/tabs";
import { useMediaQuery } from "../../../ui/use-media-query";
import type { LibrariesPanelProps, LibrariesPanelView } from "../screen/plugins";
import {
  useBoardCatalog,
  useBrowserLibraries,
  useHiddenBoardLibraries,
  useLibraryWrites,
  useWorkspaceBoardLibraries,
} from "./hooks";
import { placementItem, setListedLibraries } from "./listed";
import { itemCount, visibleLibraries, type LibraryListEntry } from "./merged";
import { categoryKey, GENERAL_CATEGORY, paletteRows, paletteSections, type PaletteRow } from "./search";
import { clampPanelWidth, PANEL_WIDTH, readPanelWidth, writePanelWidth } from "./storage";
import { LibraryTile } from "./tile";
import { ToneDot } from "./tone";
import "./libraries.css";

/*
 * The libraries panel beside the board: the palette of the visible libraries with its search, tabs and tiles, and
 * the two areas the board puts its style panel and outline in. The manager and the authoring dialogs load when opened.
 */

const LibraryManager = lazy(() => import("./manager"));

const TILE = { width: 96, gap: 8, rowHeight: 104 } as const;
const ROW_HEIGHTS: Record<PaletteRow["kind"], number> = { library: 34, category: 30, tiles: TILE.rowHeight, note: 28 };
const VIEW_NAMES: Record<LibrariesPanelView, string> = {
  palette: "Paleta de bibliotecas",
  style: "Estilos do quadro",
  outline: "Hierarquia do quadro",
};

/** The separator on the panel's inner edge: drag, arrows, Home and double-click, each width stored. */
function ResizeHandle({ width, setWidth }: { width: number; setWidth: (width: number, store: boolean) => void }) {
  const tr = useTranslate();
  const drag = useRef<{ x: number; width: number } | null>(null);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { x: event.clientX, width };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (drag.current) setWidth(drag.current.width + (drag.current.x - event.clientX), false);
  };
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    if (!drag.current) return;
    setWidth(drag.current.width + (drag.current.x - event.clientX), true);
    drag.current = null;
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next =
      event.key === "ArrowLeft"
        ? width + 16
        : event.key === "ArrowRight"
          ? width - 16
          : event.key === "Home"
            ? PANEL_WIDTH.initial
            : null;
    if (next === null) return;
    event.preventDefault();
    setWidth(next, true);
  };
  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={tr("Redimensionar painel de bibliotecas")}
      title={tr("Arraste para redimensionar; clique duas vezes para restaurar")}
      aria-valuemin={PANEL_WIDTH.min}
      aria-valuemax={PANEL_WIDTH.max}
      aria-valuenow={width}
      tabIndex={0}
      className="vd-libraries-separator"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={() => (drag.current = null)}
      onDoubleClick={() => setWidth(PANEL_WIDTH.initial, true)}
      onKeyDown={onKeyDown}
    />
  );
}

export interface PaletteProps {
  libraries: readonly LibraryListEntry[];
  error: string | null;
  readOnly: boolean;
  width: number;
  searchRef: RefObject<HTMLInputElement | null>;
  openManager: () => void;
  insert: (entry: LibraryListEntry, item: LibraryItem) => void;
}

/** The palette alone: its search, tabs and tiles over the given libraries. */
export function Palette({ libraries, error, readOnly, width, searchRef, openManager, insert }: PaletteProps) {
  const tr = useTranslate();
  const [query, setQuery] = useState("");
  const [selectedTab, setTab] = useState("all");
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const scrollRef = useRef<HTMLDivElement>(null);
  // A library that left the palette takes its tab with it.
  const tab = selectedTab === "all" || libraries.some((entry) => entry.summary.id === selectedTab) ? selectedTab : "all";
  const columns = Math.max(1, Math.floor((width - 24 + TILE.gap) / (TILE.width + TILE.gap)));
  const rows = useMemo(
    () =>
      paletteRows(paletteSections(libraries, tab, query), {
        headers: tab === "all",
        grouped: query.trim() === "",
        collapsed,
        columns,
      }),
    [libraries, tab, query, collapsed, columns],
  );
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => ROW_HEIGHTS[rows[index]!.kind],
    getItemKey: (index) => rows[index]!.key,
    overscan: 6,
  });
  const toggleCategory = (key: string) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });
  const total = libraries.reduce((sum, entry) => sum + itemCount(entry), 0);

  const search = (
    <div className="flex flex-col gap-1 px-3">
      <label className="sr-only" htmlFor="vd-libraries-search">
        {tr("Buscar biblioteca ou item")}
      </label>
      <div className="relative">
        <SearchIcon
          className="pointer-events-none absolute top-1/2 left-2 size-3.5 -translate-y-1/2 text-muted-foreground"
          aria-hidden="true"
        />
        <Input
          ref={searchRef}
          id="vd-libraries-search"
          type="search"
          className="h-8 pr-8 pl-7"
          placeholder={tr("Buscar forma, símbolo ou tag")}
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            if (event.target.value.trim() !== "") setTab("all");
          }}
        />
        {query ? (
          <Button
            size="icon-xs"
            variant="ghost"
            className="absolute top-1/2 right-1 -translate-y-1/2"
            aria-label={tr("Limpar busca")}
            title={tr("Limpar busca")}
            onClick={() => {
              setQuery("");
              searchRef.current?.focus();
            }}
          >
            <XIcon />
          </Button>
        ) : null}
      </div>
      {readOnly ? (
        <p className="text-xs text-muted-foreground">{tr("Somente leitura: os itens não podem ser inseridos.")}</p>
      ) : null}
    </div>
  );

  if (libraries.length === 0) {
    return (
      <div className="flex flex-col gap-3">
        {search}
        <div role="status" className="flex flex-col items-center gap-2 px-4 py-8 text-center text-sm">
          {error !== null ? (
            <>
              <strong>{tr("Bibliotecas indisponíveis")}</strong>
              <span className="text-muted-foreground">{error || tr("Não foi possível carregar as bibliotecas agora.")}</span>
            </>
          ) : (
            <>
              <strong>{tr("Nenhuma biblioteca visível")}</strong>
              <span className="text-muted-foreground">{tr("Use Gerenciar para mostrar uma biblioteca na paleta.")}</span>
              <Button size="sm" variant="outline" onClick={openManager}>
                {tr("Abrir gerenciar")}
              </Button>
            </>
          )}
        </div>
      </div>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-2">
      {search}
      <Tabs value={tab} onValueChange={setTab} className="min-w-0 px-3">
        <TabsList
          variant="line"
          className="vd-libraries-tabs w-full justify-start overflow-x-auto"
          aria-label={tr("Bibliotecas")}
        >
          <TabsTrigger value="all" className="flex-none text-xs">
            {tr("Todas")} <span className="text-muted-foreground">{total}</span>
          </TabsTrigger>
          {libraries.map((entry) => (
            <TabsTrigger key={entry.summary.id} value={entry.summary.id} className="flex-none text-xs">
              <ToneDot id={entry.summary.id} />
              {entry.summary.name} <span className="text-muted-foreground">{itemCount(entry)}</span>
            </TabsTrigger>
          ))}
        </TabsList>
      </Tabs>
      <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto px-3 pb-3" data-testid="library-results">
        {rows.length === 0 ? (
          <div role="status" className="flex flex-col gap-1 py-8 text-center text-sm">
            <strong>{tr("Nenhum item encontrado")}</strong>
            <span className="text-muted-foreground">{tr("Tente outro termo ou selecione outra biblioteca.")}</span>
          </div>
        ) : (
          <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
            {virtualizer.getVirtualItems().map((virtual) => {
              const row = rows[virtual.index]!;
              return (
                <div
                  key={virtual.key}
                  className="absolute inset-x-0"
                  style={{ top: virtual.start, height: ROW_HEIGHTS[row.kind] }}
                >
                  <PaletteRowView
                    row={row}
                    columns={columns}
                    readOnly={readOnly}
                    insert={insert}
                    toggleCategory={toggleCategory}
                  />
                </div>
              );
            })}
          </div>
        )}
      </div>
    </div>
  );
}

function PaletteRowView(props: {
  row: PaletteRow;
  columns: number;
  readOnly: boolean;
  insert: (entry: LibraryListEntry, item: LibraryItem) => void;
  toggleCategory: (key: string) => void;
}) {
  const tr = useTranslate();
  const { row } = props;
  switch (row.kind) {
    case "library":
      return (
        <h3 className="flex h-full items-center gap-2 text-sm font-semibold">
          <ToneDot id={row.entry.summary.id} />
          <span className="truncate">{row.entry.summary.name}</span>
          <span className="text-xs font-normal text-muted-foreground">{row.count}</span>
        </h3>
      );
    case "category": {
      const Icon = row.open ? ChevronDownIcon : ChevronRightIcon;
      return (
        <button
          type="button"
          className="flex h-full w-full items-center gap-1 text-left text-xs font-medium text-muted-foreground hover:text-foreground"
          aria-expanded={row.open}
          onClick={() => props.toggleCategory(categoryKey(row.libraryId, row.category))}
        >
          <Icon className="size-3.5" aria-hidden="true" />
          <span className="truncate">{row.category === GENERAL_CATEGORY ? tr(GENERAL_CATEGORY) : row.category}</span>
          <span>{row.count}</span>
        </button>
      );
    }
    case "note":
      return <p className="flex h-full items-center text-xs text-muted-foreground">{tr(row.text)}</p>;
    case "tiles": {
      const disabled = props.readOnly || !row.entry.summary.enabled;
      return (
        <div className="grid gap-2" style={{ gridTemplateColumns: `repeat(${props.columns}, minmax(0, 1fr))` }}>
          {row.items.map((item) => (
            <LibraryTile key={item.id} item={item} entry={row.entry} disabled={disabled} onInsert={props.insert} />
          ))}
        </div>
      );
    }
  }
}

/** Switches the panel to a view when the board puts its style panel or outline into that view's area. */
function useHostedView(host: HTMLElement | null, onFilled: () => void) {
  const filled = useRef(onFilled);
  filled.current = onFilled;
  useEffect(() => {
    if (!host) return;
    const observer = new MutationObserver(() => {
      if (host.childElementCount > 0) filled.current();
    });
    observer.observe(host, { childList: true });
    return () => observer.disconnect();
  }, [host]);
}

export default function BoardLibrariesPanel(props: LibrariesPanelProps) {
  const tr = useTranslate();
  const { resolvedTheme } = useTheme();
  const narrow = useMediaQuery("(max-width: 720px)");
  const [width, setStoredWidth] = useState(readPanelWidth);
  const [view, setView] = useState<LibrariesPanelView>("palette");
  const [managerOpen, setManagerOpen] = useState(false);
  const [styleHost, setStyleHost] = useState<HTMLDivElement | null>(null);
  const [outlineHost, setOutlineHost] = useState<HTMLDivElement | null>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const { workspaceId, showView, stylePanelTarget, outlineTarget, onClose } = props;

  const browser = useBrowserLibraries(workspaceId);
  const workspace = useWorkspaceBoardLibraries(workspaceId, browser.libraries);
  const hidden = useHiddenBoardLibraries(workspaceId);
  const catalog = useBoardCatalog();
  const writes = useLibraryWrites(workspaceId);
  const visible = useMemo(() => visibleLibraries(workspace.libraries, hidden.hidden), [workspace.libraries, hidden.hidden]);

  useEffect(() => {
    setListedLibraries(visible);
  }, [visible]);
  useEffect(() => () => setListedLibraries([]), []);
  useEffect(() => {
    stylePanelTarget(styleHost);
    outlineTarget(outlineHost);
  }, [styleHost, outlineHost, stylePanelTarget, outlineTarget]);
  useEffect(() => {
    searchRef.current?.focus({ preventScroll: true });
  }, []);
  useHostedView(styleHost, () => setView("style"));
  useHostedView(outlineHost, () => setView("outline"));

  const setWidth = useCallback((next: number, store: boolean) => {
    const clamped = clampPanelWidth(next);
    setStoredWidth(clamped);
    if (store) writePanelWidth(clamped);
  }, []);

  const chooseView = (next: string) => {
    const chosen = next as LibrariesPanelView;
    setView(chosen);
    showView(chosen);
  };

  const insert = useCallback(
    (entry: LibraryListEntry, item: LibraryItem) => props.insert(placementItem(entry.summary.id, item), entry.summary.name),
    [props],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "Escape" || view !== "palette" || event.defaultPrevented) return;
    event.preventDefault();
    event.stopPropagation();
    onClose();
  };

  return (
    <aside
      ref={props.panelRef}
      aria-label={tr(VIEW_NAMES[view])}
      data-narrow={narrow || undefined}
      className="vd-libraries-panel"
      style={narrow ? undefined : { width }}
      onKeyDown={onKeyDown}
    >
      {narrow ? null : <ResizeHandle width={width} setWidth={setWidth} />}
      <header className="flex items-center gap-2 px-3 pt-3">
        <LibraryIcon className="size-4 text-muted-foreground" aria-hidden="true" />
        <h2 className="flex-1 truncate text-sm font-semibold">{tr("Bibliotecas")}</h2>
        <Button
          size="icon-sm"
          variant="ghost"
          aria-label={tr("Gerenciar bibliotecas")}
          title={tr("Gerenciar bibliotecas")}
          onClick={() => setManagerOpen(true)}
        >
          <Settings2Icon />
        </Button>
        <Button size="icon-sm" variant="ghost" aria-label={tr("Fechar painel")} title={tr("Fechar painel")} onClick={onClose}>
          <XIcon />
        </Button>
      </header>
      <Tabs value={view} onValueChange={chooseView} className="flex min-h-0 flex-1 flex-col">
        <TabsList className="mx-3 w-[calc(100%-1.5rem)]">
          <TabsTrigger value="palette">{tr("Paleta")}</TabsTrigger>
          <TabsTrigger value="style">{tr("Estilos")}</TabsTrigger>
          <TabsTrigger value="outline">{tr("Hierarquia")}</TabsTrigger>
        </TabsList>
        <TabsContent value="palette" forceMount className="flex min-h-0 flex-col data-[state=inactive]:hidden">
          <Palette
            libraries={visible}
            error={workspace.error}
            readOnly={props.readOnly}
            width={narrow ? window.innerWidth : width}
            searchRef={searchRef}
            openManager={() => setManagerOpen(true)}
            insert={insert}
          />
        </TabsContent>
        {(["style", "outline"] as const).map((host) => (
          <TabsContent key={host} value={host} forceMount className="min-h-0 data-[state=inactive]:hidden">
            <div
              ref={host === "style" ? setStyleHost : setOutlineHost}
              className={cn("vb-board vd-libraries-host", resolvedTheme === "dark" && "vb-theme-dark")}
            />
          </TabsContent>
        ))}
      </Tabs>
      {managerOpen ? (
        <Suspense fallback={null}>
          <LibraryManager
            workspaceId={workspaceId}
            libraries={workspace.libraries}
            canManage={workspace.result.canManage}
            hidden={hidden}
            catalog={catalog}
            writes={writes}
            browser={browser}
            readOnly={props.readOnly}
            selectedCount={props.selectedCount}
            readSelection={props.readSelection}
            onClose={() => setManagerOpen(false)}
          />
        </Suspense>
      ) : null}
    </aside>
  );
}
