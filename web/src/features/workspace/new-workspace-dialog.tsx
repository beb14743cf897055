import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useId, useState, type FormEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { WORKSPACE_NAME_LIMITS, type WorkspaceKind } from "@vindra/contract";
import { createWorkspaceMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Input } from "../../ui/input";
import { Label } from "../../ui/label";

export interface NewWorkspaceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** Creates a workspace and opens it; shared by the workspace list and the shell's switcher. */
export function NewWorkspaceDialog({ open, onOpenChange }: NewWorkspaceDialogProps) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const navigate = useNavigate();
  const client = useQueryClient();
  const create = useMutation(createWorkspaceMutation(client));
  const [name, setName] = useState("");
  const [kind, setKind] = useState<WorkspaceKind>("team");
  const nameId = useId();
  const trimmed = name.trim();

  const change = (next: boolean) => {
    if (!next) {
      setName("");
      setKind("team");
    }
    onOpenChange(next);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === "" || create.isPending) return;
    try {
      const workspace = await create.mutateAsync({ name: trimmed, kind });
      change(false);
      void navigate({ to: "/w/$workspaceId", params: { workspaceId: workspace.id } });
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível criar o espaço.")));
    }
  };

  const kinds: { value: WorkspaceKind; label: string; hint: string }[] = [
    { value: "team", label: tr("Equipe"), hint: tr("Compartilhe com outras pessoas.") },
    { value: "personal", label: tr("Pessoal"), hint: tr("Um espaço individual.") },
  ];

  return (
    <Dialog open={open} onOpenChange={change}>
      <DialogContent data-new-workspace-dialog="" className="sm:max-w-md">
        <form className="grid gap-4" onSubmit={(event) => void submit(event)}>
          <DialogHeader>
            <p className="text-xs font-semibold tracking-wide text-muted-foreground">{tr("NOVO WORKSPACE")}</p>
            <DialogTitle>{t("workspace.createTitle")}</DialogTitle>
            <DialogDescription>{tr("Um workspace organiza documentos e membros com papéis próprios.")}</DialogDescription>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor={nameId}>{tr("Nome")}</Label>
            <Input
              id={nameId}
              value={name}
              maxLength={WORKSPACE_NAME_LIMITS.max}
              placeholder={tr("Ex.: Produto, Clientes, Pessoal")}
              autoFocus
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <fieldset className="grid gap-2">
            <legend className="mb-2 text-sm font-medium">{tr("Tipo")}</legend>
            <div role="radiogroup" aria-label={tr("Tipo")} className="grid grid-cols-2 gap-2">
              {kinds.map((option) => (
                <button
                  key={option.value}
                  type="button"
                  role="radio"
                  aria-checked={kind === option.value}
                  onClick={() => setKind(option.value)}
                  className={cn(
                    "grid gap-1 rounded-md border p-3 text-left text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring/60",
                    kind === option.value ? "border-primary bg-primary/5" : "hover:bg-accent",
                  )}
                >
                  <span className="font-medium">{option.label}</span>
                  <span className="text-xs text-muted-foreground">{option.hint}</span>
                </button>
              ))}
            </div>
          </fieldset>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => change(false)}>
              {t("common.cancel")}
            </Button>
            <Button type="submit" disabled={trimmed === "" || create.isPending} aria-busy={create.isPending || undefined}>
              {create.isPending ? tr("Criando…") : t("workspace.createButton")}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

/** The shell's slot: mounted while asked for, so every opening starts empty. */
export function NewWorkspaceSlot({ onClose }: { onClose: () => void }) {
  return <NewWorkspaceDialog open onOpenChange={(open) => !open && onClose()} />;
}
