/* Real-time collaboration: one room per open document (the transport, its presence and the page or board protocol) and the window's pool of page rooms. */
export { BoardRoom } from "./board-room";
export { PageRoom, type RoomSnapshot, type RoomUser } from "./page-room";
export { PresenceBadge } from "./presence-badge";
export { BOARD_SELECTION_MAX, presenceColour, userIdHash, type PresenceParticipant } from "./presence";
export type { BoardPresenceState } from "./presence-channel";
export { roomKey, type RoomIdentity, type RoomKind } from "./room-key";
export { openBoardRoom, openPageRoom, roomPool, useRoomAccess, type CollaborationTarget, type RoomAccess } from "./rooms";
export { putPageProjection } from "./ticket";
export type { CollaborationStatus } from "./outside";
