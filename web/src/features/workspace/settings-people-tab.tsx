import { useQuery } from "@tanstack/react-query";
import { CopyIcon } from "lucide-react";
import { apiErrorMessage } from "../../api/client/messages";
import type { WorkspaceSummary } from "@vindra/contract";
import { membersQuery, workspaceInvitesQuery } from "../../api/reads";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { copyText } from "./clipboard";
import { Card, ErrorBlock } from "./parts";
import { isOwnWorkspace, openInvitations } from "./workspace-rules";
import { InvitationForm, InvitationRow, type InvitationMemory } from "./people-invitations";
import { MemberList } from "./people-members";

/** Who takes part in the workspace, the pending invitations and, for owners, their administration. */
export function SettingsPeopleTab({ workspace, memory }: { workspace: WorkspaceSummary; memory: InvitationMemory }) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const owner = isOwnWorkspace(workspace);
  const members = useQuery(membersQuery(workspace.id));
  const invites = useQuery({ ...workspaceInvitesQuery(workspace.id), enabled: owner });
  const pending = openInvitations(invites.data ?? []);

  const copyShown = async () => {
    if (memory.shown === null) return;
    const copied = await copyText(memory.shown.link);
    notify(
      copied ? tr("Link copiado.") : tr("Não foi possível copiar automaticamente. Selecione e copie manualmente."),
      copied ? "success" : "error",
    );
  };

  return (
    <Card aria-labelledby="people-heading">
      <div className="grid gap-1">
        <h2 id="people-heading" className="font-semibold">
          {t("workspace.tabPeople")}
        </h2>
        <p className="text-sm text-muted-foreground">
          {tr("Quem participa deste espaço, convites pendentes e o papel de cada pessoa.")}
        </p>
      </div>
      {owner && <InvitationForm workspaceId={workspace.id} memory={memory} />}
      {memory.shown !== null && (
        <div data-invitation-link="" className="grid grid-cols-1 gap-2 rounded-lg border bg-muted/40 p-3 text-sm">
          <span className="font-medium">{tr("Link do convite:")}</span>
          <div className="flex items-center gap-2">
            <code className="min-w-0 flex-1 truncate rounded bg-background px-2 py-1 text-xs">{memory.shown.link}</code>
            <Button size="sm" variant="outline" aria-label={tr("Copiar link do convite")} onClick={() => void copyShown()}>
              <CopyIcon />
              {t("common.copy")}
            </Button>
          </div>
        </div>
      )}
      {members.isError ? (
        <ErrorBlock
          title={tr("Não foi possível carregar as pessoas")}
          detail={apiErrorMessage(members.error)}
          onRetry={() => void members.refetch()}
        />
      ) : members.isPending ? (
        <LoadingLine label={tr("Carregando pessoas…")} />
      ) : (
        <MemberList workspace={workspace} members={members.data} />
      )}
      {owner &&
        (invites.isError ? (
          <ErrorBlock
            title={tr("Não foi possível carregar os convites")}
            detail={apiErrorMessage(invites.error)}
            onRetry={() => void invites.refetch()}
          />
        ) : invites.isPending ? (
          <LoadingLine label={tr("Carregando convites…")} />
        ) : pending.length > 0 ? (
          <ul aria-label={tr("Convites pendentes")} className="grid gap-1">
            {pending.map((invite) => (
              <InvitationRow key={invite.id} workspaceId={workspace.id} invite={invite} memory={memory} />
            ))}
          </ul>
        ) : members.isSuccess && members.data.length > 0 ? (
          <p className="text-sm text-muted-foreground">{tr("Nenhum convite pendente.")}</p>
        ) : null)}
      {members.isSuccess && members.data.length === 0 && pending.length === 0 && (
        <p className="text-sm text-muted-foreground">{tr("Nenhuma pessoa ativa neste espaço.")}</p>
      )}
    </Card>
  );
}
