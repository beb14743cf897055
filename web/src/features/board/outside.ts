/*
 * Everything the board feature takes from outside itself, in one place, so its dependencies stay few and
 * visible.
 */
export { apiRequest } from "../../api/client/request";
export { useAuth } from "../../frame/session/auth-context";
export { translate } from "../../i18n";
export {
  BOARD_SELECTION_MAX,
  useCollaboration,
  type BoardOpsEvent,
  type CollaborationClient,
  type CollaborationStatus,
  type PresenceParticipant,
} from "../collaboration";
