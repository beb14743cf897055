import {
  ChevronDownIcon,
  ChevronRightIcon,
  CommandIcon,
  CornerDownLeftIcon,
  FileTextIcon,
  LayoutDashboardIcon,
  SearchIcon,
  TableIcon,
  ArrowDownIcon,
  ArrowUpIcon,
} from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode, type RefObject } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentMetadata, DocumentSearchHit, WorkspaceMember } from "@vindra/contract";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { InputGroup, InputGroupAddon, InputGroupInput } from "../../ui/input-group";
import { Spinner } from "../../ui/spinner";
import { FilterBar } from "./filter-bar";
import { activeFilterCount, type FiltersChange, type SearchFilters } from "./filters";
import { HighlightedText } from "./highlighted-text";
import type { QuickAction } from "./quick-actions";
import {
  clampIndex,
  documentPath,
  paletteRows,
  SEARCH_FILTERS_ID,
  SEARCH_INPUT_ID,
  SEARCH_RESULTS_ID,
  summaryWord,
  type PaletteRow,
} from "./rows";

export type PaletteVariant = "default" | "desktop";

export interface SearchPaletteBodyProps {
  query: string;
  /** The query the search, the two-character rule, the summary and the highlighting follow. */
  deferredQuery: string;
  actions: readonly QuickAction[];
  hits: readonly DocumentSearchHit[];
  /** The workspace's documents, for the paths of the hits. */
  documents: readonly DocumentMetadata[];
  filters: SearchFilters;
  members: readonly WorkspaceMember[];
  membersLoading: boolean;
  activeIndex: number;
  loading: boolean;
  loadingMore: boolean;
  error: unknown;
  hasMore: boolean;
  inputRef: RefObject<HTMLInputElement | null>;
  placeholder?: string;
  onQueryChange: (query: string) => void;
  onInputKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  onActiveChange: (index: number) => void;
  onFiltersChange: (change: FiltersChange) => void;
  onClearFilters: () => void;
  onRetry: () => void;
  onLoadMore: () => void;
  onOpenResult: (document: DocumentMetadata) => void;
  onRunAction: (action: QuickAction) => void;
  variant?: PaletteVariant;
  hideInput?: boolean;
}

const KIND_TILES = {
  page: { Icon: FileTextIcon, className: "bg-muted text-muted-foreground" },
  board: { Icon: LayoutDashboardIcon, className: "bg-[#fff1e8] text-[#c27035]" },
  collection: { Icon: TableIcon, className: "bg-[#e7f4ee] text-[#2f7d5b]" },
} as const;

const KIND_LABELS = { page: "Página", board: "Quadro", collection: "Coleção" } as const;

/** The rows' list height; the desktop page lets it fill the window instead. */
const LIST_HEIGHT = "min-h-[120px] max-h-[min(52vh,410px)] max-[760px]:max-h-[min(46vh,360px)]";

function KeyCap({ children }: { children: ReactNode }) {
  return (
    <kbd className="inline-flex h-5 min-w-5 items-center justify-center rounded border bg-muted px-1 font-sans text-[11px] text-muted-foreground">
      {children}
    </kbd>
  );
}

function Option(props: {
  row: PaletteRow;
  active: boolean;
  variant: PaletteVariant;
  onHover: () => void;
  onClick: () => void;
  onMouseDown?: (event: MouseEvent) => void;
  children: ReactNode;
}) {
  return (
    <div
      id={props.row.id}
      role="option"
      aria-selected={props.active}
      data-active={props.active || undefined}
      onMouseMove={() => {
        if (!props.active) props.onHover();
      }}
      onMouseDown={props.onMouseDown}
      onClick={props.onClick}
      className={cn(
        "relative flex cursor-pointer items-center gap-3 rounded-md px-2.5 py-2 text-sm",
        props.active && "bg-accent text-accent-foreground",
        props.active &&
          props.variant === "desktop" &&
          "before:absolute before:inset-y-1 before:left-0 before:w-0.5 before:rounded-full before:bg-primary",
      )}
    >
      {props.children}
    </div>
  );
}

function HitOption({ hit, query, documents }: { hit: DocumentSearchHit; query: string; documents: readonly DocumentMetadata[] }) {
  const tr = useTranslate();
  const { document } = hit;
  const tile = KIND_TILES[document.kind];
  const title = document.title.trim() === "" ? tr("Sem título") : document.title;
  const path = documentPath(documents, document.id, tr("Sem título"));
  return (
    <>
      <span className={cn("flex size-8 shrink-0 items-center justify-center rounded-md text-base", tile.className)} aria-hidden>
        {document.icon ? document.icon : <tile.Icon className="size-4" />}
      </span>
      <span className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="truncate font-medium">
          <HighlightedText text={title} query={query} />
        </span>
        {path !== "" && <span className="truncate text-xs text-muted-foreground">{path}</span>}
        {hit.match === "content" && document.kind === "board" && (
          <span className="text-xs text-muted-foreground">{tr("No quadro")}</span>
        )}
        {hit.snippet !== null && hit.snippet !== "" && (
          <span className="line-clamp-2 text-xs text-muted-foreground">
            <HighlightedText text={hit.snippet} query={query} />
          </span>
        )}
      </span>
      <span className="shrink-0 text-[10px] font-semibold tracking-wide text-muted-foreground uppercase">
        {tr(KIND_LABELS[document.kind])}
      </span>
    </>
  );
}

function Group({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <div role="group" aria-labelledby={id} className="flex flex-col gap-0.5 py-1">
      <div id={id} className="px-2.5 pt-1 pb-0.5 text-[11px] font-semibold tracking-wide text-muted-foreground uppercase">
        {title}
      </div>
      {children}
    </div>
  );
}

function Notice({ children }: { children: ReactNode }) {
  return <div className="px-2.5 py-3 text-sm text-muted-foreground">{children}</div>;
}

/**
 * The palette's input, filters, result list and footer. The host owns the query, filters, active row and data;
 * the body only draws them and reports what the user does. Its one state of its own is whether the desktop
 * filter panel is open.
 */
export function SearchPaletteBody(props: SearchPaletteBodyProps) {
  const tr = useTranslate();
  const { t, formatNumber } = useLocale();
  const variant = props.variant ?? "default";
  const desktop = variant === "desktop";
  const [filtersOpen, setFiltersOpen] = useState(false);
  const listRef = useRef<HTMLDivElement>(null);

  const rows = paletteRows(props.actions, props.hits, props.hasMore);
  const count = rows.length;
  const index = clampIndex(props.activeIndex, count);
  const activeRow = count > 0 ? rows[index] : undefined;
  const activeId = activeRow?.id;
  const term = props.deferredQuery.trim();
  const filterCount = activeFilterCount(props.filters);

  useEffect(() => {
    if (!activeId) return;
    listRef.current?.querySelector('[role="option"][aria-selected="true"]')?.scrollIntoView({ block: "nearest" });
  }, [activeId]);

  const summary =
    term.length >= 2 && props.hits.length > 0
      ? `${formatNumber(props.hits.length)} ${tr(summaryWord(props.hits.length, props.hasMore))}`
      : "";
  const section = activeRow === undefined ? "" : activeRow.type === "action" ? tr("Ações rápidas") : tr("Documentos");

  const optionFor = (row: PaletteRow, at: number) => {
    const common = { row, active: at === index && count > 0, variant, onHover: () => props.onActiveChange(at) };
    if (row.type === "action") {
      const { action } = row;
      return (
        <Option key={row.id} {...common} onClick={() => props.onRunAction(action)}>
          <span
            className="flex size-8 shrink-0 items-center justify-center rounded-md bg-muted text-muted-foreground [&_svg]:size-4"
            aria-hidden
          >
            {action.icon ?? <CommandIcon />}
          </span>
          <span className="flex min-w-0 flex-1 flex-col">
            <span className="truncate font-medium">{action.label}</span>
            {action.description && <span className="truncate text-xs text-muted-foreground">{action.description}</span>}
          </span>
          {action.shortcut && <KeyCap>{action.shortcut}</KeyCap>}
        </Option>
      );
    }
    if (row.type === "hit") {
      const { document } = row.hit;
      return (
        <Option key={row.id} {...common} onClick={() => props.onOpenResult(document)}>
          <HitOption hit={row.hit} query={term} documents={props.documents} />
        </Option>
      );
    }
    return (
      <Option
        key={row.id}
        {...common}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => {
          if (!props.loadingMore) props.onLoadMore();
          props.inputRef.current?.focus();
        }}
      >
        <span className="flex size-8 shrink-0 items-center justify-center text-muted-foreground" aria-hidden>
          {props.loadingMore ? <Spinner aria-hidden role="presentation" /> : <ChevronRightIcon className="size-4" />}
        </span>
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="font-medium">
            {props.loadingMore ? tr("Carregando mais resultados…") : tr("Carregar mais resultados")}
          </span>
          <span className="text-xs text-muted-foreground">{tr("Continuar a busca a partir desta página.")}</span>
        </span>
      </Option>
    );
  };

  const documentsGroup = () => {
    if (term === "") return null;
    let content: ReactNode;
    if (term.length < 2) content = <Notice>{tr("Digite ao menos 2 caracteres para buscar documentos.")}</Notice>;
    else if (props.error) {
      content = (
        <div role="alert" className="flex flex-col items-start gap-1 px-2.5 py-3 text-sm">
          <span className="font-medium">{tr("Não foi possível buscar")}</span>
          <span className="text-muted-foreground">{apiErrorMessage(props.error)}</span>
          <Button type="button" variant="outline" size="sm" className="mt-1" onClick={props.onRetry}>
            {tr("Tentar novamente")}
          </Button>
        </div>
      );
    } else if (props.loading && props.hits.length === 0) content = <Notice>{tr("Buscando documentos…")}</Notice>;
    else if (props.hits.length > 0) content = rows.map((row, at) => (row.type === "action" ? null : optionFor(row, at)));
    else {
      content = <Notice>{`${tr("Nenhum documento para")} “${term}” ${tr("com os filtros atuais.")}`}</Notice>;
    }
    return (
      <Group id="vindra-search-group-documents" title={tr("Documentos")}>
        {!desktop && summary !== "" && <div className="px-2.5 text-xs text-muted-foreground">{summary}</div>}
        {content}
      </Group>
    );
  };

  const emptyView = () => {
    if (term !== "" || props.actions.length > 0) return null;
    if (!desktop) return <Notice>{tr("Nenhuma ação disponível.")}</Notice>;
    return (
      <div className="flex flex-col items-center justify-center gap-2 px-6 py-10 text-center">
        <SearchIcon aria-hidden className="size-8 text-muted-foreground" />
        <p className="font-medium">{t("desktop.searchIdleTitle")}</p>
        <p className="max-w-xs text-sm text-muted-foreground">{t("desktop.searchIdleHint")}</p>
      </div>
    );
  };

  const placeholder = props.placeholder ?? t("commands.palettePlaceholder");
  const showToolbar = desktop && (term !== "" || filterCount > 0);

  return (
    <div data-slot="search-palette" data-variant={variant} className={cn("flex min-h-0 flex-col", desktop && "flex-1")}>
      {!props.hideInput && (
        <div className="border-b p-2">
          <InputGroup className="h-10 border-0">
            <InputGroupAddon className="max-[760px]:hidden">
              <CommandIcon aria-hidden />
            </InputGroupAddon>
            <InputGroupInput
              ref={props.inputRef}
              id={SEARCH_INPUT_ID}
              type="search"
              autoComplete="off"
              role="combobox"
              placeholder={placeholder}
              aria-label={placeholder}
              aria-expanded={count > 0}
              aria-autocomplete="list"
              aria-controls={SEARCH_RESULTS_ID}
              aria-activedescendant={activeId}
              value={props.query}
              onChange={(event) => props.onQueryChange(event.currentTarget.value)}
              onKeyDown={props.onInputKeyDown}
            />
            {props.loading && (
              <InputGroupAddon align="inline-end">
                <Spinner aria-label={tr("Buscando")} />
              </InputGroupAddon>
            )}
          </InputGroup>
        </div>
      )}

      {!desktop && (
        <div className="border-b px-3 py-2">
          <FilterBar
            filters={props.filters}
            members={props.members}
            membersLoading={props.membersLoading}
            onChange={props.onFiltersChange}
            onClear={props.onClearFilters}
          />
        </div>
      )}
      {showToolbar && (
        <div className="flex items-center gap-3 border-b px-3 py-1.5">
          <Button
            type="button"
            variant="ghost"
            size="xs"
            aria-expanded={filtersOpen}
            aria-controls={SEARCH_FILTERS_ID}
            onClick={() => setFiltersOpen((open) => !open)}
          >
            {t("desktop.searchFilters")}
            {filterCount > 0 && <Badge variant="secondary">{formatNumber(filterCount)}</Badge>}
            <ChevronDownIcon aria-hidden className={cn("transition-transform", filtersOpen && "rotate-180")} />
          </Button>
          <div role="status" aria-live="polite" className="truncate text-xs text-muted-foreground">
            {summary}
          </div>
        </div>
      )}
      {desktop && (
        <div id={SEARCH_FILTERS_ID} hidden={!(showToolbar && filtersOpen)} className="border-b px-3 py-2">
          {showToolbar && filtersOpen && (
            <FilterBar
              filters={props.filters}
              members={props.members}
              membersLoading={props.membersLoading}
              onChange={props.onFiltersChange}
              onClear={props.onClearFilters}
            />
          )}
        </div>
      )}

      <div className="sr-only" role="status" aria-live="polite">
        {section === "" ? "" : tr("Seção {{value1}}", { value1: section })}
      </div>

      <div
        ref={listRef}
        id={SEARCH_RESULTS_ID}
        role={count > 0 ? "listbox" : undefined}
        aria-label={count > 0 ? tr("Comandos e documentos") : undefined}
        className={cn("overflow-y-auto p-1.5", desktop ? "min-h-0 flex-1" : LIST_HEIGHT)}
      >
        {props.actions.length > 0 && (
          <Group id="vindra-search-group-actions" title={tr("Ações rápidas")}>
            {rows.map((row, at) => (row.type === "action" ? optionFor(row, at) : null))}
          </Group>
        )}
        {documentsGroup()}
        {emptyView()}
      </div>

      {/* The search window is narrower than 760 px by design and keeps its footer. */}
      <div
        className={cn(
          "flex shrink-0 items-center gap-4 border-t px-3 py-2 text-xs text-muted-foreground",
          !desktop && "max-[760px]:hidden",
        )}
      >
        <span className="flex items-center gap-1">
          <KeyCap>
            <ArrowUpIcon className="size-3" aria-hidden />
          </KeyCap>
          <KeyCap>
            <ArrowDownIcon className="size-3" aria-hidden />
          </KeyCap>
          {tr("navegar")}
        </span>
        <span className="flex items-center gap-1">
          <KeyCap>
            <CornerDownLeftIcon className="size-3" aria-hidden />
          </KeyCap>
          {desktop ? t("desktop.searchFooterOpen") : tr("abrir ou executar")}
        </span>
        <span className="flex items-center gap-1">
          <KeyCap>Esc</KeyCap>
          {tr("fechar")}
        </span>
      </div>
    </div>
  );
}
