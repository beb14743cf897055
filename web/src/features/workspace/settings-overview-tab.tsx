import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useId, useState, type FormEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { type DocumentMetadata, WORKSPACE_NAME_LIMITS, type WorkspaceSummary } from "@vindra/contract";
import { deleteWorkspaceRequest, forgetDeletedWorkspace } from "../../api/members";
import { queryKeys } from "../../api/query-keys";
import { documentsQuery, membersQuery } from "../../api/reads";
import { updateWorkspaceMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { Input } from "../../ui/input";
import { Label } from "../../ui/label";
import { purgePageDrafts, removeLastDocument } from "./memory";
import { Card, ErrorBlock, RoleBadge } from "./parts";
import { countByKind, isOwnWorkspace } from "./workspace-rules";

/** The workspace's facts, its name for the owner, and the owner's way to delete it for good. */
export function SettingsOverviewTab({ workspace }: { workspace: WorkspaceSummary }) {
  const { t, formatNumber } = useLocale();
  const tr = useTranslate();
  const owner = isOwnWorkspace(workspace);
  const members = useQuery(membersQuery(workspace.id));
  const documents = useQuery(documentsQuery(workspace.id));
  const counts = documents.isSuccess ? countByKind(documents.data) : null;
  const failed = members.isError ? members.error : documents.isError ? documents.error : null;
  const fact = (value: number | undefined) => (value === undefined ? "—" : formatNumber(value));

  const facts = [
    { label: tr("Tipo"), value: workspace.kind === "personal" ? tr("Pessoal") : tr("Equipe") },
    { label: tr("Seu papel"), value: t(`workspace.role.${workspace.role}`) },
    { label: tr("Membros"), value: fact(members.isSuccess ? members.data.length : undefined) },
    { label: tr("Páginas"), value: fact(counts?.page) },
    { label: tr("Quadros"), value: fact(counts?.board) },
  ];

  return (
    <div className="grid gap-6">
      <Card aria-labelledby="workspace-info-heading">
        <div className="flex items-start justify-between gap-3">
          <div className="grid gap-1">
            <h2 id="workspace-info-heading" className="font-semibold">
              {tr("Informações do espaço")}
            </h2>
            <p className="text-sm text-muted-foreground">{tr("Resumo do espaço e do seu acesso.")}</p>
          </div>
          <RoleBadge role={workspace.role} guest={false} ownerLook={owner} />
        </div>
        {owner && <RenameForm key={workspace.name} workspace={workspace} />}
        <dl className="grid grid-cols-2 gap-3 sm:grid-cols-5">
          {facts.map((item) => (
            <div key={item.label} className="grid gap-0.5">
              <dt className="text-xs text-muted-foreground">{item.label}</dt>
              <dd className="font-medium">{item.value}</dd>
            </div>
          ))}
        </dl>
        {failed !== null && (
          <ErrorBlock
            title={tr("Não foi possível carregar as contagens")}
            detail={apiErrorMessage(failed)}
            onRetry={() => {
              void members.refetch();
              void documents.refetch();
            }}
          />
        )}
      </Card>
      {owner && <DangerZone workspace={workspace} />}
    </div>
  );
}

function RenameForm({ workspace }: { workspace: WorkspaceSummary }) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const rename = useMutation(updateWorkspaceMutation(client, workspace.id));
  const [name, setName] = useState(workspace.name);
  const fieldId = useId();
  const trimmed = name.trim();
  const enabled = trimmed !== "" && trimmed !== workspace.name && !rename.isPending;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!enabled) return;
    try {
      await rename.mutateAsync({ name: trimmed });
      notify(tr("Nome do espaço atualizado."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível renomear o espaço.")));
    }
  };

  return (
    <form className="grid gap-2" onSubmit={(event) => void submit(event)}>
      <Label htmlFor={fieldId}>{t("workspace.nameLabel")}</Label>
      <div className="flex gap-2">
        <Input
          id={fieldId}
          value={name}
          maxLength={WORKSPACE_NAME_LIMITS.max}
          onChange={(event) => setName(event.target.value)}
        />
        <Button type="submit" disabled={!enabled} aria-busy={rename.isPending || undefined}>
          {rename.isPending ? t("common.saving") : tr("Salvar nome")}
        </Button>
      </div>
      <p className="text-xs text-muted-foreground">{tr("O nome aparece na lista de espaços e no seletor da sidebar.")}</p>
    </form>
  );
}

function DangerZone({ workspace }: { workspace: WorkspaceSummary }) {
  const tr = useTranslate();
  const { notify } = useNotice();
  const navigate = useNavigate();
  const client = useQueryClient();
  const [asking, setAsking] = useState(false);
  const remove = useMutation({ mutationFn: () => deleteWorkspaceRequest(workspace.id) });

  const confirm = async () => {
    // The documents known here, live and trashed, lose their local drafts with the workspace.
    const listed = [
      ...(client.getQueryData<DocumentMetadata[]>(queryKeys.documents(workspace.id)) ?? []),
      ...(client.getQueryData<DocumentMetadata[]>(queryKeys.trash(workspace.id)) ?? []),
    ].map((document) => document.id);
    try {
      await remove.mutateAsync();
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível excluir o espaço.")));
      return;
    }
    setAsking(false);
    removeLastDocument(workspace.id);
    purgePageDrafts(listed);
    notify(tr("“{{value1}}” foi excluído permanentemente.", { value1: workspace.name }), "success");
    // Leave before the cache forgets the workspace, so its screens do not ask for it again.
    await navigate({ to: "/" });
    await forgetDeletedWorkspace(client, workspace.id);
  };

  return (
    <Card aria-labelledby="workspace-danger-heading" className="border-destructive/40">
      <div className="grid gap-1">
        <h2 id="workspace-danger-heading" className="font-semibold">
          {tr("Excluir espaço")}
        </h2>
        <p className="text-sm text-muted-foreground">
          {tr("Uma ação permanente para encerrar este espaço e todo o seu conteúdo.")}
        </p>
      </div>
      <div className="grid gap-1 rounded-lg border border-destructive/30 bg-destructive/5 p-4">
        <p className="font-medium">{tr("Excluir “{{value1}}”", { value1: workspace.name })}</p>
        <p className="text-sm text-muted-foreground">
          {tr(
            "Páginas, quadros, conteúdo, pessoas e permissões serão removidos definitivamente. Esta ação não pode ser desfeita.",
          )}
        </p>
        <div className="pt-2">
          <Button variant="destructive" onClick={() => setAsking(true)}>
            {tr("Excluir espaço")}
          </Button>
        </div>
      </div>
      <ConfirmDialog
        open={asking}
        onOpenChange={(open) => !remove.isPending && setAsking(open)}
        title={tr("Excluir espaço permanentemente")}
        description={tr(
          "Esta ação apaga “{{value1}}”, todas as páginas, quadros, conteúdo e pessoas. Não é possível restaurar depois.",
          {
            value1: workspace.name,
          },
        )}
        confirmLabel={tr("Excluir espaço")}
        destructive
        busy={remove.isPending}
        closeOnConfirm={false}
        confirmation={{ label: tr("Digite “{{value1}}” para confirmar", { value1: workspace.name }), value: workspace.name }}
        onConfirm={() => void confirm()}
      />
    </Card>
  );
}
