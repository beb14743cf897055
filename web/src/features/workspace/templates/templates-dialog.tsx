import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { Loader2Icon, XIcon } from "lucide-react";
import { useState } from "react";
import { apiErrorMessage } from "../../../api/client/messages";
import { putPageContent } from "../../../api/page-content";
import { createDocumentMutation, deleteDocumentMutation } from "../../../api/writes";
import { useNotice } from "../../../frame/notices/notice-provider";
import { useTranslate } from "../../../i18n/locale-context";
import { Button } from "../../../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../../../ui/dialog";
import { sectionVisibility } from "@vindra/contract/hierarchy";
import { Eyebrow } from "../parts";
import type { TemplatesDialogProps } from "../slots";
import { createFromTemplate } from "./create-from-template";
import { PAGE_TEMPLATES, templateBody, type PageTemplate, type TemplateId } from "./page-templates";

/** The five starting structures; a pick creates the page in the dialog's section and opens it. */
export function TemplatesDialog({ workspaceId, section, onClose }: TemplatesDialogProps) {
  const tr = useTranslate();
  const client = useQueryClient();
  const navigate = useNavigate();
  const { notify } = useNotice();
  const createDocument = useMutation(createDocumentMutation(client, workspaceId));
  const deleteDocument = useMutation(deleteDocumentMutation(client, workspaceId));
  const [creating, setCreating] = useState<TemplateId | null>(null);

  const pick = async (template: PageTemplate) => {
    if (creating !== null) return;
    setCreating(template.id);
    try {
      await createFromTemplate(template, templateBody(template, tr), {
        createPage: (title) =>
          createDocument.mutateAsync({ kind: "page", title: tr(title), parentId: null, visibility: sectionVisibility(section) }),
        saveFirstContent: (documentId, payload) => putPageContent(workspaceId, documentId, { baseRevision: 0, payload }),
        trash: (documentId, version) => deleteDocument.mutateAsync({ documentId, version }),
        open: (documentId) => void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId } }),
        failed: (error) => notify(apiErrorMessage(error, tr("Não foi possível criar a página a partir do modelo."))),
      });
    } finally {
      setCreating(null);
      onClose();
    }
  };

  return (
    <Dialog open onOpenChange={(open) => !open && creating === null && onClose()}>
      <DialogContent data-templates-dialog={section} showCloseButton={false} className="sm:max-w-2xl">
        <DialogHeader>
          <Eyebrow>{tr("COMECE MAIS RÁPIDO")}</Eyebrow>
          <DialogTitle>{tr("Modelos de página")}</DialogTitle>
          <DialogDescription>{tr("Escolha uma estrutura e continue editando normalmente.")}</DialogDescription>
        </DialogHeader>
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={tr("Fechar modelos")}
          className="absolute top-3 right-3"
          onClick={onClose}
          disabled={creating !== null}
        >
          <XIcon />
        </Button>
        <ul className="grid gap-2 sm:grid-cols-2">
          {PAGE_TEMPLATES.map((template) => (
            <li key={template.id}>
              <button
                type="button"
                data-template={template.id}
                disabled={creating !== null}
                aria-busy={creating === template.id || undefined}
                onClick={() => void pick(template)}
                className="flex h-full w-full items-start gap-3 rounded-lg border p-3 text-left transition-colors hover:bg-accent disabled:opacity-60"
              >
                <span aria-hidden className="text-2xl leading-none">
                  {template.emoji}
                </span>
                <span className="grid min-w-0 flex-1 gap-1">
                  <span className="font-medium">{tr(template.title)}</span>
                  <span className="text-xs text-muted-foreground">{tr(template.description)}</span>
                </span>
                {creating === template.id && <Loader2Icon aria-hidden className="size-4 shrink-0 animate-spin" />}
              </button>
            </li>
          ))}
        </ul>
      </DialogContent>
    </Dialog>
  );
}
