import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate, useParams, useSearch } from "@tanstack/react-router";
import { ArrowLeftIcon } from "lucide-react";
import { roleCanEdit } from "@vindra/contract";
import { apiErrorMessage } from "../../api/client/messages";
import { workspaceQuery } from "../../api/reads";
import { SettingsSkeleton } from "../../frame/placeholders";
import { validateWorkspaceSettingsSearch, type WorkspaceSettingsTab } from "./settings-tabs";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "../../ui/tabs";
import { ErrorBlock } from "./parts";
import { SettingsOverviewTab } from "./settings-overview-tab";
import { useInvitationMemory } from "./people-invitations";
import { SettingsPeopleTab } from "./settings-people-tab";
import { SettingsTrashTab } from "./settings-trash-tab";

/** The settings route's "tab": "people" or "trash", anything else the overview. */
export const parseWorkspaceSettingsSearch = validateWorkspaceSettingsSearch;

/** A workspace's settings: its overview, its people and, for editors, its trash. */
export function WorkspaceSettingsPage() {
  const { t } = useLocale();
  const tr = useTranslate();
  const navigate = useNavigate();
  const workspaceId = useParams({ strict: false }).workspaceId ?? "";
  const { tab: asked } = parseWorkspaceSettingsSearch(useSearch({ strict: false }));
  const workspace = useQuery(workspaceQuery(workspaceId));
  // Invitation links made here are kept only while this page is open.
  const invitations = useInvitationMemory();

  if (workspace.isPending) return <SettingsSkeleton label={tr("Carregando configurações…")} />;
  const backToSpaces = (
    <Button variant="outline" size="sm" asChild>
      <Link to="/">{t("workspace.unavailable.backToSpaces")}</Link>
    </Button>
  );
  if (workspace.isError) {
    return (
      <div className="mx-auto grid max-w-2xl gap-4 px-6 py-10">
        <ErrorBlock
          title={tr("Não foi possível carregar o espaço")}
          detail={apiErrorMessage(workspace.error)}
          onRetry={() => void workspace.refetch()}
        />
        <div>{backToSpaces}</div>
      </div>
    );
  }
  const current = workspace.data;
  if (!current) {
    return (
      <div className="mx-auto grid max-w-2xl gap-3 px-6 py-10">
        <h1 className="text-xl font-semibold">{tr("Espaço não encontrado")}</h1>
        <p className="text-muted-foreground">{tr("Ele pode ter sido removido ou você perdeu o acesso.")}</p>
        <div>{backToSpaces}</div>
      </div>
    );
  }
  if (current.access === "guest") {
    return (
      <div className="mx-auto grid max-w-2xl gap-3 px-6 py-10">
        <Link
          to="/w/$workspaceId"
          params={{ workspaceId }}
          className="flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
        >
          <ArrowLeftIcon className="size-4" />
          {tr("Voltar ao espaço")}
        </Link>
        <h1 className="text-2xl font-semibold tracking-tight">{current.name}</h1>
        <p className="text-muted-foreground">
          {tr(
            "Você participa deste espaço apenas pelas páginas e quadros compartilhados com você. Peça a um editor para ajustar o acesso nas configurações da página.",
          )}
        </p>
      </div>
    );
  }

  const canEdit = roleCanEdit(current.role);
  const tab: WorkspaceSettingsTab = asked === "trash" && !canEdit ? "overview" : asked;
  const choose = (next: string) => {
    const value = parseWorkspaceSettingsSearch({ tab: next }).tab;
    void navigate({ to: "/w/$workspaceId/settings", params: { workspaceId }, search: { tab: value }, resetScroll: false });
  };

  return (
    <div data-workspace-settings="" className="mx-auto grid max-w-3xl gap-6 px-6 py-10">
      <div className="grid gap-2">
        <Link
          to="/w/$workspaceId/overview"
          params={{ workspaceId }}
          className="flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
        >
          <ArrowLeftIcon className="size-4" />
          {t("common.back")}
        </Link>
        <p className="text-sm text-muted-foreground">{current.name}</p>
        <h1 className="text-2xl font-semibold tracking-tight">{t("workspace.settingsTitle")}</h1>
      </div>
      <Tabs value={tab} onValueChange={choose}>
        <TabsList>
          <TabsTrigger value="overview">{t("workspace.tabOverview")}</TabsTrigger>
          <TabsTrigger value="people">{t("workspace.tabPeople")}</TabsTrigger>
          {canEdit && <TabsTrigger value="trash">{t("workspace.tabTrash")}</TabsTrigger>}
        </TabsList>
        <TabsContent value="overview">
          <SettingsOverviewTab workspace={current} />
        </TabsContent>
        <TabsContent value="people">
          <SettingsPeopleTab workspace={current} memory={invitations} />
        </TabsContent>
        {canEdit && (
          <TabsContent value="trash">
            <SettingsTrashTab workspace={current} />
          </TabsContent>
        )}
      </Tabs>
    </div>
  );
}
