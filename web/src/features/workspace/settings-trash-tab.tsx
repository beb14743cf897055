import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentMetadata, WorkspaceSummary } from "@vindra/contract";
import { trashQuery } from "../../api/reads";
import { restoreDocumentMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { DocumentIcon } from "../documents";
import { Card, ErrorBlock } from "./parts";
import { PurgeTrashQuestions, usePurgeTrash, type Purge } from "./purge-trash";
import { isOwnWorkspace } from "./workspace-rules";

/** The trash of a workspace: restoring for editors, emptying and purging expired documents for owners. */
export function SettingsTrashTab({ workspace }: { workspace: WorkspaceSummary }) {
  const { t, formatDateTime } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const owner = isOwnWorkspace(workspace);
  const trash = useQuery(trashQuery(workspace.id));
  const restore = useMutation(restoreDocumentMutation(client, workspace.id));
  const purge = usePurgeTrash(workspace.id);
  const [restoring, setRestoring] = useState<string | null>(null);
  const listed = trash.data ?? [];
  const purging = purge.purging;
  const purgeDisabled = !trash.isSuccess || listed.length === 0 || purging || restoring !== null;
  const ask = (which: Purge) => purge.ask(which, listed);

  const restoreOne = async (document: DocumentMetadata) => {
    setRestoring(document.id);
    try {
      await restore.mutateAsync({ documentId: document.id, version: document.version });
      notify(tr("“{{value1}}” foi restaurado.", { value1: document.title || t("common.untitled") }), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível restaurar o documento.")));
    } finally {
      setRestoring(null);
    }
  };

  const kindLabel = (document: DocumentMetadata) => t(`doc.kind.${document.kind}`);
  const count = listed.length;

  return (
    <Card aria-labelledby="trash-heading">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="grid gap-1">
          <h2 id="trash-heading" className="font-semibold">
            {t("nav.trash")}
          </h2>
          <p className="text-sm text-muted-foreground">
            {tr("Documentos excluídos podem ser restaurados enquanto estiverem aqui.")}
          </p>
          <p className="text-sm text-muted-foreground">
            {owner
              ? tr("Esvaziar a lixeira apaga tudo permanentemente. Itens há mais de 30 dias podem ser expurgados separadamente.")
              : tr("Apenas proprietários podem esvaziar a lixeira ou expurgar itens vencidos.")}
          </p>
        </div>
        {trash.isSuccess && (
          <span data-trash-count="" className="text-sm text-muted-foreground">
            {tr("{{value1}} {{value2}} na lixeira", {
              value1: String(count),
              value2: count === 1 ? tr("documento") : tr("documentos"),
            })}
          </span>
        )}
      </div>
      {owner && (
        <div className="flex flex-wrap gap-2">
          <Tooltip>
            <TooltipTrigger asChild>
              <span tabIndex={purgeDisabled ? 0 : -1} className="inline-flex">
                <Button variant="outline" size="sm" disabled={purgeDisabled} onClick={() => ask("expired")}>
                  {tr("Expurgar vencidos")}
                </Button>
              </span>
            </TooltipTrigger>
            <TooltipContent>{tr("Excluir permanentemente apenas os itens há mais de 30 dias na lixeira")}</TooltipContent>
          </Tooltip>
          <Tooltip>
            <TooltipTrigger asChild>
              <span tabIndex={purgeDisabled ? 0 : -1} className="inline-flex">
                <Button variant="destructive" size="sm" disabled={purgeDisabled} onClick={() => ask("all")}>
                  {t("workspace.emptyTrash")}
                </Button>
              </span>
            </TooltipTrigger>
            <TooltipContent>{tr("Excluir permanentemente todos os documentos da lixeira")}</TooltipContent>
          </Tooltip>
        </div>
      )}
      {trash.isError ? (
        <ErrorBlock
          title={tr("Não foi possível carregar a lixeira")}
          detail={apiErrorMessage(trash.error)}
          onRetry={() => void trash.refetch()}
        />
      ) : trash.isPending ? (
        <LoadingLine label={tr("Carregando lixeira…")} />
      ) : count === 0 ? (
        <p className="text-sm text-muted-foreground">{tr("Nenhum documento na lixeira.")}</p>
      ) : (
        <ul aria-label={t("nav.trash")} className="grid gap-1">
          {listed.map((document) => {
            const title = document.title || t("common.untitled");
            return (
              <li key={document.id} data-trashed={document.id} className="flex items-center gap-3 rounded-md px-2 py-2">
                <DocumentIcon kind={document.kind} icon={document.icon} />
                <div className="grid min-w-0 flex-1">
                  <span className="truncate text-sm font-medium">{title}</span>
                  <span className="text-xs text-muted-foreground">
                    {`${kindLabel(document)} ${tr("· excluído em")} ${document.deletedAt === null ? "" : formatDateTime(document.deletedAt, { dateStyle: "medium", timeStyle: "short" })}`}
                  </span>
                </div>
                <Button
                  variant="outline"
                  size="sm"
                  aria-label={tr("Restaurar {{value1}}", { value1: title })}
                  disabled={restoring !== null || purging}
                  onClick={() => void restoreOne(document)}
                >
                  {restoring === document.id ? tr("Restaurando…") : t("common.restore")}
                </Button>
              </li>
            );
          })}
        </ul>
      )}
      <PurgeTrashQuestions purge={purge} />
    </Card>
  );
}
