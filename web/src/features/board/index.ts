/* Boards in the workspace: loading and saving board documents, drafts and real-time sync. */
export { useBoardDocument } from "./sync/use-board-document";
export { useBoardRealtime } from "./sync/use-board-realtime";
export type {
  BoardDocumentOptions,
  BoardDocumentState,
  BoardPresenceParticipant,
  BoardRealtime,
  BoardRealtimeDocument,
  BoardRealtimeOptions,
  BoardSaveState,
} from "./sync/types";
