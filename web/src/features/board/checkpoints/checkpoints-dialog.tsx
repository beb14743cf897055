import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import type { BoardCheckpoint } from "@vindra/contract/content";
import { useState } from "react";
import {
  apiErrorMessage,
  Button,
  checkpointsQuery,
  cn,
  ConfirmDialog,
  createCheckpointMutation,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  formatDateTime,
  restoreCheckpointMutation,
  Spinner,
  useLocale,
  useNotice,
  useTranslate,
} from "../outside";
import type { CheckpointsDialogProps } from "../screen/plugins";
import { WORKSPACE_BOARD_TYPES } from "../screen/registry";
import { boardRepository } from "../sync/repository";
import { CheckpointComparison } from "./comparison";

type Busy = "create" | "restore" | null;

/** A board's generations: freeze the current scene as a checkpoint, compare an older one with it, restore one. */
export default function BoardCheckpointsDialog(props: CheckpointsDialogProps) {
  const { workspaceId, documentId, readOnly, indicator, prepare, onClose } = props;
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const list = useQuery(checkpointsQuery(workspaceId, documentId));
  const create = useMutation(createCheckpointMutation(client, workspaceId, documentId));
  const restore = useMutation(restoreCheckpointMutation(client, workspaceId, documentId));
  const [comparing, setComparing] = useState<number | null>(null);
  const [confirming, setConfirming] = useState<number | null>(null);
  const [busy, setBusy] = useState<Busy>(null);
  const currentGeneration = list.data?.currentGeneration ?? null;
  const ready = indicator === "saved" && busy === null;

  const createCheckpoint = async () => {
    if (!ready || currentGeneration === null) return;
    setBusy("create");
    try {
      await prepare();
      const key = { workspaceId, documentId, generation: currentGeneration };
      await boardRepository(WORKSPACE_BOARD_TYPES)
        .compact(key)
        .catch(() => {
          throw new Error(tr("Não foi possível consolidar a cena do quadro."));
        });
      const { generation } = await create.mutateAsync();
      notify(tr("Checkpoint da geração {{value1}} criado.", { value1: generation }), "success");
      setComparing(null);
      void list.refetch();
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível criar o checkpoint.")));
    } finally {
      setBusy(null);
    }
  };

  const restoreCheckpoint = async (generation: number) => {
    setBusy("restore");
    try {
      await prepare();
      const restored = await restore.mutateAsync(generation);
      setConfirming(null);
      notify(
        tr("Geração {{value1}} restaurada como geração {{value2}}.", { value1: generation, value2: restored.generation }),
        "success",
      );
      onClose();
    } catch (error) {
      setConfirming(null);
      notify(apiErrorMessage(error, tr("Não foi possível restaurar o checkpoint.")));
    } finally {
      setBusy(null);
    }
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent
        data-checkpoints-dialog={documentId}
        showCloseButton={false}
        className="max-h-[calc(100vh-2rem)] grid-cols-1 overflow-y-auto sm:max-w-[860px]"
      >
        <DialogHeader>
          <p className="text-xs font-semibold tracking-wide text-muted-foreground">{tr("LINHA DO TEMPO")}</p>
          <DialogTitle>{tr("Checkpoints do quadro")}</DialogTitle>
          <DialogDescription>{props.title}</DialogDescription>
        </DialogHeader>
        <Button variant="ghost" size="sm" className="absolute top-3 right-3" onClick={onClose}>
          {tr("Fechar checkpoints")}
        </Button>
        {comparing !== null ? (
          <CheckpointComparison
            workspaceId={workspaceId}
            documentId={documentId}
            generation={comparing}
            currentGeneration={currentGeneration}
            onBack={() => setComparing(null)}
          />
        ) : (
          <>
            {!readOnly && (
              <section className="grid gap-2 rounded-lg border p-3" aria-label={tr("Congelar a cena atual")}>
                <h3 className="font-medium">{tr("Congelar a cena atual")}</h3>
                <p className="text-sm text-muted-foreground">
                  {tr("Cria uma nova geração copiando a cena. Geração atual:")} {currentGeneration ?? "—"}.
                </p>
                {indicator === "error" ? (
                  <p className="text-sm text-destructive">{tr("Resolva a falha de salvamento antes de continuar.")}</p>
                ) : indicator !== "saved" ? (
                  <p className="text-sm text-muted-foreground">{tr("Aguarde o salvamento do quadro antes de continuar.")}</p>
                ) : null}
                <div>
                  <Button size="sm" disabled={!ready || currentGeneration === null} onClick={() => void createCheckpoint()}>
                    {busy === "create" ? (
                      <>
                        <Spinner aria-hidden="true" />
                        {tr("Criando…")}
                      </>
                    ) : (
                      tr("Criar checkpoint")
                    )}
                  </Button>
                </div>
              </section>
            )}
            {list.isPending ? (
              <p className="text-muted-foreground">{tr("Carregando checkpoints…")}</p>
            ) : list.isError ? (
              <div role="alert" className="grid gap-2">
                <p className="font-medium">{tr("Não foi possível carregar os checkpoints")}</p>
                <p className="text-sm text-muted-foreground">{apiErrorMessage(list.error)}</p>
                <div>
                  <Button size="sm" variant="outline" onClick={() => void list.refetch()}>
                    {tr("Tentar novamente")}
                  </Button>
                </div>
              </div>
            ) : list.data.checkpoints.length === 0 ? (
              <p className="text-muted-foreground">
                {tr("Ainda não há checkpoints. Salve o quadro e crie o primeiro checkpoint.")}
              </p>
            ) : (
              <ul className="grid gap-1" aria-label={tr("Checkpoints do quadro")}>
                {list.data.checkpoints.map((checkpoint) => (
                  <CheckpointRow
                    key={checkpoint.generation}
                    checkpoint={checkpoint}
                    current={checkpoint.generation === list.data.currentGeneration}
                    canRestore={!readOnly}
                    restoreEnabled={ready}
                    onRestore={() => setConfirming(checkpoint.generation)}
                    onCompare={() => setComparing(checkpoint.generation)}
                  />
                ))}
              </ul>
            )}
          </>
        )}
        <ConfirmDialog
          open={confirming !== null}
          onOpenChange={(open) => {
            if (!open && busy !== "restore") setConfirming(null);
          }}
          title={tr("Restaurar este checkpoint?")}
          description={tr("A cena da geração {{value1}} será copiada para uma nova geração. A geração atual é preservada.", {
            value1: confirming ?? "",
          })}
          confirmLabel={tr("Restaurar checkpoint")}
          busy={busy === "restore"}
          closeOnConfirm={false}
          onConfirm={() => {
            if (confirming !== null) void restoreCheckpoint(confirming);
          }}
        />
      </DialogContent>
    </Dialog>
  );
}

interface CheckpointRowProps {
  checkpoint: BoardCheckpoint;
  current: boolean;
  canRestore: boolean;
  restoreEnabled: boolean;
  onRestore: () => void;
  onCompare: () => void;
}

function CheckpointRow({ checkpoint, current, canRestore, restoreEnabled, onRestore, onCompare }: CheckpointRowProps) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const time = formatDateTime(locale, checkpoint.createdAt, { dateStyle: "medium", timeStyle: "short" }) || checkpoint.createdAt;
  const size = Math.max(1, Math.round(checkpoint.byteSize / 1024));
  return (
    <li
      data-checkpoint-generation={checkpoint.generation}
      className={cn("flex flex-wrap items-center gap-2 rounded-md px-2 py-1.5", current && "bg-muted")}
    >
      <div className="grid min-w-0 flex-1 gap-0.5">
        <span className="font-medium">
          {tr("Geração")} {checkpoint.generation}
          {current && <span className="ml-2 rounded bg-primary/15 px-1 text-xs text-primary">{tr("atual")}</span>}
        </span>
        <span className="text-xs text-muted-foreground">
          {time} · {checkpoint.createdByName} · {size} KB
        </span>
      </div>
      {!current && (
        <div className="flex gap-2">
          {canRestore && (
            <Button size="sm" variant="outline" disabled={!restoreEnabled} onClick={onRestore}>
              {tr("Restaurar")}
            </Button>
          )}
          <Button size="sm" variant="ghost" onClick={onCompare}>
            {tr("Comparar com atual")}
          </Button>
        </div>
      )}
    </li>
  );
}
