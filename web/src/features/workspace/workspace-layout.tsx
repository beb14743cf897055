import { useQuery } from "@tanstack/react-query";
import { Outlet, useNavigate, useParams, useRouterState } from "@tanstack/react-router";
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { DOCUMENT_KINDS, roleCanEdit, type DocumentKind, type DocumentMetadata } from "@vindra/contract";
import { documentsQuery, workspaceQuery } from "../../api/reads";
import { useNotice } from "../../frame/notices/notice-provider";
import { Splash } from "../../frame/placeholders";
import { useTheme } from "../../frame/theme/theme-provider";
import { dispatchWindowEvent, useWindowEvent } from "../../frame/window-events";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { useContextMenu } from "../../ui/context-menu/context-menu-service";
import { useMediaQuery } from "../../ui/use-media-query";
import { findDocument, type Section } from "@vindra/contract/hierarchy";
import type { DocumentActions } from "../documents";
import { Header } from "./header";
import { writeLastWorkspace } from "./memory";
import { Sidebar } from "./sidebar";
import { isTypingTarget, useHeaderHeightVariable, useSidebarState } from "./sidebar-state";
import { workspaceSlots } from "./slots";
import { UnavailableScreen } from "./unavailable-screen";
import { useDocumentActions } from "./use-document-actions";
import { workspaceAreaMenu, type WorkspaceMenuEffects } from "./workspace-menus";

/*
 * Details of the window command events this layout handles, read field by field: anything else in them is
 * ignored, and a detail of the wrong shape does nothing.
 */
const field = (detail: unknown, name: string): unknown =>
  typeof detail === "object" && detail !== null ? (detail as Record<string, unknown>)[name] : undefined;
const nonEmptyText = (value: unknown): value is string => typeof value === "string" && value !== "";

function documentIdOf(detail: unknown): string | null {
  const id = field(detail, "documentId");
  return nonEmptyText(id) ? id : null;
}

function createRequestOf(detail: unknown): { kind: DocumentKind; parentId: string | null; section?: Section } | null {
  const kind = field(detail, "kind");
  const parentId = field(detail, "parentId") ?? null;
  const section = field(detail, "section");
  if (!(DOCUMENT_KINDS as readonly unknown[]).includes(kind)) return null;
  if (parentId !== null && !nonEmptyText(parentId)) return null;
  if (section !== undefined && section !== "private" && section !== "shared") return null;
  return { kind: kind as DocumentKind, parentId, ...(section === undefined ? {} : { section }) };
}

/** The layout of every route of one workspace: sidebar with the tree, header, and the child route. */
export function WorkspaceLayout() {
  const params = useParams({ strict: false });
  const workspaceId = params.workspaceId ?? "";
  const documentId = params.documentId ?? null;

  useEffect(() => {
    if (workspaceId) writeLastWorkspace(workspaceId);
  }, [workspaceId]);

  const workspace = useQuery(workspaceQuery(workspaceId));
  const tr = useTranslate();

  if (workspace.isPending) return <Splash label={tr("Abrindo espaço…")} />;
  if (workspace.isError || !workspace.data) {
    return (
      <UnavailableScreen
        workspaceId={workspaceId}
        error={workspace.error}
        detail={
          workspace.isError
            ? apiErrorMessage(workspace.error, tr("Ele pode ter sido removido ou você perdeu o acesso."))
            : tr("Ele pode ter sido removido ou você perdeu o acesso.")
        }
        retry={workspace.refetch}
      />
    );
  }
  return <WorkspaceShell key={workspaceId} workspaceId={workspaceId} documentId={documentId} />;
}

function WorkspaceShell({ workspaceId, documentId }: { workspaceId: string; documentId: string | null }) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const workspace = useQuery(workspaceQuery(workspaceId)).data;
  const documentsRead = useQuery(documentsQuery(workspaceId));
  const documents = documentsRead.data;
  const list = useMemo(() => documents ?? [], [documents]);
  const canEdit = workspace !== undefined && roleCanEdit(workspace.role);
  const canManage = workspace?.role === "owner";
  const guest = workspace?.access === "guest";
  const document = findDocument(list, documentId);
  const pathname = useRouterState({ select: (state) => state.location.pathname });

  const sidebar = useSidebarState(workspaceId, documentId);
  const narrowMenu = useMediaQuery("(max-width: 640px)");
  const actions = useDocumentActions({ workspaceId, documents: list, canEdit, currentDocumentId: documentId });
  // The sidebar keeps its search text, so that a key typed there draws the sidebar alone; the palette reads it here.
  const searchText = useRef("");
  const searchInput = useRef<HTMLInputElement>(null);
  const [palette, setPalette] = useState<{ query: string; counter: number } | null>(null);
  const [moveRequest, setMoveRequest] = useState<{ documentId: string; counter: number } | null>(null);
  // The dialogs keep the document as it was when they opened.
  const [shareDocument, setShareDocument] = useState<DocumentMetadata | null>(null);
  const [historyDocument, setHistoryDocument] = useState<DocumentMetadata | null>(null);
  const [appearanceDocument, setAppearanceDocument] = useState<DocumentMetadata | null>(null);
  const [templatesSection, setTemplatesSection] = useState<Section | null>(null);
  const [header, setHeader] = useState<HTMLElement | null>(null);
  useHeaderHeightVariable(header);

  const slots = workspaceSlots;
  const openPalette = useCallback(
    (query: string) => {
      if (!slots.searchPalette) return;
      setPalette((current) => ({ query, counter: (current?.counter ?? 0) + 1 }));
    },
    [slots.searchPalette],
  );
  const requestMove = useCallback(
    (id: string) => setMoveRequest((current) => ({ documentId: id, counter: (current?.counter ?? 0) + 1 })),
    [],
  );
  const share = slots.shareDialog ? (id: string) => setShareDocument(findDocument(list, id) ?? null) : undefined;
  const openTemplates = slots.templatesDialog ? (section: Section) => setTemplatesSection(section) : undefined;
  const openHistory =
    slots.historyDialog && document?.kind === "page"
      ? () => {
          dispatchWindowEvent("vindra:flush-save");
          setHistoryDocument(document);
        }
      : undefined;

  // Ctrl or Cmd + K anywhere but where text is typed opens the palette with the sidebar's search text.
  const { locale } = useLocale();
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key.toLocaleLowerCase(locale) !== "k") return;
      if (isTypingTarget(event.target)) return;
      event.preventDefault();
      openPalette(searchText.current);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [locale, openPalette]);

  /* Window command events */
  useWindowEvent("vindra:create-document", (detail) => {
    const request = createRequestOf(detail);
    if (request && canEdit) void actions.create(request.kind, request.parentId, request.section);
  });
  useWindowEvent("vindra:share-document", (detail) => {
    const id = documentIdOf(detail);
    if (id) share?.(id);
  });
  useWindowEvent("vindra:move-document", (detail) => {
    const id = documentIdOf(detail);
    if (id) requestMove(id);
  });
  useWindowEvent("vindra:duplicate-document", (detail) => {
    const id = documentIdOf(detail);
    if (id) void actions.duplicate(id);
  });
  useWindowEvent("vindra:remove-document", (detail) => {
    const id = documentIdOf(detail);
    if (id) actions.remove(id);
  });
  useWindowEvent("vindra:copy-document-link", (detail) => {
    const id = documentIdOf(detail);
    if (id) void actions.copyLink(id);
  });
  // The document on screen, named by the detail or implied when it names none.
  const onScreen = (detail: unknown) => {
    const id = field(detail, "documentId");
    return document !== undefined && (id === undefined || id === document.id);
  };
  useWindowEvent("vindra:open-page-history", (detail) => {
    if (onScreen(detail) && slots.historyDialog && document) {
      dispatchWindowEvent("vindra:flush-save");
      setHistoryDocument(document);
    }
  });
  useWindowEvent("vindra:open-page-appearance", (detail) => {
    if (onScreen(detail) && slots.appearanceDialog && document) setAppearanceDocument(document);
  });

  /* The context menus of the main area and of the sidebar's background */
  const contextMenu = useContextMenu();
  const navigate = useNavigate();
  const { resolvedTheme, setTheme } = useTheme();
  const openAreaMenu = (place: "main" | "sidebar", event: MouseEvent<HTMLElement>) => {
    // On narrow windows every sidebar item but the theme closes the drawer.
    const after = (effect: () => void) => () => {
      if (place === "sidebar") sidebar.afterSidebarAction();
      effect();
    };
    const effects: WorkspaceMenuEffects = {
      create: (kind) => after(() => void actions.create(kind, null))(),
      ...(openTemplates ? { openTemplates: after(() => openTemplates("shared")) } : {}),
      search: after(() => openPalette(place === "sidebar" ? searchText.current : "")),
      overview: after(() => void navigate({ to: "/w/$workspaceId/overview", params: { workspaceId } })),
      settings: after(
        () => void navigate({ to: "/w/$workspaceId/settings", params: { workspaceId }, search: { tab: "overview" } }),
      ),
      toggleSidebar: () => sidebar.setCollapsed(!sidebar.collapsed),
      toggleTheme: () => setTheme(resolvedTheme === "light" ? "dark" : "light"),
    };
    contextMenu.openContextMenu(event, {
      ariaLabel: t("contextMenu.workspaceActions"),
      items: workspaceAreaMenu(place, { canEdit, guest, sidebarCollapsed: sidebar.collapsed }, effects, t),
    });
  };

  /* The header's document menu */
  const menuActions: DocumentActions = {};
  if (document) {
    const page = document.kind === "page";
    if (narrowMenu && page) {
      menuActions["search-page"] = () => dispatchWindowEvent("vindra:toggle-find");
      menuActions.comments = () => dispatchWindowEvent("vindra:toggle-comments");
      if (openHistory) menuActions.history = openHistory;
    }
    if (document.permission !== "view" && canEdit) {
      menuActions["create-page"] = () => void actions.create("page", document.id);
      menuActions["create-board"] = () => void actions.create("board", document.id);
      menuActions["create-collection"] = () => void actions.create("collection", document.id);
      if (share) menuActions.share = () => share(document.id);
      if (slots.appearanceDialog) menuActions.appearance = () => setAppearanceDocument(document);
      if (page) {
        menuActions.export = () => dispatchWindowEvent("vindra:export-page");
        menuActions["export-json"] = () => dispatchWindowEvent("vindra:export-page-json");
        menuActions["import-json"] = () => dispatchWindowEvent("vindra:import-page");
      }
      menuActions.rename = () => dispatchWindowEvent("vindra:focus-title");
      if (document.kind !== "collection") menuActions.duplicate = () => void actions.duplicate(document.id);
      menuActions.move = () => requestMove(document.id);
      menuActions.remove = () => actions.remove(document.id);
    }
  }
  const hasActions = Object.keys(menuActions).length > 0;
  const showMenu = narrowMenu ? document !== undefined && (document.kind === "page" || hasActions) : hasActions && canEdit;

  if (documentsRead.isPending) return <Splash label={tr("Preparando seus documentos…")} />;

  const SearchPalette = slots.searchPalette;
  const ShareDialog = slots.shareDialog;
  const HistoryDialog = slots.historyDialog;
  const AppearanceDialog = slots.appearanceDialog;
  const TemplatesDialog = slots.templatesDialog;
  const removal = actions.removal;

  return (
    <div data-workspace-layout={workspaceId} className="flex h-screen overflow-hidden bg-background text-foreground">
      <a
        href="#vindra-main"
        className="sr-only focus:not-sr-only focus:fixed focus:top-2 focus:left-2 focus:z-50 focus:rounded-md focus:bg-background focus:px-3 focus:py-2 focus:shadow"
      >
        {t("nav.skipToContent")}
      </a>
      <Sidebar
        workspaceId={workspaceId}
        documentId={documentId}
        documents={documents}
        documentsError={documentsRead.isError}
        retryDocuments={() => void documentsRead.refetch()}
        canEdit={canEdit}
        canManage={canManage}
        guest={guest}
        narrow={sidebar.narrow}
        collapsed={sidebar.collapsed}
        onCollapse={() => sidebar.setCollapsed(true)}
        afterAction={sidebar.afterSidebarAction}
        onSearchText={(text) => {
          searchText.current = text;
        }}
        searchInput={searchInput}
        openPalette={openPalette}
        actions={actions}
        share={share}
        openTemplates={openTemplates}
        notify={notify}
        moveRequest={moveRequest}
        overviewCurrent={pathname === `/w/${workspaceId}/overview`}
        onBackgroundMenu={(event) => openAreaMenu("sidebar", event)}
      />
      {sidebar.narrow && !sidebar.collapsed && (
        <button
          type="button"
          aria-label={t("nav.collapseSidebar")}
          className="fixed inset-0 z-30 bg-black/30 backdrop-blur-xs"
          onClick={() => sidebar.setCollapsed(true)}
        />
      )}
      <div className="flex min-w-0 flex-1 flex-col">
        <Header
          ref={setHeader}
          workspace={workspace}
          workspaceId={workspaceId}
          documents={list}
          document={document}
          sidebarCollapsed={sidebar.collapsed}
          onToggleSidebar={() => sidebar.setCollapsed(!sidebar.collapsed)}
          onFind={() => dispatchWindowEvent("vindra:toggle-find")}
          onComments={() => dispatchWindowEvent("vindra:toggle-comments")}
          onHistory={openHistory}
          onShare={share && document && canEdit && document.permission !== "view" ? () => share(document.id) : undefined}
          menuActions={menuActions}
          showMenu={showMenu}
        />
        <main
          id="vindra-main"
          tabIndex={-1}
          className="min-h-0 flex-1 overflow-auto outline-none"
          onContextMenu={(event) => openAreaMenu("main", event)}
        >
          <Outlet />
        </main>
      </div>
      <ConfirmDialog
        open={removal !== null}
        onOpenChange={(open) => !open && actions.cancelRemoval()}
        title={t("contextMenu.moveToTrash")}
        description={tr("Mover “{{value1}}” para a lixeira? Você poderá restaurá-lo em Configurações › Lixeira.", {
          value1: removal?.title || t("common.untitled"),
        })}
        confirmLabel={t("contextMenu.moveToTrash")}
        destructive
        busy={removal?.busy === true}
        closeOnConfirm={false}
        onConfirm={() => void actions.confirmRemoval()}
      />
      {SearchPalette && palette && (
        <SearchPalette
          key={palette.counter}
          workspaceId={workspaceId}
          documents={list}
          initialQuery={palette.query}
          openTemplates={openTemplates}
          onClose={() => setPalette(null)}
        />
      )}
      {ShareDialog && shareDocument && (
        <ShareDialog workspaceId={workspaceId} document={shareDocument} onClose={() => setShareDocument(null)} />
      )}
      {HistoryDialog && historyDocument && (
        <HistoryDialog
          workspaceId={workspaceId}
          document={historyDocument}
          readOnly={!canEdit}
          onClose={() => setHistoryDocument(null)}
        />
      )}
      {AppearanceDialog && appearanceDocument && (
        <AppearanceDialog workspaceId={workspaceId} document={appearanceDocument} onClose={() => setAppearanceDocument(null)} />
      )}
      {TemplatesDialog && templatesSection && (
        <TemplatesDialog workspaceId={workspaceId} section={templatesSection} onClose={() => setTemplatesSection(null)} />
      )}
    </div>
  );
}
