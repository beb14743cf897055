import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import { ArrowRightIcon, PlusIcon, UserRoundIcon, UsersRoundIcon } from "lucide-react";
import { useState, type MouseEvent, type ReactNode } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { WorkspaceSummary } from "@vindra/contract";
import { workspacesQuery } from "../../api/reads";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { ThemeMenu } from "../../frame/theme/theme-menu";
import { useTheme } from "../../frame/theme/theme-provider";
import { Logo } from "../../frame/brand/logo";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { useContextMenu } from "../../ui/context-menu/context-menu-service";
import { copyText } from "./clipboard";
import { NewWorkspaceDialog } from "./new-workspace-dialog";
import { ErrorBlock, Eyebrow, RoleBadge } from "./parts";
import { UserMenu } from "./user-menu";
import { groupWorkspaces, isOwnWorkspace, workspaceDescription, workspaceLink } from "./workspace-rules";

export { isOwnWorkspace, workspaceDescription };

/** The signed-in user's workspaces at "/": their own first, then those shared with them. */
export function WorkspaceListPage() {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  const list = useQuery(workspacesQuery());
  const [creating, setCreating] = useState(false);
  const menu = useContextMenu();
  const { resolvedTheme, setTheme } = useTheme();
  const { own, shared } = groupWorkspaces(list.data ?? []);
  const create = () => setCreating(true);

  const onBackgroundMenu = (event: MouseEvent) => {
    menu.openContextMenu(event, {
      ariaLabel: t("contextMenu.workspaceActions"),
      items: [
        { type: "item", id: "ws-create", label: t("workspace.createButton"), onSelect: create },
        { type: "separator", id: "ws-separator" },
        {
          type: "item",
          id: "ws-theme",
          label: t("commands.toggleTheme"),
          onSelect: () => setTheme(resolvedTheme === "dark" ? "light" : "dark"),
        },
      ],
    });
  };

  return (
    <div data-workspace-list="" className="min-h-screen bg-background text-foreground" onContextMenu={onBackgroundMenu}>
      <header className="flex items-center justify-between border-b px-6 py-3">
        <Link to="/" className="flex items-center gap-2">
          <Logo alt={tr("Vindra")} className="size-8" />
        </Link>
        <div className="flex items-center gap-2">
          <ThemeMenu />
          <div className="w-56">
            <UserMenu />
          </div>
        </div>
      </header>
      <main className="mx-auto grid max-w-5xl gap-8 px-6 py-10">
        <div className="flex flex-wrap items-end justify-between gap-4">
          <div className="grid gap-1">
            <Eyebrow>{t("workspace.listTitle").toLocaleUpperCase(locale)}</Eyebrow>
            <h1 className="text-3xl font-semibold tracking-tight">{t("workspace.listTitle")}</h1>
          </div>
          <Button onClick={create}>
            <PlusIcon />
            {t("workspace.createButton")}
          </Button>
        </div>
        <section aria-labelledby="workspace-list-heading" className="grid gap-4">
          <div className="flex items-center gap-2">
            <h2 id="workspace-list-heading" className="text-lg font-semibold">
              {t("nav.workspaces")}
            </h2>
            <span data-workspace-count="" className="text-sm text-muted-foreground">
              {list.isSuccess ? list.data.length : "—"}
            </span>
          </div>
          {list.isError ? (
            <ErrorBlock
              title={t("common.actionError")}
              detail={apiErrorMessage(list.error)}
              onRetry={() => void list.refetch()}
            />
          ) : list.isPending ? (
            <LoadingLine label={t("common.loading")} />
          ) : list.data.length === 0 ? (
            <EmptyList onCreate={create} />
          ) : (
            <>
              <WorkspaceGroup title={t("workspace.listTitle")} count={own.length}>
                {own.length === 0 ? (
                  <div className="col-span-full">
                    <EmptyList onCreate={create} />
                  </div>
                ) : (
                  own.map((workspace) => <WorkspaceCard key={workspace.id} workspace={workspace} />)
                )}
                <button
                  type="button"
                  data-new-workspace-card=""
                  onClick={create}
                  className="flex min-h-40 flex-col items-center justify-center gap-2 rounded-xl border border-dashed p-5 text-sm text-muted-foreground outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/60"
                >
                  <PlusIcon className="size-5" />
                  {t("workspace.new")}
                </button>
              </WorkspaceGroup>
              {shared.length > 0 && (
                <WorkspaceGroup title={t("nav.shared")} count={shared.length} className="mt-7">
                  {shared.map((workspace) => (
                    <WorkspaceCard key={workspace.id} workspace={workspace} />
                  ))}
                </WorkspaceGroup>
              )}
            </>
          )}
        </section>
      </main>
      <NewWorkspaceDialog open={creating} onOpenChange={setCreating} />
    </div>
  );
}

function EmptyList({ onCreate }: { onCreate: () => void }) {
  const { t } = useLocale();
  return (
    <div className="grid justify-items-start gap-3 rounded-xl border border-dashed p-6 text-sm text-muted-foreground">
      <p>{t("workspace.empty")}</p>
      <Button variant="outline" size="sm" onClick={onCreate}>
        {t("workspace.createButton")}
      </Button>
    </div>
  );
}

function WorkspaceGroup({
  title,
  count,
  className,
  children,
}: {
  title: string;
  count: number;
  className?: string;
  children: ReactNode;
}) {
  return (
    <div className={className}>
      <h3 className="mb-3 flex items-center gap-2 text-sm font-semibold">
        {title}
        <span className="font-normal text-muted-foreground">{count}</span>
      </h3>
      <div role="list" aria-label={title} className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {children}
      </div>
    </div>
  );
}

function WorkspaceCard({ workspace }: { workspace: WorkspaceSummary }) {
  const { t, formatDate } = useLocale();
  const tr = useTranslate();
  const navigate = useNavigate();
  const menu = useContextMenu();
  const { notify } = useNotice();
  const own = isOwnWorkspace(workspace);
  const guest = workspace.access === "guest";
  const Icon = workspace.kind === "personal" ? UserRoundIcon : UsersRoundIcon;
  const open = () => void navigate({ to: "/w/$workspaceId", params: { workspaceId: workspace.id } });

  const onContextMenu = (event: MouseEvent) => {
    event.stopPropagation();
    menu.openContextMenu(event, {
      ariaLabel: t("contextMenu.workspaceActions"),
      items: [
        { type: "item", id: "ws-open", label: t("common.open"), onSelect: open },
        {
          type: "item",
          id: "ws-open-tab",
          label: t("contextMenu.openInNewTab"),
          onSelect: () => void window.open(workspaceLink(workspace.id), "_blank", "noopener,noreferrer"),
        },
        ...(guest
          ? []
          : [
              {
                type: "item" as const,
                id: "ws-settings",
                label: t("workspace.settingsTitle"),
                onSelect: () =>
                  void navigate({
                    to: "/w/$workspaceId/settings",
                    params: { workspaceId: workspace.id },
                    search: { tab: "overview" },
                  }),
              },
            ]),
        { type: "separator", id: "ws-separator" },
        {
          type: "item",
          id: "ws-copy-link",
          label: t("common.copyLink"),
          onSelect: () =>
            void copyText(workspaceLink(workspace.id)).then((copied) =>
              copied
                ? notify(t("common.copied"), "success")
                : notify(tr("Não foi possível acessar a área de transferência. Use os atalhos do teclado.")),
            ),
        },
      ],
    });
  };

  return (
    <div role="listitem" onContextMenu={onContextMenu}>
      <Link
        to="/w/$workspaceId"
        params={{ workspaceId: workspace.id }}
        data-workspace-card={workspace.id}
        data-own={own || undefined}
        className="group flex h-full min-h-40 flex-col gap-3 rounded-xl border bg-card p-5 text-card-foreground shadow-xs outline-none transition-colors hover:border-primary/40 focus-visible:ring-2 focus-visible:ring-ring/60 data-[own]:border-primary/25"
      >
        <div className="flex items-center justify-between gap-2">
          <span aria-hidden className="flex size-9 items-center justify-center rounded-lg bg-primary/10 text-primary">
            <Icon className="size-4" />
          </span>
          <RoleBadge role={workspace.role} guest={guest} ownerLook={own} />
        </div>
        <div className="grid min-w-0 gap-1">
          <p className="truncate font-semibold">{workspace.name}</p>
          <p className="text-sm text-muted-foreground">{workspaceDescription(workspace, tr)}</p>
        </div>
        <div className="mt-auto flex items-center justify-between text-xs text-muted-foreground">
          <span>{formatDate(workspace.createdAt, { dateStyle: "medium" }) || ""}</span>
          <span className="flex items-center gap-1 font-medium text-foreground">
            {t("common.open")}
            <ArrowRightIcon className="size-3.5" />
          </span>
        </div>
      </Link>
    </div>
  );
}
