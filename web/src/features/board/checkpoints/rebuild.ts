// A checkpoint's scene rebuilt from its content: the snapshot decoded, its operations applied in order, the
// result read with the workspace's element types. Everything must belong to the generation asked for.
import {
  applyOps,
  createBoardCodec,
  parseScene,
  type BoardScene,
  type ElementTypeRegistry,
  type PayloadEnvelope,
} from "@vindra/board";
import type { DocumentContent } from "@vindra/contract/content";

export interface CheckpointKey {
  documentId: string;
  generation: number;
}

const envelope = (stored: PayloadEnvelope): PayloadEnvelope => ({
  codec: stored.codec,
  mediaType: stored.mediaType,
  formatVersion: stored.formatVersion,
  data: stored.data,
});

const sameDocument = (documentId: string, generation: number, key: CheckpointKey) =>
  documentId.toLowerCase() === key.documentId.toLowerCase() && generation === key.generation;

/** The scene a checkpoint's content stands for; fails with a pt-BR message when the content does not fit the key. */
export function rebuildCheckpointScene(content: DocumentContent, key: CheckpointKey, registry: ElementTypeRegistry): BoardScene {
  if (!content.snapshot) throw new Error("O checkpoint não retornou o snapshot da cena.");
  const codec = createBoardCodec({ registry });
  const snapshot = codec.decodeSnapshot(envelope(content.snapshot));
  if (!sameDocument(snapshot.documentId, snapshot.generation, key)) {
    throw new Error("O snapshot do checkpoint pertence a outra geração.");
  }
  let scene = snapshot.scene;
  for (const stored of content.ops) {
    const batch = codec.decodeOps(envelope(stored));
    if (!sameDocument(batch.documentId, batch.generation, key))
      throw new Error("A cauda do checkpoint pertence a outra geração.");
    scene = applyOps(scene, batch.ops);
  }
  return parseScene(scene, { registry });
}
