import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useRef, useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { trashQuery } from "../../api/reads";
import { purgeTrashMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { forgetLastDocumentAmong, purgePageDrafts } from "./memory";
import { leftTrash, purgedNotice } from "./workspace-rules";

export type Purge = "all" | "expired";

/**
 * Deleting from a workspace's trash for good, the sidebar's popover and the settings tab alike: emptying it,
 * or purging what stayed there over 30 days. Each is asked first; the local drafts and the last-document
 * memory of the documents that left go with them, and the outcome is one notice.
 */
export function usePurgeTrash(workspaceId: string) {
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const emptyAll = useMutation(purgeTrashMutation(client, workspaceId, "all"));
  const purgeExpired = useMutation(purgeTrashMutation(client, workspaceId, "expired"));
  const [asking, setAsking] = useState<Purge | null>(null);
  // The documents listed when the question was asked; drafts are purged for these alone.
  const captured = useRef<string[]>([]);

  /*
   * Emptying removes every listed document. Purging removes only the expired ones, so the trash is read again
   * to learn which left, and only their drafts go: the others can still be restored. Unable to tell, no
   * draft goes.
   */
  const documentsGone = async (which: Purge, before: string[]): Promise<string[]> => {
    if (which === "all") return before;
    try {
      return leftTrash(before, await client.fetchQuery({ ...trashQuery(workspaceId), staleTime: 0 }));
    } catch {
      return [];
    }
  };

  const run = async (which: Purge) => {
    const before = captured.current;
    let deleted: number;
    try {
      deleted = (await (which === "all" ? emptyAll : purgeExpired).mutateAsync()).deleted;
    } catch (error) {
      setAsking(null);
      notify(
        apiErrorMessage(
          error,
          which === "all" ? tr("Não foi possível esvaziar a lixeira.") : tr("Não foi possível expurgar a lixeira vencida."),
        ),
      );
      return;
    }
    const gone = await documentsGone(which, before);
    purgePageDrafts(gone);
    forgetLastDocumentAmong(workspaceId, gone);
    setAsking(null);
    notify(purgedNotice(deleted, which, tr), "success");
  };

  return {
    asking,
    purging: emptyAll.isPending || purgeExpired.isPending,
    busy: (which: Purge) => (which === "all" ? emptyAll.isPending : purgeExpired.isPending),
    /** Asks about `which`, for the documents listed now. */
    ask: (which: Purge, listed: readonly { id: string }[]) => {
      captured.current = listed.map((document) => document.id);
      setAsking(which);
    },
    dismiss: () => setAsking(null),
    run,
    askedAbout: () => captured.current.length,
  };
}

export type PurgeTrash = ReturnType<typeof usePurgeTrash>;

/** The questions before a purge: emptying names how many documents go; purging the expired ones warns of assets. */
export function PurgeTrashQuestions({ purge }: { purge: PurgeTrash }) {
  const { t } = useLocale();
  const tr = useTranslate();
  const onOpenChange = (open: boolean) => {
    if (!open && !purge.purging) purge.dismiss();
  };
  const count = purge.askedAbout();
  return (
    <>
      <ConfirmDialog
        open={purge.asking === "all"}
        onOpenChange={onOpenChange}
        title={t("workspace.emptyTrash")}
        description={
          count === 1
            ? tr("Excluir permanentemente o documento na lixeira? O conteúdo será apagado e não poderá ser restaurado.")
            : tr(
                "Excluir permanentemente os {{value1}} documentos da lixeira? O conteúdo será apagado e não poderá ser restaurado.",
                {
                  value1: String(count),
                },
              )
        }
        confirmLabel={t("workspace.emptyTrash")}
        destructive
        busy={purge.busy("all")}
        closeOnConfirm={false}
        onConfirm={() => void purge.run("all")}
      />
      <ConfirmDialog
        open={purge.asking === "expired"}
        onOpenChange={onOpenChange}
        title={tr("Expurgar vencidos")}
        description={tr(
          "Excluir permanentemente os documentos há mais de 30 dias na lixeira? O conteúdo e os assets serão apagados e não poderão ser restaurados.",
        )}
        confirmLabel={tr("Expurgar vencidos")}
        destructive
        busy={purge.busy("expired")}
        closeOnConfirm={false}
        onConfirm={() => void purge.run("expired")}
      />
    </>
  );
}
