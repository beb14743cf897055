import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { CopyIcon, XIcon } from "lucide-react";
import { useState, type FormEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentInviteWithToken, DocumentPermission } from "@vindra/contract";
import { createDocumentInviteMutation, documentInvitesQuery, revokeDocumentInviteMutation } from "../../api/sharing";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Input } from "../../ui/input";
import { copyText, invitationCreatedNotice, openInvitations } from "../workspace";
import { createdInvitationNote, documentInvitationLink } from "./share-rules";
import { SelectField } from "../../ui/select";

const EMAIL_MAX = 254;

/** Invitations to the document (and its subpages) by link or e-mail, for people in or outside the workspace. */
export function DocumentInvitations({ workspaceId, documentId }: { workspaceId: string; documentId: string }) {
  const { t, formatDate } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const invites = useQuery(documentInvitesQuery(workspaceId, documentId));
  const create = useMutation(createDocumentInviteMutation(client, workspaceId, documentId));
  const revoke = useMutation(revokeDocumentInviteMutation(client, workspaceId, documentId));
  const [email, setEmail] = useState("");
  const [permission, setPermission] = useState<DocumentPermission>("view");
  // The invitation made in this opening of the dialog: its link exists only here.
  const [created, setCreated] = useState<DocumentInviteWithToken | null>(null);
  const open = openInvitations(invites.data ?? []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (create.isPending) return;
    const address = email.trim();
    try {
      const invite = await create.mutateAsync(address === "" ? { permission } : { email: address, permission });
      setEmail("");
      setCreated(invite);
      notify(invitationCreatedNotice(invite, tr), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível criar o convite.")));
    }
  };

  const copyCreated = async () => {
    if (created === null) return;
    const copied = await copyText(documentInvitationLink(created.token));
    notify(
      copied ? tr("Link do convite copiado.") : tr("Não foi possível copiar automaticamente. Selecione e copie manualmente."),
      copied ? "success" : "error",
    );
  };

  const revokeOne = async (inviteId: string) => {
    try {
      await revoke.mutateAsync(inviteId);
      setCreated((current) => (current?.id === inviteId ? null : current));
      notify(tr("Convite revogado."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível revogar o convite.")));
    }
  };

  const permissionLabel = (value: DocumentPermission) =>
    value === "edit" ? t("share.permissionEdit") : t("share.permissionView");

  return (
    <section aria-labelledby="share-invite-heading" className="grid grid-cols-1 gap-2">
      <h3 id="share-invite-heading" className="flex items-center gap-2 text-sm font-semibold">
        {tr("Convidar")}
        {open.length > 0 && <span className="font-normal text-muted-foreground">{open.length}</span>}
      </h3>
      <p className="text-xs text-muted-foreground">{tr("Abre este documento e as subpáginas.")}</p>
      <form className="flex flex-wrap gap-2" onSubmit={(event) => void submit(event)}>
        <Input
          type="email"
          className="min-w-48 flex-1"
          value={email}
          maxLength={EMAIL_MAX}
          placeholder={tr("nome@empresa.com (opcional)")}
          aria-label={tr("Email do convidado")}
          onChange={(event) => setEmail(event.target.value)}
        />
        <SelectField
          aria-label={tr("Permissão do convite")}
          value={permission}
          onValueChange={setPermission}
          options={[
            { value: "view", label: t("share.permissionView") },
            { value: "edit", label: t("share.permissionEdit") },
          ]}
        />
        <Button type="submit" variant="outline" disabled={create.isPending} aria-busy={create.isPending || undefined}>
          {create.isPending ? tr("Criando…") : tr("Convidar")}
        </Button>
      </form>
      {created !== null && (
        <div data-document-invitation-link="" className="grid grid-cols-1 gap-1.5 rounded-lg border bg-muted/40 p-3 text-sm">
          <span className="font-medium">{tr("Link do convite")}</span>
          <div className="flex items-center gap-2">
            <code className="min-w-0 flex-1 truncate rounded bg-background px-2 py-1 text-xs">
              {documentInvitationLink(created.token)}
            </code>
            <Button size="sm" variant="outline" aria-label={t("common.copyLink")} onClick={() => void copyCreated()}>
              <CopyIcon />
              {t("common.copy")}
            </Button>
          </div>
          <span className="text-xs text-muted-foreground">{createdInvitationNote(created, tr)}</span>
        </div>
      )}
      {invites.isError ? (
        <p role="alert" className="text-sm text-destructive">
          {`${tr("Não foi possível carregar os convites:")} ${apiErrorMessage(invites.error)}`}
        </p>
      ) : invites.isPending ? (
        <LoadingLine label={tr("Carregando convites…")} />
      ) : (
        open.length > 0 && (
          <ul className="grid gap-1">
            {open.map((invite) => (
              <li key={invite.id} data-document-invitation={invite.id} className="flex items-center gap-2 text-sm">
                <span className="min-w-0 flex-1 truncate">{invite.email ?? tr("Link sem email")}</span>
                <span className="text-xs text-muted-foreground">
                  {`${permissionLabel(invite.permission)} ${tr("· expira em")} ${formatDate(invite.expiresAt, { dateStyle: "short" })}`}
                </span>
                <Button
                  variant="ghost"
                  size="icon-xs"
                  aria-label={tr("Revogar convite de {{value1}}", { value1: invite.email ?? tr("link") })}
                  disabled={revoke.isPending}
                  onClick={() => void revokeOne(invite.id)}
                >
                  <XIcon />
                </Button>
              </li>
            ))}
          </ul>
        )
      )}
    </section>
  );
}
