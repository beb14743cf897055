/*
 * Everything the collaboration feature takes from outside itself, in one place, so its dependencies stay few
 * and visible.
 */
export { apiBaseUrl } from "../../api/client/config";
export { isApiRequestError } from "../../api/client/error";
export { apiRequest } from "../../api/client/request";
export { resources } from "../../api/resources";
export { postCollaborationTicket, registerRoomHolder, takeTicketAhead } from "../../api/collaboration-tickets";
export { useAuth } from "../../frame/session/auth-context";
export { registerSessionCleanup } from "../../frame/session/session-cleanups";
export { getCurrentLocale, translate, useLocale, useTranslate } from "../../i18n";
export { cn } from "../../ui/cn";
export {
  COLLABORATION_CLOSE_CODES,
  COLLABORATION_ERROR_CODES,
  COLLABORATION_LIMITS,
  COLLABORATION_VERSION_MISMATCH,
  collaborationTicketSchema,
  encodeFrame,
  fitsFrame,
  frameRoom,
  issueCollaborationTicketInputSchema,
  readServerFrame,
  type BoardWireOp,
  type CollaborationClientMessage,
  type CollaborationServerMessage,
  type CollaborationTicket,
  type ServerFrame,
} from "@vindra/contract/content";
export { COLLABORATION_PATH, COLLABORATION_PROTOCOL_VERSION, randomUuid } from "@vindra/contract";
export type { CollaborationMode } from "@vindra/contract";
export type { BoardChannel, BoardChannelEvent, BoardChannelState, BoardPresenceUpdate } from "@vindra/board";
export { keepOnTop, OperationLedger } from "@vindra/session";
export {
  BoardProtocol,
  Emitter,
  PageProtocol,
  boardQueueKey,
  fromBase64,
  pageQueueKey,
  toBase64,
  type CollaborationStatus,
  type ErrorEvent,
  type FrameScheduler,
  type ProtocolPart,
  type QueueStorage,
  type RoomLink,
  type StatusEvent,
} from "@vindra/contract/collaboration";
