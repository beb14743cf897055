import { useMutation, useQueryClient } from "@tanstack/react-query";
import { CopyIcon, MailIcon, MoreHorizontalIcon, Trash2Icon } from "lucide-react";
import { useCallback, useId, useState, type FormEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { WorkspaceInvite, WorkspaceInviteWithToken } from "@vindra/contract";
import { createWorkspaceInviteMutation, resendWorkspaceInviteMutation, revokeWorkspaceInviteMutation } from "../../api/members";
import { useNotice } from "../../frame/notices/notice-provider";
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
import { copyText } from "./clipboard";
import { InitialsAvatar } from "./parts";
import { SelectField } from "../../ui/select";
import { invitationCreatedNotice, invitationState, workspaceInvitationLink } from "./workspace-rules";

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

/** The owners' form that creates an invitation link, with an optional e-mail and a role. */
export function InvitationForm({ workspaceId, memory }: { workspaceId: string; memory: InvitationMemory }) {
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
          <Input
            id={emailId}
            type="email"
            value={email}
            maxLength={EMAIL_MAX}
            placeholder="nome@empresa.com"
            onChange={(event) => setEmail(event.target.value)}
          />
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor={roleId}>{tr("Papel")}</Label>
          <SelectField
            id={roleId}
            aria-label={tr("Papel do convite")}
            value={role}
            onValueChange={setRole}
            options={[
              { value: "editor", label: t("workspace.role.editor") },
              { value: "viewer", label: t("workspace.role.viewer") },
            ]}
          />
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

/** One pending invitation with its state, and copying, resending and revoking it. */
export function InvitationRow({
  workspaceId,
  invite,
  memory,
}: {
  workspaceId: string;
  invite: WorkspaceInvite;
  memory: InvitationMemory;
}) {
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
        renewed.emailSent === true
          ? tr("Novo link enviado por email. O anterior foi invalidado.")
          : tr("Novo link gerado. O anterior foi invalidado."),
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
