import { translate } from "../../i18n/translate";
import type { DocumentContent } from "@vindra/contract/content";
import { CONTENT_LIMITS } from "@vindra/contract";
import { resources } from "../resources";
import { withQuery } from "../path";

const MAX_PAGES = 100;

export type CheckpointPageReader = (path: string, signal?: AbortSignal) => Promise<DocumentContent>;

/** Only a positive whole generation names a checkpoint. */
export function isCheckpointGeneration(generation: number): boolean {
  return Number.isSafeInteger(generation) && generation > 0;
}

/**
 * Reads a checkpoint's whole content page by page: the first snapshot seen and every page's ops in order,
 * answered as one page with nothing more to read.
 */
export async function readCheckpointContent(
  read: CheckpointPageReader,
  workspaceId: string,
  documentId: string,
  generation: number,
  signal?: AbortSignal,
): Promise<DocumentContent> {
  const base = resources.checkpointContent(workspaceId, documentId, generation);
  let snapshot: DocumentContent["snapshot"] = null;
  const ops: DocumentContent["ops"] = [];
  let afterSeq: number | null = null;
  for (let page = 0; page < MAX_PAGES; page += 1) {
    const path =
      afterSeq === null
        ? withQuery(base, { limit: CONTENT_LIMITS.pageSizeMax })
        : withQuery(base, { limit: CONTENT_LIMITS.pageSizeMax, afterSeq, includeSnapshot: "false" });
    const answer = await read(path, signal);
    if (answer.generation !== generation) throw new Error(translate("O checkpoint mudou de geração durante a leitura."));
    snapshot ??= answer.snapshot;
    ops.push(...answer.ops);
    if (!answer.hasMore) {
      if (snapshot === null) throw new Error(translate("O checkpoint não retornou a cena de referência."));
      return { ...answer, snapshot, ops, hasMore: false };
    }
    const floor = afterSeq ?? answer.snapshotSeq;
    if (answer.nextSeq <= floor) throw new Error(translate("A paginação do checkpoint não avançou."));
    afterSeq = answer.nextSeq;
  }
  throw new Error(translate("O checkpoint tem operações demais para carregar nesta sessão."));
}
