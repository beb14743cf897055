import { useQuery } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { SearchIcon, XIcon } from "lucide-react";
import { useDeferredValue, useRef, useState, type KeyboardEvent } from "react";
import type { DocumentMetadata } from "@vindra/contract";
import { membersQuery } from "../../api/reads";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Dialog, DialogClose, DialogContent, DialogDescription, DialogTitle } from "../../ui/dialog";
import { DEFAULT_SEARCH_FILTERS, mergeFilters, type FiltersChange, type SearchFilters } from "./filters";
import { paletteKey } from "./keys";
import { rankQuickActions, type QuickAction } from "./quick-actions";
import { paletteRows } from "./rows";
import { SearchPaletteBody } from "./search-palette-body";
import { usePaletteSearch } from "./use-palette-search";

export interface SearchPaletteDialogProps {
  workspaceId: string;
  docs: readonly DocumentMetadata[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialQuery?: string;
  quickActions?: readonly QuickAction[];
}

/**
 * "Busca e comandos": the workspace's palette. The shell creates it anew for each initial query; its query,
 * filters and active row live as long as it does.
 */
export function SearchPaletteDialog({ workspaceId, docs, open, onOpenChange, initialQuery = "", quickActions = [] }: SearchPaletteDialogProps) {
  const tr = useTranslate();
  const navigate = useNavigate();
  const [query, setQuery] = useState(initialQuery);
  const [filters, setFilters] = useState<SearchFilters>(DEFAULT_SEARCH_FILTERS);
  const [activeIndex, setActiveIndex] = useState(0);
  const deferredQuery = useDeferredValue(query);
  const inputRef = useRef<HTMLInputElement>(null);

  // Actions follow every keystroke; the search follows the deferred query.
  const actions = rankQuickActions(quickActions, query);
  const search = usePaletteSearch(workspaceId, deferredQuery, filters, open);
  const members = useQuery({ ...membersQuery(workspaceId), enabled: open });
  const rows = paletteRows(actions, search.hits, search.hasMore);

  const openDocument = (document: DocumentMetadata) => {
    onOpenChange(false);
    void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId: document.id } });
  };
  const runAction = (action: QuickAction) => {
    onOpenChange(false);
    action.run();
  };

  const onInputKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const key = paletteKey(event.key, activeIndex, rows.length);
    if (key === null) return;
    event.preventDefault();
    if (key.type === "move") {
      setActiveIndex(key.index);
      return;
    }
    const row = rows[key.index];
    if (row?.type === "action") runAction(row.action);
    else if (row?.type === "hit") openDocument(row.hit.document);
    else if (row?.type === "more") search.loadMore();
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        showCloseButton={false}
        className="flex max-h-[calc(100vh-2rem)] max-w-[min(620px,calc(100%-2rem))] flex-col gap-0 overflow-hidden p-0 sm:max-w-[min(620px,calc(100%-2rem))]"
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          inputRef.current?.focus();
          inputRef.current?.select();
        }}
      >
        <div className="flex items-start gap-3 border-b px-4 py-3">
          <SearchIcon aria-hidden className="mt-0.5 size-4 text-muted-foreground" />
          <div className="flex min-w-0 flex-1 flex-col gap-0.5">
            <DialogTitle>{tr("Busca e comandos")}</DialogTitle>
            <DialogDescription className="text-xs">{tr("Encontre documentos ou execute uma ação rápida.")}</DialogDescription>
          </div>
          <DialogClose asChild>
            <Button type="button" variant="ghost" size="icon-sm" aria-label={tr("Fechar busca e comandos")}>
              <XIcon />
            </Button>
          </DialogClose>
        </div>
        <SearchPaletteBody
          query={query}
          deferredQuery={deferredQuery}
          actions={actions}
          hits={search.hits}
          documents={docs}
          filters={filters}
          members={members.data ?? []}
          membersLoading={members.isPending && members.fetchStatus !== "idle"}
          activeIndex={activeIndex}
          loading={search.loading}
          loadingMore={search.loadingMore}
          error={search.error}
          hasMore={search.hasMore}
          inputRef={inputRef}
          onQueryChange={(next) => {
            setQuery(next);
            setActiveIndex(0);
          }}
          onInputKeyDown={onInputKeyDown}
          onActiveChange={setActiveIndex}
          onFiltersChange={(change: FiltersChange) => {
            setFilters((current) => mergeFilters(current, change));
            setActiveIndex(0);
          }}
          onClearFilters={() => {
            setFilters(DEFAULT_SEARCH_FILTERS);
            setActiveIndex(0);
          }}
          onRetry={search.retry}
          onLoadMore={search.loadMore}
          onOpenResult={openDocument}
          onRunAction={runAction}
        />
      </DialogContent>
    </Dialog>
  );
}
