import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import {
  CheckIcon,
  ChevronsUpDownIcon,
  HistoryIcon,
  MessageSquareIcon,
  MoreHorizontalIcon,
  PanelLeftIcon,
  SearchIcon,
  Share2Icon,
} from "lucide-react";
import { forwardRef, useState, type ReactNode } from "react";
import type { DocumentMetadata, WorkspaceSummary } from "@vindra/contract";
import { workspacesQuery } from "../../api/reads";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { ancestors } from "@vindra/contract/hierarchy";
import { DocumentActionsMenu, type DocumentActions } from "../documents";
import { workspaceSlots } from "./slots";

export interface HeaderProps {
  workspace: WorkspaceSummary | undefined;
  workspaceId: string;
  documents: readonly DocumentMetadata[];
  document: DocumentMetadata | undefined;
  sidebarCollapsed: boolean;
  onToggleSidebar: () => void;
  /** Page tools: raised as window events by the layout. */
  onFind: () => void;
  onComments: () => void;
  onHistory?: () => void;
  onShare?: () => void;
  /** The actions of the document menu; empty when it has none. */
  menuActions: DocumentActions;
  showMenu: boolean;
}

export const Header = forwardRef<HTMLElement, HeaderProps>(function Header(props, ref) {
  const { document, documents } = props;
  const { t } = useLocale();
  const tr = useTranslate();
  const navigate = useNavigate();
  const [menuAnchor, setMenuAnchor] = useState<HTMLElement | null>(null);
  const Notifications = workspaceSlots.notificationsButton;
  const untitled = t("common.untitled");

  const tool = (label: string, tooltip: string, icon: ReactNode, onClick: () => void, name: string) => (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button variant="ghost" size="icon-sm" aria-label={label} data-header-tool={name} onClick={onClick}>
          {icon}
        </Button>
      </TooltipTrigger>
      <TooltipContent>{tooltip}</TooltipContent>
    </Tooltip>
  );

  const shared = document?.sharedWithPeople === true;
  return (
    <header
      ref={ref}
      data-workspace-header=""
      className="flex min-h-12 items-center gap-2 border-b px-3 max-[760px]:min-h-[54px]"
    >
      <Button
        variant="ghost"
        size="icon-sm"
        aria-label={props.sidebarCollapsed ? t("nav.expandSidebar") : t("nav.collapseSidebar")}
        aria-expanded={!props.sidebarCollapsed}
        aria-controls="vindra-sidebar"
        onClick={props.onToggleSidebar}
      >
        <PanelLeftIcon />
      </Button>
      <WorkspaceSwitcher workspace={props.workspace} />
      {document && (
        <nav aria-label={tr("Caminho do documento")} className="flex min-w-0 flex-1 items-center gap-1 text-sm">
          {ancestors(documents, document.id).map((parent) => (
            <span key={parent.id} className="flex min-w-0 items-center gap-1">
              <button
                type="button"
                className="max-w-40 truncate rounded-sm px-1 text-muted-foreground hover:bg-accent hover:text-foreground"
                onClick={() =>
                  void navigate({
                    to: "/w/$workspaceId/d/$documentId",
                    params: { workspaceId: props.workspaceId, documentId: parent.id },
                  })
                }
              >
                {parent.title || untitled}
              </button>
              <span aria-hidden className="text-muted-foreground">
                /
              </span>
            </span>
          ))}
          <span className="truncate px-1 font-medium" data-breadcrumb-current="">
            {document.title || untitled}
          </span>
        </nav>
      )}
      <div className="ml-auto flex items-center gap-1">
        {Notifications && <Notifications workspaceId={props.workspaceId} />}
        {document?.kind === "page" && (
          <>
            {tool(tr("Buscar na página"), tr("Buscar na página (Ctrl+F)"), <SearchIcon />, props.onFind, "find")}
            {tool(tr("Comentários da página"), tr("Comentários da página"), <MessageSquareIcon />, props.onComments, "comments")}
            {props.onHistory && tool(t("editor.history"), t("editor.history"), <HistoryIcon />, props.onHistory, "history")}
            <div id="page-presence-slot" />
          </>
        )}
        {props.onShare && (
          <Tooltip>
            <TooltipTrigger asChild>
              <Button
                variant="ghost"
                size="sm"
                className="relative gap-1.5"
                aria-label={shared ? tr("Compartilhar documento — compartilhado com pessoas") : tr("Compartilhar documento")}
                onClick={props.onShare}
              >
                <Share2Icon />
                {t("common.share")}
                {shared && <span aria-hidden className="absolute top-1 right-1 size-1.5 rounded-full bg-primary" />}
              </Button>
            </TooltipTrigger>
            <TooltipContent>{shared ? tr("Compartilhado com pessoas") : t("common.share")}</TooltipContent>
          </Tooltip>
        )}
        {props.showMenu && (
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={t("contextMenu.documentActions")}
            aria-haspopup="menu"
            aria-expanded={menuAnchor !== null}
            data-header-menu=""
            onClick={(event) => setMenuAnchor(menuAnchor ? null : event.currentTarget)}
          >
            <MoreHorizontalIcon />
          </Button>
        )}
      </div>
      {menuAnchor && props.showMenu && (
        <DocumentActionsMenu anchor={menuAnchor} actions={props.menuActions} onClose={() => setMenuAnchor(null)} />
      )}
    </header>
  );
});

function WorkspaceSwitcher({ workspace }: { workspace: WorkspaceSummary | undefined }) {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  const navigate = useNavigate();
  const list = useQuery(workspacesQuery());
  const [creating, setCreating] = useState(false);
  const NewWorkspace = workspaceSlots.newWorkspaceDialog;
  const roleLabel = (role: WorkspaceSummary["role"]) => t(`workspace.role.${role}`);
  const subtitle = (item: WorkspaceSummary) => {
    const owner = item.ownerDisplayName.trim();
    if (item.access === "guest") return owner ? tr("Convidado · de {{value1}}", { value1: owner }) : tr("Convidado");
    if (item.role === "owner") return tr("Seu espaço");
    return owner ? tr("{{value1}} · Dono: {{value2}}", { value1: roleLabel(item.role), value2: owner }) : roleLabel(item.role);
  };

  return (
    <>
      <DropdownMenu>
        <Tooltip>
          <TooltipTrigger asChild>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="sm" className="max-w-52 gap-1.5" data-workspace-switcher="">
                <span className="truncate">{workspace?.name ?? t("workspace.listTitle")}</span>
                <ChevronsUpDownIcon className="size-3.5 text-muted-foreground" />
              </Button>
            </DropdownMenuTrigger>
          </TooltipTrigger>
          <TooltipContent>{tr("Trocar de espaço")}</TooltipContent>
        </Tooltip>
        <DropdownMenuContent className="w-72">
          <DropdownMenuLabel>{tr("ESPAÇOS")}</DropdownMenuLabel>
          {(list.data ?? []).map((item) => (
            <DropdownMenuItem
              key={item.id}
              onSelect={() => void navigate({ to: "/w/$workspaceId", params: { workspaceId: item.id } })}
            >
              <span
                aria-hidden
                className="flex size-6 shrink-0 items-center justify-center rounded-md bg-primary/15 text-xs font-semibold text-primary"
              >
                {Array.from(item.name)[0]?.toLocaleUpperCase(locale) ?? ""}
              </span>
              <span className="grid min-w-0 flex-1">
                <span className="truncate">{item.name}</span>
                <span className="truncate text-xs text-muted-foreground">{subtitle(item)}</span>
              </span>
              {item.id === workspace?.id && <CheckIcon aria-label={tr("Espaço atual")} role="img" />}
            </DropdownMenuItem>
          ))}
          <DropdownMenuSeparator />
          {NewWorkspace && <DropdownMenuItem onSelect={() => setCreating(true)}>{t("workspace.createTitle")}</DropdownMenuItem>}
          <DropdownMenuItem asChild>
            <Link to="/">{t("nav.allWorkspaces")}</Link>
          </DropdownMenuItem>
          {workspace && workspace.access !== "guest" && (
            <DropdownMenuItem asChild>
              <Link to="/w/$workspaceId/settings" params={{ workspaceId: workspace.id }} search={{ tab: "overview" }}>
                {t("nav.settings")}
              </Link>
            </DropdownMenuItem>
          )}
        </DropdownMenuContent>
      </DropdownMenu>
      {NewWorkspace && creating && <NewWorkspace onClose={() => setCreating(false)} />}
    </>
  );
}
