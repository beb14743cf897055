import { useQuery } from "@tanstack/react-query";
import { Trash2Icon } from "lucide-react";
import { useState } from "react";
import { trashQuery } from "../../api/reads";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
import { PurgeTrashQuestions, usePurgeTrash } from "./purge-trash";

/** The owners' trash in the sidebar: how many documents it holds, and emptying it for good. */
export function TrashPopover({ workspaceId }: { workspaceId: string }) {
  const { t } = useLocale();
  const tr = useTranslate();
  const [open, setOpen] = useState(false);
  const trash = useQuery({ ...trashQuery(workspaceId), enabled: open });
  const purge = usePurgeTrash(workspaceId);
  const count = trash.data?.length ?? 0;

  const status = trash.isError
    ? null
    : trash.isPending
      ? tr("Carregando lixeira…")
      : count === 0
        ? tr("A lixeira está vazia.")
        : `${count === 1 ? tr("1 documento na lixeira.") : tr("{{value1}} documentos na lixeira.", { value1: String(count) })} ${tr("Restaure em Configurações.")}`;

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
            disabled={!trash.isSuccess || count === 0 || purge.purging}
            onClick={() => {
              setOpen(false);
              purge.ask("all", trash.data ?? []);
            }}
          >
            {tr("Esvaziar lixeira")}
          </Button>
        </PopoverContent>
      </Popover>
      <PurgeTrashQuestions purge={purge} />
    </>
  );
}
