/* Real-time collaboration: one connection per open document, its presence, and the window's pool of page rooms. */
export {
  CollaborationClient,
  type BoardOpsEvent,
  type BoardPresenceState,
  type CollaborationStatus,
  type StatusEvent,
} from "./client";
export { PresenceBadge } from "./presence-badge";
export { BOARD_SELECTION_MAX, presenceColour, userIdHash, type PresenceParticipant } from "./presence";
export { roomKey, type RoomIdentity, type RoomKind } from "./room-key";
export { putPageProjection } from "./ticket";
export { roomPool, useCollaboration, type CollaborationTarget, type Room, type RoomOptions } from "./use-collaboration";
