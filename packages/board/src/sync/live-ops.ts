import type { BoardWireOp } from "@vindra/contract/content";
import type { BoardOp } from "../engine/ops.ts";
import {
  BOARD_CONTENT_CODEC,
  BOARD_FORMAT_VERSION,
  BOARD_OPS_MEDIA_TYPE,
  createSnapshot,
  decodeBoardOps,
  type BoardCodec,
} from "../persistence/codec.ts";
import type { DocumentKey } from "../persistence/key.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import type { BoardScene } from "../scene/types.ts";
import { checkSnapshotSize, fillsBoardLimits } from "../persistence/limits.ts";

/* What a real-time board reads from its room's frames, and the snapshot it sends back. */

/** The operations of a catch-up's batch documents, in order; a batch that cannot be read is skipped. */
export function catchupOps(codec: BoardCodec, updates: readonly { data: string }[]): BoardOp[] {
  const ops: BoardOp[] = [];
  for (const update of updates) {
    try {
      const batch = codec.decodeOps({
        codec: BOARD_CONTENT_CODEC,
        mediaType: BOARD_OPS_MEDIA_TYPE,
        formatVersion: BOARD_FORMAT_VERSION,
        data: update.data,
      });
      ops.push(...batch.ops);
    } catch {
      // Skipped: the next load from the repository has it whole.
    }
  }
  return ops;
}

export const peerOps = (raw: readonly BoardWireOp[], registry: ElementTypeRegistry | undefined): BoardOp[] =>
  decodeBoardOps(raw, registry ? { registry } : {});

/** Operations between the last snapshot and the last sequence that make a new snapshot worth sending. */
export const SNAPSHOT_EVERY_OPS = 500;

/**
 * The snapshot text of a confirmed scene at `seq`, or null when it is not due (fewer than 500 operations since
 * the last one), would exceed what the service accepts, or fills a board's limits (`fillsBoardLimits`).
 */
export function dueSnapshot(
  codec: BoardCodec,
  key: DocumentKey,
  scene: BoardScene,
  sequences: { lastSeq: number; snapshotSeq: number; schemaVersion: number },
): string | null {
  if (sequences.lastSeq - sequences.snapshotSeq < SNAPSHOT_EVERY_OPS || fillsBoardLimits(scene)) return null;
  const envelope = codec.encodeSnapshot(
    createSnapshot(key, scene, { seq: sequences.lastSeq, schemaVersion: sequences.schemaVersion }),
  );
  const data = envelope.data as string;
  try {
    checkSnapshotSize(data);
  } catch {
    return null;
  }
  return data;
}
