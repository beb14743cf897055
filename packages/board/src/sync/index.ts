export { createAutosaver, splitIntoBatches, type Autosaver, type AutosaverOptions, type AutosaverState } from "./autosaver.ts";
export {
  BOARD_DRAFT_PREFIX,
  boardDraftAccountPart,
  boardDraftKey,
  clearAccountBoardDrafts,
  type DraftStorage,
} from "./draft-key.ts";
export {
  clearBoardDraftIfSame,
  parseBoardDraft,
  readBoardDraft,
  readBoardDraftText,
  sameBoardContent,
  writeBoardDraft,
  type DraftStorageOptions,
} from "./drafts.ts";
export { BOARD_SYNC_LIMITS, checkSnapshotSize, isPermanentBoardError } from "../persistence/limits.ts";
export { newMessageId } from "./message-id.ts";
export { chunkOps, OUTBOX_CHUNK_OPS, OUTBOX_DELAY_MS, OpsOutbox, type OpsOutboxOptions } from "./outbox.ts";
export { boardLedger, RealtimeBoardView } from "./realtime-view.ts";
export {
  BoardSession,
  type BoardLiveState,
  type BoardSaveState,
  type BoardSessionOptions,
  type BoardSessionLink,
  type BoardSessionState,
  type BoardSavingState,
  type BoardViewState,
} from "./board-session.ts";
export type {
  BoardChannel,
  BoardChannelEvent,
  BoardChannelState,
  BoardChannelStatus,
  BoardPeer,
  BoardPresenceUpdate,
} from "./channel.ts";
export { catchupOps, dueSnapshot, peerOps, SNAPSHOT_EVERY_OPS } from "./live-ops.ts";
export { BoardLiveSync } from "./live-sync.ts";
export { DRAFT_WRITE_MS, type SaveLoopFields } from "./save-loop.ts";
