import { useIsMutating, useMutation, useQueryClient } from "@tanstack/react-query";
import { XIcon } from "lucide-react";
import { useState } from "react";
import type { DocumentMetadata } from "@vindra/contract";
import { findDocument } from "@vindra/contract/hierarchy";
import { apiErrorMessage } from "../../api/client/messages";
import { queryKeys } from "../../api/query-keys";
import { updateDocumentMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { appearanceUpdate, ICON_PALETTE, initialChoice, pickIcon, type AppearanceChoice, type PageWidth } from "./appearance";
import { Eyebrow } from "./parts";
import type { AppearanceDialogProps } from "./slots";

/** The icon of a document and, for pages, how wide the page runs. */
export function AppearanceDialog({ workspaceId, document, onClose }: AppearanceDialogProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { notify } = useNotice();
  const client = useQueryClient();
  const update = useMutation(updateDocumentMutation(client, workspaceId));
  const [choice, setChoice] = useState<AppearanceChoice>(() => initialChoice(document));
  const page = document.kind === "page";
  // Another update of this document in flight (the title saved as the dialog opened) holds the save back: it
  // changes the version the save must carry.
  const otherUpdate =
    useIsMutating({
      predicate: (mutation) => (mutation.state.variables as { documentId?: unknown } | undefined)?.documentId === document.id,
    }) > 0;
  const saving = update.isPending;

  const save = async () => {
    const current = findDocument(
      client.getQueryData<readonly DocumentMetadata[]>(queryKeys.documents(workspaceId)) ?? [],
      document.id,
    );
    try {
      await update.mutateAsync(appearanceUpdate(document, choice, (current ?? document).version));
      notify(tr("Aparência do documento atualizada."), "success");
      onClose();
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível salvar a aparência do documento.")));
    }
  };

  const widths: { value: PageWidth; title: string; text: string; label: string }[] = [
    {
      value: "standard",
      title: tr("Centralizada"),
      text: tr("Coluna confortável para leitura."),
      label: tr("Largura centralizada"),
    },
    { value: "full", title: t("editor.widthFull"), text: tr("Ocupa toda a área disponível."), label: t("editor.widthFull") },
  ];

  return (
    <Dialog open onOpenChange={(open) => !open && !saving && onClose()}>
      <DialogContent
        data-appearance-dialog={document.id}
        showCloseButton={false}
        className="max-w-[min(560px,calc(100%-2rem))] sm:max-w-[560px]"
      >
        <DialogHeader>
          <Eyebrow>{tr("IDENTIDADE DO DOCUMENTO")}</Eyebrow>
          <DialogTitle>{t("editor.appearance")}</DialogTitle>
          <DialogDescription>
            {page ? tr("Escolha o ícone e como a página ocupa a tela.") : tr("Escolha o ícone do documento.")}
          </DialogDescription>
        </DialogHeader>
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={tr("Fechar aparência")}
          className="absolute top-3 right-3"
          onClick={onClose}
          disabled={saving}
        >
          <XIcon />
        </Button>
        <div data-appearance-preview="" className="flex items-center gap-3 rounded-lg border bg-muted/40 p-3">
          <span aria-hidden className="text-3xl leading-none">
            {choice.icon || "📄"}
          </span>
          <span className="truncate text-base font-semibold">{document.title || t("common.untitled")}</span>
        </div>
        <section className="grid gap-2">
          <div className="flex items-center justify-between">
            <h3 className="font-medium">{tr("Ícone")}</h3>
            {choice.icon !== "" && (
              <Button variant="ghost" size="sm" onClick={() => setChoice({ ...choice, icon: "" })}>
                {tr("Remover ícone")}
              </Button>
            )}
          </div>
          <div role="listbox" aria-label={tr("Ícone do documento")} className="grid grid-cols-10 gap-1">
            {ICON_PALETTE.map((emoji) => (
              <button
                key={emoji}
                type="button"
                role="option"
                aria-selected={choice.icon === emoji}
                aria-label={emoji}
                onClick={() => setChoice({ ...choice, icon: pickIcon(choice.icon, emoji) })}
                className={cn(
                  "flex aspect-square items-center justify-center rounded-md text-xl hover:bg-accent",
                  choice.icon === emoji && "bg-primary/15 ring-2 ring-primary",
                )}
              >
                {emoji}
              </button>
            ))}
          </div>
        </section>
        {page && (
          <section className="grid gap-2">
            <h3 className="font-medium">{tr("Largura da página")}</h3>
            <div role="radiogroup" aria-label={tr("Largura da página")} className="grid grid-cols-2 gap-2">
              {widths.map((width) => (
                <button
                  key={width.value}
                  type="button"
                  role="radio"
                  aria-checked={choice.width === width.value}
                  aria-label={width.label}
                  data-width-choice={width.value}
                  onClick={() => setChoice({ ...choice, width: width.value })}
                  className={cn(
                    "grid gap-1 rounded-lg border p-3 text-left hover:bg-accent",
                    choice.width === width.value && "border-primary ring-2 ring-primary/40",
                  )}
                >
                  <span className="font-medium">{width.title}</span>
                  <span className="text-xs text-muted-foreground">{width.text}</span>
                </button>
              ))}
            </div>
          </section>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose} disabled={saving}>
            {t("common.cancel")}
          </Button>
          <Button onClick={() => void save()} disabled={saving || otherUpdate}>
            {tr("Salvar aparência")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
