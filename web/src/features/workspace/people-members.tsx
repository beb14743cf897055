import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { UserMinusIcon } from "lucide-react";
import { useContext, useState, type ReactNode } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { WorkspaceMember, WorkspaceRole, WorkspaceSummary } from "@vindra/contract";
import { changeMemberRoleMutation, removeMemberMutation } from "../../api/members";
import { memberGrantsQuery } from "../../api/reads";
import { useNotice } from "../../frame/notices/notice-provider";
import { AuthContext } from "../../frame/session/auth-context";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { InitialsAvatar } from "./parts";
import { SelectField } from "../../ui/select";
import { grantsSummary, initials, isLastOwner, isOwnWorkspace, refusesRoleChange } from "./workspace-rules";

const ROLES: readonly WorkspaceRole[] = ["owner", "editor", "viewer"];

/** The workspace's members with their roles; owners change roles and remove people. */
export function MemberList({ workspace, members }: { workspace: WorkspaceSummary; members: WorkspaceMember[] }) {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const user = useContext(AuthContext)?.user ?? null;
  const client = useQueryClient();
  const owner = isOwnWorkspace(workspace);
  const changeRole = useMutation(changeMemberRoleMutation(client, workspace.id));
  const removeMember = useMutation(removeMemberMutation(client, workspace.id));
  const [removing, setRemoving] = useState<WorkspaceMember | null>(null);
  const grants = useQuery({ ...memberGrantsQuery(workspace.id, removing?.userId ?? ""), enabled: owner && removing !== null });
  const lastOwnerText = tr("O espaço precisa manter ao menos um proprietário.");

  const isSelf = (member: WorkspaceMember) =>
    user !== null && (member.displayName === user.name || member.userId === user.sub || member.userId === user.id);

  const choose = async (member: WorkspaceMember, role: WorkspaceRole) => {
    if (role === member.role) return;
    if (refusesRoleChange(member, members, role)) {
      notify(lastOwnerText);
      return;
    }
    try {
      await changeRole.mutateAsync({ userId: member.userId, role });
      notify(tr("Papel atualizado."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível alterar o papel.")));
    }
  };

  const confirmRemoval = async () => {
    // The last owner stays: the service would refuse, and the question already says why.
    if (removing === null || isLastOwner(removing, members)) return;
    try {
      await removeMember.mutateAsync(removing.userId);
      notify(tr("{{value1}} foi removido do espaço.", { value1: removing.displayName }), "success");
      setRemoving(null);
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível remover a pessoa.")));
    }
  };

  const removingName = removing?.displayName.trim() || tr("esta pessoa");
  const removingLast = removing !== null && isLastOwner(removing, members);

  return (
    <>
      <ul aria-label={t("workspace.membersTitle")} className="grid gap-1">
        {members.map((member) => {
          const last = isLastOwner(member, members);
          return (
            <li key={member.userId} data-member={member.userId} className="flex items-center gap-3 rounded-md px-2 py-2">
              <InitialsAvatar letters={initials(member.displayName, locale)} />
              <div className="grid min-w-0 flex-1">
                <span className="truncate text-sm font-medium">
                  {member.displayName}
                  {isSelf(member) && <span className="ml-1.5 text-xs font-normal text-muted-foreground">{tr("você")}</span>}
                </span>
                {member.status === "invited" && <span className="text-xs text-muted-foreground">{tr("Não aceito ainda")}</span>}
                {last && <span className="text-xs text-muted-foreground">{tr("Último proprietário")}</span>}
              </div>
              {owner ? (
                <>
                  <Explained when={last} text={tr("Promova outra pessoa a proprietário antes de alterar este papel")}>
                    <SelectField
                      aria-label={tr("Papel de {{value1}}", { value1: member.displayName })}
                      value={member.role}
                      disabled={last || changeRole.isPending}
                      onValueChange={(role) => void choose(member, role)}
                      options={ROLES.map((role) => ({ value: role, label: t(`workspace.role.${role}`) }))}
                    />
                  </Explained>
                  <Tooltip>
                    <TooltipTrigger asChild>
                      <span tabIndex={last ? 0 : -1} className="inline-flex">
                        <Button
                          variant="ghost"
                          size="icon-sm"
                          aria-label={tr("Remover {{value1}}", { value1: member.displayName })}
                          disabled={last}
                          onClick={() => setRemoving(member)}
                        >
                          <UserMinusIcon />
                        </Button>
                      </span>
                    </TooltipTrigger>
                    <TooltipContent>
                      {last ? tr("O espaço precisa manter ao menos um proprietário") : tr("Remover do espaço")}
                    </TooltipContent>
                  </Tooltip>
                </>
              ) : (
                <span className="text-sm text-muted-foreground">{t(`workspace.role.${member.role}`)}</span>
              )}
            </li>
          );
        })}
      </ul>
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(open) => !open && !removeMember.isPending && setRemoving(null)}
        title={tr("Remover pessoa")}
        description={
          removingLast
            ? tr("Não é possível remover {{value1}}: o espaço precisa manter ao menos um proprietário.", { value1: removingName })
            : tr("Remover {{value1}} deste espaço? Os acessos explícitos a documentos serão revogados{{value2}}.", {
                value1: removingName,
                value2: grantsSummary(grants.data, tr, t("common.untitled")),
              })
        }
        confirmLabel={tr("Remover")}
        destructive
        busy={removeMember.isPending}
        closeOnConfirm={false}
        onConfirm={() => void confirmRemoval()}
      />
    </>
  );
}

/** A control that, while `when` holds, is disabled and says why in a tooltip on its wrapper. */
function Explained({ when, text, children }: { when: boolean; text: string; children: ReactNode }) {
  if (!when) return <>{children}</>;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span tabIndex={0} data-explained="" className="inline-flex">
          {children}
        </span>
      </TooltipTrigger>
      <TooltipContent>{text}</TooltipContent>
    </Tooltip>
  );
}
