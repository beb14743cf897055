/*
 * Everything the board feature takes from outside itself, in one place, so its dependencies stay few and
 * visible.
 */
export { apiRequest } from "../../api/client/request";
export { useAuth } from "../../frame/session/auth-context";
export { translate, useTranslate } from "../../i18n";
export type { CollaborationClient, CollaborationStatus } from "../collaboration";
