import { useQuery, useQueryClient } from "@tanstack/react-query";
import { SearchIcon, XIcon } from "lucide-react";
import { useCallback, useEffect, useEffectEvent, useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentMetadata } from "@vindra/contract";
import { documentsQuery, workspacesQuery } from "../../api/reads";
import { Splash } from "../../frame/placeholders";
import { useTheme } from "../../frame/theme/theme-provider";
import { hideDesktopSearch, listenSearchOpened, openDesktopDocument } from "../../desktop/bridge";
import { pickWorkspace, readLastWorkspace, writeLastWorkspace } from "../../features/workspace";
import { SEARCH_INPUT_ID, SEARCH_RESULTS_ID, SearchPaletteBody, usePalette } from "../../features/search";
import { readStoredLocale } from "../../i18n/locale";
import { useLocale } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { SelectOnFirstOpen } from "../../ui/select";
import { Spinner } from "../../ui/spinner";
import { DRAG_REGION } from "./drag-region";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { storedThemeChoice } from "./stored-theme";

/** Focuses the search field on the next frame, once the page has drawn what the last change asked for. */
function focusSoon(input: HTMLInputElement | null, select: boolean) {
  requestAnimationFrame(() => {
    input?.focus();
    if (select) input?.select();
  });
}

/**
 * The signed-in search window: one workspace searched with the palette's desktop body, the chosen document
 * handed to the main window. Every reveal of the window starts it afresh.
 */
export function SearchView() {
  const { t, locale, setLocale } = useLocale();
  const { setTheme } = useTheme();
  const queryClient = useQueryClient();

  const [openError, setOpenError] = useState(false);
  const [resetCounter, setResetCounter] = useState(0);
  const [chosen, setChosen] = useState(readLastWorkspace);

  const workspaces = useQuery(workspacesQuery());
  const scopeWorkspace = workspaces.data ? pickWorkspace(workspaces.data, chosen) : null;
  const scope = scopeWorkspace?.id ?? null;
  const documents = useQuery({ ...documentsQuery(scope ?? ""), enabled: scope !== null });

  const openDocument = useCallback(
    (document: DocumentMetadata) => {
      if (scope === null) return;
      setOpenError(false);
      openDesktopDocument({ workspaceId: scope, documentId: document.id }).catch(() => setOpenError(true));
    },
    [scope],
  );
  const palette = usePalette({ workspaceId: scope, enabled: true, onOpenResult: openDocument });
  const { query, setQuery, rows, activeIndex, inputRef } = palette;

  useEffect(() => {
    if (scope !== null) writeLastWorkspace(scope);
  }, [scope]);

  // The field appears once the workspaces are known; it takes the focus when it first does.
  const fieldShown = scopeWorkspace !== null;
  useEffect(() => {
    if (fieldShown) focusSoon(inputRef.current, false);
  }, [fieldShown]);

  // Every reveal of the window starts the search afresh, in the theme and language the other windows chose.
  const onReveal = useEffectEvent(() => {
    palette.reset();
    setOpenError(false);
    setResetCounter((counter) => counter + 1);
    void queryClient.invalidateQueries();
    const theme = storedThemeChoice();
    if (theme !== null) setTheme(theme);
    const stored = readStoredLocale();
    if (stored !== undefined && stored !== locale) setLocale(stored);
    focusSoon(inputRef.current, true);
  });
  useEffect(() => listenWhileMounted(listenSearchOpened, onReveal), []);

  if (workspaces.isPending) return <Splash label={t("common.loading")} />;
  if (workspaces.isError) {
    return (
      <main className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center">
        <p className="text-sm">{apiErrorMessage(workspaces.error)}</p>
        <Button type="button" variant="outline" size="sm" onClick={() => void workspaces.refetch()}>
          {t("common.retry")}
        </Button>
      </main>
    );
  }
  if (scopeWorkspace === null) {
    return (
      <main className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
        <SearchIcon aria-hidden className="size-8 text-muted-foreground" />
        <h1 className="text-base font-semibold">{t("desktop.searchTitle")}</h1>
        <p className="text-sm text-muted-foreground">{t("desktop.searchNoWorkspace")}</p>
      </main>
    );
  }

  const list = workspaces.data ?? [];
  const activeId = rows.length > 0 ? rows[Math.min(Math.max(activeIndex, 0), rows.length - 1)]?.id : undefined;
  const placeholder = t("desktop.searchPlaceholder");

  return (
    <main className="flex h-full flex-col bg-background">
      <div {...DRAG_REGION} className="flex h-3.5 shrink-0 items-center justify-center">
        <div {...DRAG_REGION} className="h-[3px] w-7 rounded-full bg-muted-foreground/40" />
      </div>
      <header
        {...DRAG_REGION}
        className="flex min-h-14 shrink-0 items-center gap-2 border-b px-3 transition-colors has-[input:focus]:border-ring"
      >
        <SearchIcon {...DRAG_REGION} aria-hidden className="size-5 shrink-0 text-muted-foreground" />
        <input
          ref={inputRef}
          id={SEARCH_INPUT_ID}
          type="search"
          placeholder={placeholder}
          aria-label={placeholder}
          autoComplete="off"
          spellCheck={false}
          role="combobox"
          aria-expanded={rows.length > 0}
          aria-autocomplete="list"
          aria-controls={SEARCH_RESULTS_ID}
          aria-activedescendant={activeId}
          value={query}
          onChange={(event) => setQuery(event.currentTarget.value)}
          onKeyDown={palette.body.onInputKeyDown}
          className="h-10 min-w-0 flex-1 bg-transparent text-base outline-none placeholder:text-muted-foreground [&::-webkit-search-cancel-button]:hidden"
        />
        {palette.searching && <Spinner aria-label={t("common.loading")} className="shrink-0 text-muted-foreground" />}
        {query !== "" && (
          <Button
            type="button"
            variant="ghost"
            size="icon-sm"
            aria-label={t("desktop.searchClear")}
            onClick={() => {
              setQuery("");
              focusSoon(inputRef.current, false);
            }}
          >
            <XIcon />
          </Button>
        )}
        <div aria-hidden className="mx-1 h-5 w-px shrink-0 bg-border" />
        {list.length > 1 ? (
          <SelectOnFirstOpen
            value={scopeWorkspace.id}
            options={list.map((workspace) => ({ value: workspace.id, label: workspace.name }))}
            onValueChange={(id) => {
              setChosen(id);
              writeLastWorkspace(id);
              palette.body.onActiveChange(0);
            }}
            size="sm"
            aria-label={t("desktop.searchSpace")}
            title={scopeWorkspace.name}
            className="max-w-40 min-w-0 text-xs"
            position="popper"
            align="end"
          />
        ) : (
          <span className="max-w-40 truncate text-xs text-muted-foreground">{scopeWorkspace.name}</span>
        )}
        <Button
          type="button"
          variant="ghost"
          size="icon-sm"
          aria-label={t("desktop.searchClose")}
          onClick={() => void hideDesktopSearch().catch(() => undefined)}
        >
          <XIcon />
        </Button>
      </header>
      {openError && (
        <div role="alert" className="shrink-0 border-b bg-destructive/10 px-4 py-2 text-sm text-destructive">
          {t("desktop.openError")}
        </div>
      )}
      <SearchPaletteBody {...palette.body} key={resetCounter} variant="desktop" hideInput documents={documents.data ?? []} />
    </main>
  );
}
