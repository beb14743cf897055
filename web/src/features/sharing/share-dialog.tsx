import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentAccess, DocumentMetadata } from "@vindra/contract";
import { freshDocumentAccessQuery, updateDocumentAccessMutation } from "../../api/sharing";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { DocumentIcon } from "../documents";
import { ErrorBlock, Eyebrow } from "../workspace";
import { AccessHistory } from "./access-history";
import { DocumentInvitations } from "./document-invitations";
import { PeopleWithAccess } from "./people-with-access";
import { PublicationSection } from "./publication-section";
import { formFromAccess, savedGrants, type ShareForm } from "./share-rules";

export interface ShareDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  workspaceId: string;
  document: Pick<DocumentMetadata, "id" | "kind" | "title">;
}

/** Who may open one document, its invitations, its history and its publication. */
export function ShareDialog({ open, onOpenChange, workspaceId, document }: ShareDialogProps) {
  const { t } = useLocale();
  const tr = useTranslate();
  const access = useQuery({ ...freshDocumentAccessQuery(workspaceId, document.id), enabled: open });
  // A failed save rebuilds the form from the access read again, dropping the unsaved choices.
  const [rebuilds, setRebuilds] = useState(0);
  // What was cached from an earlier opening is not shown: every opening waits for its own read.
  const loaded = access.isFetchedAfterMount && access.data !== undefined;

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-share-dialog={document.id} className="max-h-[calc(100vh-2rem)] grid-cols-1 overflow-y-auto sm:max-w-xl">
        <DialogHeader>
          <Eyebrow>{tr("ACESSO AO DOCUMENTO")}</Eyebrow>
          <DialogTitle>{t("share.title")}</DialogTitle>
          <DialogDescription className="flex items-center gap-2">
            <DocumentIcon kind={document.kind} icon={null} />
            <span className="truncate">{document.title || t("common.untitled")}</span>
          </DialogDescription>
        </DialogHeader>
        {access.isError ? (
          <ErrorBlock
            title={tr("Não foi possível carregar o acesso")}
            detail={apiErrorMessage(access.error)}
            onRetry={() => void access.refetch()}
          />
        ) : !loaded ? (
          <LoadingLine label={tr("Carregando acessos…")} />
        ) : !access.data.canManage ? (
          <p className="text-sm text-muted-foreground">{tr("Você não gerencia o acesso deste documento.")}</p>
        ) : (
          <ManagementForm
            key={`${access.data.aclVersion}:${rebuilds}`}
            workspaceId={workspaceId}
            document={document}
            access={access.data}
            onSaved={() => onOpenChange(false)}
            onFailed={() => setRebuilds((count) => count + 1)}
            onCancel={() => onOpenChange(false)}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

interface ManagementFormProps {
  workspaceId: string;
  document: Pick<DocumentMetadata, "id" | "kind">;
  access: DocumentAccess;
  onSaved: () => void;
  onFailed: () => void;
  onCancel: () => void;
}

/** Built afresh from one loaded access; its choices live until they are saved or the dialog goes. */
function ManagementForm({ workspaceId, document, access, onSaved, onFailed, onCancel }: ManagementFormProps) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const [form, setForm] = useState<ShareForm>(() => formFromAccess(access));
  const save = useMutation(updateDocumentAccessMutation(client, workspaceId, document.id));

  const submit = async () => {
    try {
      await save.mutateAsync({ visibility: form.visibility, grants: savedGrants(form), aclVersion: access.aclVersion });
      notify(tr("Acesso do documento atualizado."), "success");
      onSaved();
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível atualizar o acesso do documento.")));
      // The failed save's cache effect reads the access again; the form waits for that read.
      await client.refetchQueries({ queryKey: freshDocumentAccessQuery(workspaceId, document.id).queryKey, exact: true });
      onFailed();
    }
  };

  const visibilities = [
    { value: "workspace" as const, label: t("share.visibilityWorkspace"), hint: tr("Todos os participantes podem abrir.") },
    { value: "restricted" as const, label: tr("Privado"), hint: tr("Só você e as pessoas convidadas.") },
  ];

  return (
    <div data-share-form={access.aclVersion} className="grid grid-cols-1 gap-5">
      {document.kind !== "collection" && <PublicationSection workspaceId={workspaceId} document={document} />}
      <fieldset className="grid gap-2">
        <legend className="mb-2 text-sm font-semibold">{tr("Quem pode abrir")}</legend>
        <div role="radiogroup" aria-label={tr("Quem pode abrir")} className="grid grid-cols-2 gap-2">
          {visibilities.map((option) => (
            <button
              key={option.value}
              type="button"
              role="radio"
              aria-checked={form.visibility === option.value}
              onClick={() => setForm((current) => ({ ...current, visibility: option.value }))}
              className={cn(
                "grid gap-1 rounded-md border p-3 text-left text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring/60",
                form.visibility === option.value ? "border-primary bg-primary/5" : "hover:bg-accent",
              )}
            >
              <span className="font-medium">{option.label}</span>
              <span className="text-xs text-muted-foreground">{option.hint}</span>
            </button>
          ))}
        </div>
        {access.inheritedPermission !== null && (
          <p className="text-xs text-muted-foreground">{tr("Esta página também herda acesso da página superior.")}</p>
        )}
      </fieldset>
      <PeopleWithAccess workspaceId={workspaceId} opened={access.grants} form={form} onChange={setForm} />
      <DocumentInvitations workspaceId={workspaceId} documentId={document.id} />
      <AccessHistory workspaceId={workspaceId} documentId={document.id} />
      <DialogFooter>
        <Button variant="outline" onClick={onCancel}>
          {t("common.cancel")}
        </Button>
        <Button disabled={save.isPending} aria-busy={save.isPending || undefined} onClick={() => void submit()}>
          {save.isPending ? t("common.saving") : tr("Salvar acesso")}
        </Button>
      </DialogFooter>
    </div>
  );
}

/** The shell's slot: open while its host keeps it, closing through the host. */
export function ShareDialogSlot({
  workspaceId,
  document,
  onClose,
}: {
  workspaceId: string;
  document: DocumentMetadata;
  onClose: () => void;
}) {
  return <ShareDialog open workspaceId={workspaceId} document={document} onOpenChange={(open) => !open && onClose()} />;
}
