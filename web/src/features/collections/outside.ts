/*
 * Everything the collections feature takes from outside itself, in one place, so the feature's dependencies
 * stay few and visible.
 */
export { apiErrorMessage } from "../../api/client/messages";
export { isApiRequestError } from "../../api/client/error";
export { cacheEffects } from "../../api/cache-effects";
export {
  announceCollectionPresenceOnce,
  collectionPresenceQuery,
  downloadCollectionCsv,
  getCollectionEvents,
  updateRecord,
} from "../../api/collections";
export { queryKeys } from "../../api/query-keys";
export { readPolicies } from "../../api/read-policies";
export { downloadBlob } from "../../frame/download";
export { translate } from "../../i18n";
export { PresenceBadge, userIdHash, type CollaborationStatus, type PresenceParticipant } from "../collaboration";
export {
  cellValueToText,
  isCollectionDate,
  parseCellInput,
  sameCellValue,
  type CollectionCellValue,
  type CollectionEvent,
  type CollectionField,
  type CollectionFieldKind,
  type CollectionFilterOperator,
  type CollectionOptionColor,
  type CollectionRecord,
} from "@vindra/contract/content";
