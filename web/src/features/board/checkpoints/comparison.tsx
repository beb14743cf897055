import { useQuery } from "@tanstack/react-query";
import { parseScene, type BoardScene } from "@vindra/board";
import { useMemo } from "react";
import { Button, checkpointContentQuery, queryKeys, useTranslate } from "../outside";
import { WORKSPACE_BOARD_TYPES } from "../screen/registry";
import { boardRepository } from "../sync/repository";
import { rebuildCheckpointScene } from "./rebuild";
import { CHANGE_LABELS, countWord, diffScenes, SCENE_CHANGES, summarise, typeLabel } from "./scene-diff";
import { VisualPreview } from "./preview";

export interface CheckpointComparisonProps {
  workspaceId: string;
  documentId: string;
  generation: number;
  currentGeneration: number | null;
  onBack: () => void;
}

type Rebuilt = { scene: BoardScene } | { error: string };

/** One older generation against the current one: both scenes read, then their difference. */
export function CheckpointComparison({
  workspaceId,
  documentId,
  generation,
  currentGeneration,
  onBack,
}: CheckpointComparisonProps) {
  const tr = useTranslate();
  const content = useQuery(checkpointContentQuery(workspaceId, documentId, generation));
  // Read anew each time a comparison starts: the current generation moves on while the dialog is open.
  const current = useQuery({
    queryKey: [...queryKeys.checkpoints(workspaceId, documentId), "current", currentGeneration],
    queryFn: async () => {
      if (currentGeneration === null) throw new Error(tr("A geração atual do quadro não está disponível."));
      const key = { workspaceId, documentId, generation: currentGeneration };
      const loaded = await boardRepository(WORKSPACE_BOARD_TYPES).load(key);
      return parseScene(loaded.scene, { registry: WORKSPACE_BOARD_TYPES });
    },
    gcTime: 0,
    retry: false,
  });
  const older = useMemo((): Rebuilt | null => {
    if (!content.data) return null;
    try {
      return { scene: rebuildCheckpointScene(content.data, { documentId, generation }, WORKSPACE_BOARD_TYPES) };
    } catch (error) {
      const message = error instanceof Error ? error.message.trim() : "";
      return { error: message ? tr(message) : tr("Não foi possível reconstruir a cena do checkpoint.") };
    }
  }, [content.data, documentId, generation, tr]);

  const retry = () => {
    void content.refetch();
    void current.refetch();
  };
  const failure = content.isError
    ? tr("Não foi possível carregar o checkpoint.")
    : current.isError
      ? tr("Não foi possível carregar a geração atual.")
      : older && "error" in older
        ? older.error
        : null;
  const loading = !failure && (content.isPending || current.isPending);

  return (
    <section
      className="grid gap-3"
      aria-label={tr("Comparação da geração {{value1}} com a geração atual", { value1: generation })}
    >
      <div className="flex flex-wrap items-center gap-2">
        <Button size="sm" variant="outline" onClick={onBack}>
          {tr("Voltar para a lista de checkpoints")}
        </Button>
        <h3 className="font-medium">
          {tr("Geração")} {generation} {tr("comparada com a atual")}
          {currentGeneration !== null && ` ${tr("({{value1}})", { value1: currentGeneration })}`}
        </h3>
      </div>
      <p className="text-sm text-muted-foreground">
        {tr("Resumo e preview das cenas salvas; a câmera não entra na comparação.")}
      </p>
      {loading ? (
        <p className="text-muted-foreground">{tr("Comparando cenas…")}</p>
      ) : failure !== null ? (
        <ComparisonFailure title={tr("Não foi possível comparar as gerações")} detail={failure} onRetry={retry} />
      ) : older && "scene" in older && current.data ? (
        <ComparisonResult
          older={older.scene}
          newer={current.data}
          generation={generation}
          currentGeneration={currentGeneration}
          workspaceId={workspaceId}
        />
      ) : (
        <ComparisonFailure
          title={tr("Não foi possível preparar a comparação")}
          detail={tr("Tente novamente para reler as duas gerações.")}
          onRetry={retry}
        />
      )}
    </section>
  );
}

function ComparisonFailure({ title, detail, onRetry }: { title: string; detail: string; onRetry: () => void }) {
  const tr = useTranslate();
  return (
    <div role="alert" className="grid gap-2">
      <p className="font-medium">{title}</p>
      <p className="text-sm text-muted-foreground">{detail}</p>
      <div>
        <Button size="sm" variant="outline" onClick={onRetry}>
          {tr("Tentar novamente")}
        </Button>
      </div>
    </div>
  );
}

export interface ComparisonResultProps {
  older: BoardScene;
  newer: BoardScene;
  generation: number;
  currentGeneration: number | null;
  workspaceId: string;
}

/** The summary, the visual preview and the list of changed items of two scenes. */
export function ComparisonResult({ older, newer, generation, currentGeneration, workspaceId }: ComparisonResultProps) {
  const tr = useTranslate();
  const items = useMemo(() => diffScenes(older, newer), [older, newer]);
  if (items.length === 0) return <p>{tr("As gerações têm a mesma cena.")}</p>;
  const summary = summarise(items);
  return (
    <div className="grid gap-4">
      <section className="grid gap-1">
        <h4 className="text-sm font-medium">{tr("Resumo das mudanças")}</h4>
        <ul className="flex flex-wrap gap-x-4 gap-y-1 text-sm">
          {SCENE_CHANGES.map((change) => (
            <li key={change} data-change={change}>
              {summary.counts[change]} {tr(countWord(change, summary.counts[change]))}
            </li>
          ))}
        </ul>
      </section>
      <VisualPreview
        older={older}
        newer={newer}
        items={items}
        olderLabel={`${tr("Geração")} ${generation}`}
        newerLabel={
          currentGeneration === null ? tr("Atual") : `${tr("Atual")} ${tr("({{value1}})", { value1: currentGeneration })}`
        }
        workspaceId={workspaceId}
      />
      <section className="grid gap-1">
        <h4 className="text-sm font-medium">{tr("Itens alterados")}</h4>
        <ul className="grid gap-1 text-sm">
          {summary.shown.map((item) => (
            <li key={`${item.kind}:${item.id}`} data-changed-item={item.id} className="flex flex-wrap gap-x-2">
              <span className="text-muted-foreground">{tr(typeLabel(item.type))}</span>
              <span className="font-medium">{item.title || tr("Sem título")}</span>
              <span>{item.changes.map((change) => tr(CHANGE_LABELS[change])).join(", ")}</span>
            </li>
          ))}
        </ul>
        {summary.more && (
          <p className="text-sm text-muted-foreground">
            {tr("Mostrando {{value1}} de {{value2}} itens alterados.", { value1: summary.shown.length, value2: summary.total })}
          </p>
        )}
      </section>
    </div>
  );
}
