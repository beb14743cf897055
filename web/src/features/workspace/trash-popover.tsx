import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { Trash2Icon } from "lucide-react";
import { useRef, useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { trashQuery } from "../../api/reads";
import { purgeTrashMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
import { forgetLastDocumentAmong, purgePageDrafts } from "./memory";

/** The owners' trash in the sidebar: how many documents it holds, and emptying it for good. */
export function TrashPopover({ workspaceId }: { workspaceId: string }) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const [open, setOpen] = useState(false);
  const [asking, setAsking] = useState(false);
  const trash = useQuery({ ...trashQuery(workspaceId), enabled: open });
  const purge = useMutation(purgeTrashMutation(client, workspaceId, "all"));
  const captured = useRef<string[]>([]);
  const count = trash.data?.length ?? 0;

  const status = trash.isError
    ? null
    : trash.isPending
      ? tr("Carregando lixeira…")
      : count === 0
        ? tr("A lixeira está vazia.")
        : `${count === 1 ? tr("1 documento na lixeira.") : tr("{{value1}} documentos na lixeira.", { value1: String(count) })} ${tr("Restaure em Configurações.")}`;

  const empty = async () => {
    const ids = captured.current;
    try {
      const { deleted } = await purge.mutateAsync();
      purgePageDrafts(ids);
      forgetLastDocumentAmong(workspaceId, ids);
      setAsking(false);
      notify(
        deleted === 0
          ? tr("A lixeira já estava vazia.")
          : deleted === 1
            ? tr("1 documento foi excluído permanentemente.")
            : tr("{{value1}} documentos foram excluídos permanentemente.", { value1: String(deleted) }),
        "success",
      );
    } catch (error) {
      setAsking(false);
      notify(apiErrorMessage(error, tr("Não foi possível esvaziar a lixeira.")));
    }
  };

  return (
    <>
      <Popover open={open} onOpenChange={setOpen}>
        <PopoverTrigger asChild>
          <Button variant="ghost" size="sm" className="w-full justify-start gap-2">
            <Trash2Icon className="size-4" />
            {t("nav.trash")}
          </Button>
        </PopoverTrigger>
        <PopoverContent aria-label={t("nav.trash")} side="top" align="start" className="grid gap-3">
          <div className="flex items-center justify-between">
            <p className="text-sm font-semibold">{t("nav.trash")}</p>
            {trash.isSuccess && <span className="text-xs text-muted-foreground">{count}</span>}
          </div>
          {trash.isError ? (
            <div className="grid gap-2 text-sm">
              <p>{tr("Não foi possível carregar a lixeira.")}</p>
              <Button variant="outline" size="sm" onClick={() => void trash.refetch()}>
                {t("common.retry")}
              </Button>
            </div>
          ) : (
            <p className="text-sm text-muted-foreground">{status}</p>
          )}
          <Button
            variant="destructive"
            size="sm"
            disabled={!trash.isSuccess || count === 0 || purge.isPending}
            onClick={() => {
              captured.current = (trash.data ?? []).map((document) => document.id);
              setOpen(false);
              setAsking(true);
            }}
          >
            {tr("Esvaziar lixeira")}
          </Button>
        </PopoverContent>
      </Popover>
      <ConfirmDialog
        open={asking}
        onOpenChange={(next) => !purge.isPending && setAsking(next)}
        title={tr("Esvaziar lixeira")}
        description={
          captured.current.length === 1
            ? tr("Excluir permanentemente o documento na lixeira? O conteúdo será apagado e não poderá ser restaurado.")
            : tr("Excluir permanentemente os {{value1}} documentos da lixeira? O conteúdo será apagado e não poderá ser restaurado.", {
                value1: String(captured.current.length),
              })
        }
        confirmLabel={tr("Esvaziar lixeira")}
        destructive
        busy={purge.isPending}
        closeOnConfirm={false}
        onConfirm={() => void empty()}
      />
    </>
  );
}
