import { BOARD_SCENE_LIMITS, CONTENT_LIMITS } from "@vindra/contract";
import { exceedsUtf8Bytes } from "@vindra/contract/content";
import { BoardPersistenceError } from "./errors.ts";
import type { BoardScene } from "../scene/types.ts";

/** What one message or request of board content may carry, as the service enforces it. */
export const BOARD_SYNC_LIMITS = {
  opsPerBatch: CONTENT_LIMITS.opsPerBatch,
  opsBytes: CONTENT_LIMITS.opsBytes,
  snapshotBytes: CONTENT_LIMITS.snapshotBytes,
} as const;

/** What the service's batch document adds around one operation (format, ids, sequence, the operation's own keys). */
const BATCH_ENVELOPE_BYTES = 1024;

/**
 * Whether every element and connector of a scene fits one batch on its own, so each can be saved: one that
 * does not could never reach the service, in real time or through the save loop.
 */
export function piecesFitBatches(scene: BoardScene): boolean {
  const limit = BOARD_SYNC_LIMITS.opsBytes - BATCH_ENVELOPE_BYTES;
  return [...scene.elements, ...scene.edges].every((piece) => !exceedsUtf8Bytes(JSON.stringify(piece), limit));
}

/**
 * Whether a scene holds as many elements or connectors as a board may. Reading a log, every client skips what
 * would go past the limit, so such a scene may be short of what the log holds: it never becomes a snapshot,
 * which would make that loss everyone's.
 */
export function fillsBoardLimits(scene: BoardScene): boolean {
  return scene.elements.length >= BOARD_SCENE_LIMITS.elements || scene.edges.length >= BOARD_SCENE_LIMITS.edges;
}

/** Refuses a snapshot the service would refuse, before it is sent. */
export function checkSnapshotSize(data: string): void {
  if (exceedsUtf8Bytes(data, BOARD_SYNC_LIMITS.snapshotBytes)) {
    throw new BoardPersistenceError(
      "BOARD_CONTENT_TOO_LARGE",
      "O quadro ficou grande demais para ser salvo como um todo. Remova conteúdo ou divida o quadro.",
    );
  }
}

/**
 * Errors no retry can mend: the service's copy moved on, the user may not write, the document takes no board
 * content, or the content exceeds what it accepts. Saving stops and the board offers a reload.
 */
export function isPermanentBoardError(error: unknown): boolean {
  if (!(error instanceof BoardPersistenceError)) return false;
  switch (error.code) {
    case "BOARD_SEQ_MISMATCH":
    case "BOARD_SEQ_CONFLICT":
    case "BOARD_SNAPSHOT_STALE":
    case "BOARD_FORBIDDEN":
    case "BOARD_CONTENT_UNSUPPORTED":
    case "BOARD_GENERATION_CHANGED":
    case "BOARD_DOCUMENT_MISMATCH":
    case "BOARD_CONTENT_TOO_LARGE":
      return true;
    default:
      return false;
  }
}
