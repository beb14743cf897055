import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { CopyIcon, MailIcon, MoreHorizontalIcon, Trash2Icon, UserMinusIcon } from "lucide-react";
import { useCallback, useContext, useId, useState, type FormEvent, type ReactNode } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { WorkspaceInvite, WorkspaceInviteWithToken, WorkspaceMember, WorkspaceRole, WorkspaceSummary } from "@vindra/contract";
import {
  changeMemberRoleMutation,
  createWorkspaceInviteMutation,
  removeMemberMutation,
  resendWorkspaceInviteMutation,
  revokeWorkspaceInviteMutation,
} from "../../api/members";
import { memberGrantsQuery, membersQuery, workspaceInvitesQuery } from "../../api/reads";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { AuthContext } from "../../frame/session/auth-context";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { Input } from "../../ui/input";
import { Label } from "../../ui/label";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { copyText } from "./clipboard";
import { Card, ErrorBlock, InitialsAvatar, NativeSelect } from "./parts";
import {
  grantsSummary,
  initials,
  invitationCreatedNotice,
  invitationState,
  isLastOwner,
  isOwnWorkspace,
  openInvitations,
  refusesRoleChange,
  workspaceInvitationLink,
} from "./workspace-rules";

const ROLES: readonly WorkspaceRole[] = ["owner", "editor", "viewer"];
const EMAIL_MAX = 254;

/** The invitation tokens known while the settings page is open, by invitation id, and the link on show. */
export function useInvitationMemory() {
  const [tokens, setTokens] = useState<ReadonlyMap<string, string>>(new Map());
  const [shown, setShown] = useState<{ inviteId: string; link: string } | null>(null);
  const remember = useCallback((invite: Pick<WorkspaceInviteWithToken, "id" | "token">, replaces?: string) => {
    setTokens((current) => {
      const next = new Map(current);
      if (replaces !== undefined) next.delete(replaces);
      next.set(invite.id, invite.token);
      return next;
    });
  }, []);
  const forget = useCallback((inviteId: string) => {
    setTokens((current) => {
      const next = new Map(current);
      next.delete(inviteId);
      return next;
    });
    setShown((current) => (current?.inviteId === inviteId ? null : current));
  }, []);
  const show = useCallback((inviteId: string, token: string) => setShown({ inviteId, link: workspaceInvitationLink(token) }), []);
  return { tokens, shown, remember, forget, show };
}

export type InvitationMemory = ReturnType<typeof useInvitationMemory>;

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
    notify(copied ? tr("Link copiado.") : tr("Não foi possível copiar automaticamente. Selecione e copie manualmente."), copied ? "success" : "error");
  };

  return (
    <Card aria-labelledby="people-heading">
      <div className="grid gap-1">
        <h2 id="people-heading" className="font-semibold">
          {t("workspace.tabPeople")}
        </h2>
        <p className="text-sm text-muted-foreground">{tr("Quem participa deste espaço, convites pendentes e o papel de cada pessoa.")}</p>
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
        <ErrorBlock title={tr("Não foi possível carregar as pessoas")} detail={apiErrorMessage(members.error)} onRetry={() => void members.refetch()} />
      ) : members.isPending ? (
        <LoadingLine label={tr("Carregando pessoas…")} />
      ) : (
        <MemberList workspace={workspace} members={members.data} />
      )}
      {owner &&
        (invites.isError ? (
          <ErrorBlock title={tr("Não foi possível carregar os convites")} detail={apiErrorMessage(invites.error)} onRetry={() => void invites.refetch()} />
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

function InvitationForm({ workspaceId, memory }: { workspaceId: string; memory: InvitationMemory }) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { notify } = useNotice();
  const client = useQueryClient();
  const create = useMutation(createWorkspaceInviteMutation(client, workspaceId));
  const [email, setEmail] = useState("");
  const [role, setRole] = useState<"editor" | "viewer">("editor");
  const emailId = useId();
  const roleId = useId();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (create.isPending) return;
    const address = email.trim();
    try {
      const invite = await create.mutateAsync(address === "" ? { role } : { email: address, role });
      memory.remember(invite);
      memory.show(invite.id, invite.token);
      setEmail("");
      notify(invitationCreatedNotice(invite, tr), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível criar o convite.")));
    }
  };

  return (
    <form data-invitation-form="" className="grid gap-3" onSubmit={(event) => void submit(event)}>
      <div className="grid gap-3 sm:grid-cols-[1fr_auto_auto] sm:items-end">
        <div className="grid gap-1.5">
          <Label htmlFor={emailId}>{tr("Email (opcional)")}</Label>
          <Input id={emailId} type="email" value={email} maxLength={EMAIL_MAX} placeholder="nome@empresa.com" onChange={(event) => setEmail(event.target.value)} />
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor={roleId}>{tr("Papel")}</Label>
          <NativeSelect
            id={roleId}
            aria-label={tr("Papel do convite")}
            value={role}
            onChange={(event) => setRole(event.target.value === "viewer" ? "viewer" : "editor")}
          >
            <option value="editor">{t("workspace.role.editor")}</option>
            <option value="viewer">{t("workspace.role.viewer")}</option>
          </NativeSelect>
        </div>
        <Button type="submit" disabled={create.isPending} aria-busy={create.isPending || undefined}>
          {create.isPending ? tr("Criando…") : tr("Criar convite")}
        </Button>
      </div>
      <p className="text-xs text-muted-foreground">
        {tr(
          "O convite vale para este espaço, por link ou token, e expira em 7 dias. Copie, reenvie ou revogue pelo menu da pessoa convidada; quando o serviço tem email configurado, o convite também é enviado por email.",
        )}
      </p>
    </form>
  );
}

function MemberList({ workspace, members }: { workspace: WorkspaceSummary; members: WorkspaceMember[] }) {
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
                    <NativeSelect
                      aria-label={tr("Papel de {{value1}}", { value1: member.displayName })}
                      value={member.role}
                      disabled={last || changeRole.isPending}
                      onChange={(event) => {
                        const role = ROLES.find((candidate) => candidate === event.target.value);
                        if (role) void choose(member, role);
                      }}
                    >
                      {ROLES.map((role) => (
                        <option key={role} value={role}>
                          {t(`workspace.role.${role}`)}
                        </option>
                      ))}
                    </NativeSelect>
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
                    <TooltipContent>{last ? tr("O espaço precisa manter ao menos um proprietário") : tr("Remover do espaço")}</TooltipContent>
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

function InvitationRow({ workspaceId, invite, memory }: { workspaceId: string; invite: WorkspaceInvite; memory: InvitationMemory }) {
  const { t, formatDateTime } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const resend = useMutation(resendWorkspaceInviteMutation(client, workspaceId));
  const revoke = useMutation(revokeWorkspaceInviteMutation(client, workspaceId));
  const [asking, setAsking] = useState(false);
  const expired = invitationState(invite.expiresAt, Date.now()) === "expired";
  const token = memory.tokens.get(invite.id);
  const date = formatDateTime(invite.expiresAt, { dateStyle: "medium", timeStyle: "short" });
  const copyFailed = tr("Não foi possível copiar automaticamente. Selecione e copie manualmente.");

  const showAndCopy = async (inviteId: string, value: string, success: string) => {
    memory.show(inviteId, value);
    const copied = await copyText(workspaceInvitationLink(value));
    notify(copied ? success : copyFailed, copied ? "success" : "error");
  };

  const renew = async (): Promise<WorkspaceInviteWithToken> => {
    const renewed = await resend.mutateAsync(invite.id);
    memory.remember(renewed, invite.id);
    return renewed;
  };

  const copyLink = async () => {
    if (token !== undefined) {
      await showAndCopy(invite.id, token, tr("Link copiado."));
      return;
    }
    try {
      const renewed = await renew();
      await showAndCopy(
        renewed.id,
        renewed.token,
        renewed.emailSent === true
          ? tr("Novo link gerado e copiado. Um email também foi reenviado e o link anterior foi invalidado.")
          : tr("Novo link gerado e copiado. O link anterior foi invalidado."),
      );
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível gerar o link do convite.")));
    }
  };

  const resendByEmail = async () => {
    try {
      const renewed = await renew();
      if (memory.shown?.inviteId === invite.id) memory.show(renewed.id, renewed.token);
      notify(
        renewed.emailSent === true ? tr("Novo link enviado por email. O anterior foi invalidado.") : tr("Novo link gerado. O anterior foi invalidado."),
        "success",
      );
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível reenviar o convite.")));
    }
  };

  const confirmRevoke = async () => {
    try {
      await revoke.mutateAsync(invite.id);
      memory.forget(invite.id);
      setAsking(false);
      notify(tr("Convite revogado."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível revogar o convite.")));
    }
  };

  const who = invite.email ?? tr("Convite por link");
  return (
    <li data-invitation={invite.id} data-expired={expired || undefined} className="flex items-center gap-3 rounded-md px-2 py-2">
      <InitialsAvatar letters={<MailIcon className="size-4" />} className="bg-muted text-muted-foreground" />
      <div className="grid min-w-0 flex-1">
        <span className="truncate text-sm font-medium">{who}</span>
        <span className="text-xs text-muted-foreground">{expired ? tr("Convite expirado") : tr("Não aceito ainda")}</span>
        <span className="text-xs text-muted-foreground">
          {`${t(`workspace.role.${invite.role}`)} · ${expired ? tr("expirou") : tr("expira")} ${date}`}
        </span>
      </div>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={tr("Ações do convite {{value1}}", { value1: invite.email ?? tr("por link") })}
          >
            <MoreHorizontalIcon />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end" className="w-56">
          <DropdownMenuItem disabled={expired || resend.isPending} onSelect={() => void copyLink()}>
            <CopyIcon />
            {token !== undefined ? t("common.copyLink") : tr("Gerar e copiar link")}
          </DropdownMenuItem>
          {invite.email !== null && (
            <DropdownMenuItem disabled={expired || resend.isPending} onSelect={() => void resendByEmail()}>
              <MailIcon />
              {tr("Reenviar convite")}
            </DropdownMenuItem>
          )}
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" onSelect={() => setAsking(true)}>
            <Trash2Icon />
            {tr("Revogar convite")}
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <ConfirmDialog
        open={asking}
        onOpenChange={(open) => !revoke.isPending && setAsking(open)}
        title={tr("Revogar convite")}
        description={tr("Revogar o convite {{value1}}? O link deixa de funcionar imediatamente.", {
          value1: invite.email === null ? tr("por link") : tr("de {{value1}}", { value1: invite.email }),
        })}
        confirmLabel={tr("Revogar")}
        destructive
        busy={revoke.isPending}
        closeOnConfirm={false}
        onConfirm={() => void confirmRevoke()}
      />
    </li>
  );
}
