import { Link } from "@tanstack/react-router";
import { LayoutGridIcon, PlusIcon, SearchIcon, SettingsIcon, XIcon } from "lucide-react";
import { useRef, useState, type MouseEvent, type RefObject } from "react";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import { DocumentTreeSkeleton } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import type { Section } from "@vindra/contract/hierarchy";
import { DocumentTree, type NoticeTone } from "../documents";
import { TrashPopover } from "./trash-popover";
import type { DocumentActionsApi } from "./use-document-actions";
import { workspaceSlots } from "./slots";

export interface SidebarProps {
  workspaceId: string;
  documentId: string | null;
  documents: readonly DocumentMetadata[] | undefined;
  documentsError: boolean;
  retryDocuments: () => void;
  canEdit: boolean;
  canManage: boolean;
  guest: boolean;
  narrow: boolean;
  collapsed: boolean;
  onCollapse: () => void;
  /** Closes the drawer after an action on narrow windows. */
  afterAction: () => void;
  /** The search text changed; the sidebar keeps it. */
  onSearchText: (text: string) => void;
  searchInput: RefObject<HTMLInputElement | null>;
  openPalette: (query: string) => void;
  actions: DocumentActionsApi;
  share?: (id: string) => void;
  openTemplates?: (section: Section) => void;
  notify: (text: string, tone: NoticeTone) => void;
  moveRequest: { documentId: string; counter: number } | null;
  overviewCurrent: boolean;
  /** A right click on the sidebar that no row or heading took. */
  onBackgroundMenu: (event: MouseEvent<HTMLElement>) => void;
}

export function Sidebar(props: SidebarProps) {
  const { workspaceId, documents, canEdit, narrow, collapsed, actions, afterAction } = props;
  const { t } = useLocale();
  const tr = useTranslate();
  const UserMenu = workspaceSlots.userMenu;
  const treeScroll = useRef<HTMLDivElement>(null);
  const [searchText, setSearchText] = useState("");

  const create = (kind: DocumentKind, parentId: string | null = null, section?: Section) => {
    afterAction();
    void actions.create(kind, parentId, section);
  };

  return (
    <aside
      id="vindra-sidebar"
      aria-label={tr("Barra lateral")}
      aria-hidden={collapsed || undefined}
      inert={collapsed || undefined}
      data-collapsed={collapsed || undefined}
      data-narrow={narrow || undefined}
      onContextMenu={props.onBackgroundMenu}
      className={cn(
        // A grid, not a flex column: WebKit lays a flex column's growing item out again with each layout of
        // the window (each key in a page) and, drawing without compositing, paints the tree's whole area again
        // with the page beside it, which cost a key in the page editor well over half its frame.
        "grid shrink-0 grid-rows-[auto_auto_minmax(0,1fr)_auto] overflow-hidden border-r bg-muted/40 transition-[width,transform] duration-[240ms]",
        narrow
          ? "fixed inset-y-0 left-0 z-40 w-[min(290px,86vw)] bg-background shadow-xl data-[collapsed]:-translate-x-full data-[collapsed]:shadow-none"
          : "w-[252px] data-[collapsed]:w-0 data-[collapsed]:border-r-0",
      )}
    >
      <div>
        {narrow && (
          <div className="flex items-center justify-between px-3 pt-3">
            <p className="text-sm font-semibold">{t("nav.home")}</p>
            <Button variant="ghost" size="icon-sm" aria-label={t("nav.collapseSidebar")} onClick={props.onCollapse}>
              <XIcon />
            </Button>
          </div>
        )}
        <div className="px-3 pt-3">
          <label className="relative block">
            <span className="sr-only">{t("common.search")}</span>
            <SearchIcon
              aria-hidden
              className="pointer-events-none absolute top-1/2 left-2 size-3.5 -translate-y-1/2 text-muted-foreground"
            />
            <input
              ref={props.searchInput}
              type="search"
              data-sidebar-search=""
              placeholder={t("common.search")}
              value={searchText}
              onChange={(event) => {
                setSearchText(event.currentTarget.value);
                props.onSearchText(event.currentTarget.value);
              }}
              onKeyDown={(event) => {
                if (event.key !== "Enter") return;
                event.preventDefault();
                afterAction();
                props.openPalette(searchText);
              }}
              className="h-8 w-full rounded-md border border-input bg-background pr-12 pl-7 text-sm outline-none focus:ring-2 focus:ring-ring/40"
            />
            <kbd
              aria-hidden
              className="pointer-events-none absolute top-1/2 right-2 -translate-y-1/2 text-[10px] text-muted-foreground"
            >
              {tr("Ctrl K")}
            </kbd>
          </label>
        </div>
      </div>
      <nav className="grid gap-0.5 px-2 pt-2">
        <Link
          to="/w/$workspaceId/overview"
          params={{ workspaceId }}
          aria-current={props.overviewCurrent ? "page" : undefined}
          onClick={afterAction}
          className="flex items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-accent aria-[current=page]:bg-accent aria-[current=page]:font-medium"
        >
          <LayoutGridIcon className="size-4 text-muted-foreground" />
          {t("workspace.tabOverview")}
        </Link>
        {canEdit && (
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="sm" className="justify-start gap-2 px-2 font-normal">
                <PlusIcon className="size-4 text-muted-foreground" />
                {t("common.create")}
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent className="w-48">
              <DropdownMenuItem onSelect={() => create("page")}>{t("nav.newPage")}</DropdownMenuItem>
              <DropdownMenuItem onSelect={() => create("board")}>{t("nav.newBoard")}</DropdownMenuItem>
              <DropdownMenuItem onSelect={() => create("collection")}>{t("nav.newCollection")}</DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        )}
      </nav>
      {/* Contained: its size comes from the sidebar's grid, never from the tree, so a change in the tree lays out
          and paints this box alone. Without it WebKit, drawing without compositing, painted the whole window
          again at each change of the tree (each key in the search that changed the rows shown). */}
      <div ref={treeScroll} data-tree-scroll="" className="min-h-0 overflow-y-auto px-1 pb-2 [contain:strict]">
        {documents ? (
          <DocumentTree
            key={workspaceId}
            documents={documents}
            selectedId={props.documentId}
            searchText={searchText}
            workspaceId={workspaceId}
            canEdit={canEdit}
            guest={props.guest}
            scrollArea={treeScroll}
            open={(id) => {
              afterAction();
              void actions.openDocument(id);
            }}
            create={create}
            move={(id, parentId, position, section) => void actions.move(id, parentId, position, section)}
            rename={(id, title) => void actions.rename(id, title)}
            duplicate={(id) => void actions.duplicate(id)}
            remove={actions.remove}
            share={props.share}
            copyLink={(id) => void actions.copyLink(id)}
            notify={props.notify}
            focusSearch={() => {
              props.searchInput.current?.focus();
              props.searchInput.current?.select();
            }}
            openTemplates={
              props.openTemplates
                ? (section) => {
                    afterAction();
                    props.openTemplates?.(section);
                  }
                : undefined
            }
            moveRequest={props.moveRequest}
          />
        ) : props.documentsError ? (
          <div className="grid gap-2 px-2 py-3 text-sm">
            <p>{t("common.actionError")}</p>
            <Button variant="outline" size="sm" onClick={props.retryDocuments}>
              {t("common.retry")}
            </Button>
          </div>
        ) : (
          <DocumentTreeSkeleton label={t("common.loading")} />
        )}
      </div>
      <div className="grid gap-0.5 border-t px-2 py-2">
        {!props.guest && (
          <Link
            to="/w/$workspaceId/settings"
            params={{ workspaceId }}
            search={{ tab: "overview" }}
            onClick={afterAction}
            className="flex items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-accent"
          >
            <SettingsIcon className="size-4 text-muted-foreground" />
            {t("workspace.settingsTitle")}
          </Link>
        )}
        {props.canManage && <TrashPopover workspaceId={workspaceId} />}
        {UserMenu && <UserMenu workspaceId={workspaceId} />}
      </div>
    </aside>
  );
}
