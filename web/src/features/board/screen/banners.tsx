// The libraries banner, the banner of a board past its limits and the save and sync banner above the canvas.
import { BOARD_SCENE_LIMITS } from "@vindra/contract";
import { useState } from "react";
import { formatNumber, useLocale, useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { ConfirmDialog } from "../../../ui/confirm-dialog";

export function LibrariesBanner({ message, onClose }: { message: string; onClose: () => void }) {
  const tr = useTranslate();
  return (
    <div
      role="status"
      className="vd-board-banner flex items-start gap-3 rounded-md border bg-background/95 px-3 py-2 text-sm shadow"
    >
      <div className="min-w-0 flex-1">
        <strong className="block">{tr("Bibliotecas")}</strong>
        <span>{message}</span>
      </div>
      <Button size="xs" variant="ghost" onClick={onClose}>
        {tr("Fechar")}
      </Button>
    </div>
  );
}

/** The board holds elements or connectors past its limits: the canvas shows only those within them. */
export function BeyondLimitsBanner({ onClose }: { onClose: () => void }) {
  const tr = useTranslate();
  const { locale } = useLocale();
  return (
    <div
      role="status"
      data-board-beyond-limits=""
      className="vd-board-banner flex items-start gap-3 rounded-md border bg-background/95 px-3 py-2 text-sm shadow"
    >
      <div className="min-w-0 flex-1">
        <strong className="block">{tr("Quadro acima do limite")}</strong>
        <span>
          {tr(
            "Este quadro guarda mais do que um quadro pode mostrar (até {{value1}} elementos e {{value2}} conectores): o que passa disso não aparece aqui, mas continua salvo e nada é apagado.",
            {
              value1: formatNumber(locale, BOARD_SCENE_LIMITS.elements),
              value2: formatNumber(locale, BOARD_SCENE_LIMITS.edges),
            },
          )}
        </span>
      </div>
      <Button size="xs" variant="ghost" onClick={onClose}>
        {tr("Fechar")}
      </Button>
    </div>
  );
}

export interface SyncBannerProps {
  title: string;
  text: string;
  /** Offered when a draft awaits the user's choice on an editable route. */
  restoreDraft: (() => void) | null;
  retry: () => void;
  discardDraft: (() => void) | null;
  note: string | null;
}

export function SyncBanner({ title, text, restoreDraft, retry, discardDraft, note }: SyncBannerProps) {
  const tr = useTranslate();
  const [asking, setAsking] = useState<"restore" | "discard" | null>(null);
  return (
    <div
      role="alert"
      className="vd-board-banner flex flex-col gap-2 rounded-md border border-destructive/40 bg-background/95 px-3 py-2 text-sm shadow"
    >
      <div>
        <strong className="block">{tr(title)}</strong>
        <span>{tr(text)}</span>
      </div>
      <div className="flex flex-wrap gap-2">
        {restoreDraft ? (
          <Button size="xs" onClick={() => setAsking("restore")}>
            {tr("Restaurar rascunho")}
          </Button>
        ) : (
          <Button size="xs" onClick={retry}>
            {tr("Tentar novamente")}
          </Button>
        )}
        {discardDraft && (
          <Button size="xs" variant="outline" onClick={() => setAsking("discard")}>
            {tr("Descartar rascunho local")}
          </Button>
        )}
      </div>
      {note && <p className="text-xs text-muted-foreground">{note}</p>}
      <ConfirmDialog
        open={asking === "restore"}
        onOpenChange={(open) => !open && setAsking(null)}
        title={tr("Restaurar rascunho local?")}
        description={tr("O rascunho substituirá a cena salva e pode desfazer alterações feitas em outra sessão.")}
        confirmLabel={tr("Restaurar rascunho")}
        onConfirm={() => restoreDraft?.()}
      />
      <ConfirmDialog
        open={asking === "discard"}
        onOpenChange={(open) => !open && setAsking(null)}
        title={tr("Descartar rascunho local?")}
        description={tr("As alterações que existem apenas neste rascunho serão perdidas.")}
        confirmLabel={tr("Descartar rascunho")}
        destructive
        onConfirm={() => discardDraft?.()}
      />
    </div>
  );
}
