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
export { BOARD_SYNC_LIMITS, checkSnapshotSize, isPermanentBoardError } from "./limits.ts";
export { newMessageId } from "./message-id.ts";
export { OUTBOX_CHUNK_OPS, OUTBOX_DELAY_MS, OpsOutbox, type OpsOutboxOptions } from "./outbox.ts";
export { RealtimeBoardView } from "./realtime-view.ts";
