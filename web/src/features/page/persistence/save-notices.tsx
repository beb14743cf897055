import { useEffect, useId, useRef } from "react";
import { Button, dispatchWindowEvent, useTranslate } from "../outside";
import type { ConflictRecord } from "./page-persistence";
import type { SaveFailure } from "./failures";

const noticeClass = "mb-3 rounded-md border border-destructive/40 bg-destructive/5 px-3 py-2 text-sm";

/** Saving stopped because the page changed elsewhere; it takes focus so a keyboard user meets it. */
export function ConflictNotice({
  conflict,
  documentId,
  onReload,
  onExport,
}: {
  conflict: ConflictRecord;
  documentId: string;
  onReload: () => void;
  onExport: () => void;
}) {
  const tr = useTranslate();
  const titleId = useId();
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => box.current?.focus(), []);
  return (
    <div ref={box} tabIndex={-1} role="alert" aria-labelledby={titleId} data-save-conflict="" className={noticeClass}>
      <p id={titleId} className="font-medium">
        {tr("Esta página mudou em outro dispositivo ou sessão")}
      </p>
      <p className="mt-1">
        {tr("O salvamento automático foi pausado para não sobrescrever a versão mais recente do servidor.")}{" "}
        {conflict.backupWritten
          ? tr("Seu rascunho mais recente foi preservado neste navegador e pode ser restaurado em Histórico.")
          : tr("Não foi possível gravar o backup local; exporte o HTML antes de recarregar para não perder o conteúdo.")}
      </p>
      <div className="mt-2 flex flex-wrap gap-2">
        <Button
          size="sm"
          disabled={!conflict.backupWritten}
          title={conflict.backupWritten ? undefined : tr("Exporte o HTML antes de recarregar para não perder o rascunho.")}
          onClick={onReload}
        >
          {tr("Recarregar do servidor")}
        </Button>
        <Button size="sm" variant="outline" onClick={() => dispatchWindowEvent("vindra:open-page-history", { documentId })}>
          {tr("Abrir histórico")}
        </Button>
        <Button size="sm" variant="outline" onClick={onExport}>
          {tr("Exportar HTML")}
        </Button>
      </div>
    </div>
  );
}

/** A write failed for another reason; the draft stays in this browser. */
export function SaveErrorNotice({
  failure,
  onRetry,
  onDismiss,
}: {
  failure: SaveFailure;
  onRetry: () => void;
  onDismiss: () => void;
}) {
  const tr = useTranslate();
  return (
    <div role="alert" data-save-error={failure.kind} className={noticeClass}>
      <p className="font-medium">
        {failure.retryable ? tr("Não foi possível sincronizar com o servidor") : tr("A página excedeu o limite do servidor")}
      </p>
      <p className="mt-1">
        {tr(failure.message)} {tr("Seu rascunho continua neste navegador.")}
      </p>
      <div className="mt-2 flex flex-wrap gap-2">
        {failure.retryable && (
          <Button size="sm" onClick={onRetry}>
            {tr("Tentar novamente")}
          </Button>
        )}
        <Button size="sm" variant="outline" onClick={onDismiss}>
          {tr("Dispensar")}
        </Button>
      </div>
    </div>
  );
}
