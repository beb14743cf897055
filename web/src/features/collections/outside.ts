/*
 * Everything the collections feature takes from outside itself, in one place, so the feature's dependencies
 * stay few and visible.
 */
export { apiErrorMessage } from "../../api/client/messages";
export { isApiRequestError } from "../../api/client/error";
export { cacheEffects } from "../../api/cache-effects";
export {
  announceCollectionPresenceOnce,
  collectionDetailQuery,
  collectionPickerQuery,
  createField,
  collectionPresenceQuery,
  collectionRecordQuery,
  createRecord,
  createView,
  deleteView,
  downloadCollectionCsv,
  getCollectionEvents,
  importCollectionCsv,
  recordBodyQuery,
  recordIncomingQuery,
  recordsListQuery,
  relationTargetsQuery,
  restoreRecord,
  saveRecordBody,
  trashRecord,
  updateField,
  updateRecord,
  updateView,
  viewPagesQuery,
} from "../../api/collections";
export { documentAccessQuery, documentsQuery, membersQuery, workspaceQuery } from "../../api/reads";
export { updateDocumentMutation } from "../../api/writes";
export { useNotice, type NoticeTone } from "../../frame/notices/notice-provider";
export { holdUnsavedWork } from "../../frame/unsaved-work";
export { useHoldUnsavedWork } from "../../frame/hold-unsaved-work";
export { useLocale, useTranslate } from "../../i18n/locale-context";
export { Button } from "../../ui/button";
export { Calendar } from "../../ui/calendar";
export { Checkbox } from "../../ui/checkbox";
export { cn } from "../../ui/cn";
export { ConfirmDialog } from "../../ui/confirm-dialog";
export { useContextMenu } from "../../ui/context-menu/context-menu-service";
export type { ContextMenuEntry, ContextMenuSubmenuEntry } from "../../ui/context-menu/entries";
export { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "../../ui/dialog";
export {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
export { FilePicker } from "../../ui/file-picker";
export { Input } from "../../ui/input";
export { Label } from "../../ui/label";
export { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
export { pickOption, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../ui/select";
export { Sheet, SheetContent, SheetDescription, SheetTitle } from "../../ui/sheet";
export { Spinner } from "../../ui/spinner";
export {
  ExternalStore,
  MentionPicker,
  PAGE_EDITOR_CLASS,
  pageContentExtensions,
  VindraMention,
  VindraMentionHighlights,
  type MentionPickerState,
} from "../page";
export { queryKeys } from "../../api/query-keys";
export { readPolicies } from "../../api/read-policies";
export { downloadBlob } from "../../frame/download";
export { translate } from "../../i18n";
export { PresenceBadge, userIdHash, type CollaborationStatus, type PresenceParticipant } from "../collaboration";
export { DOCUMENT_TITLE_MAX, type DocumentMetadata } from "@vindra/contract";
export {
  cellValueToText,
  COLLECTION_FIELD_KINDS,
  COLLECTION_FILTER_OPERATORS_BY_KIND,
  COLLECTION_LIMITS,
  COLLECTION_OPTION_COLORS,
  COLLECTION_ROLLUP_FUNCTIONS,
  collectionOperatorNeedsValue,
  isCollectionDate,
  parseCellInput,
  sameCellValue,
  type CollectionCellValue,
  type CollectionEvent,
  type CollectionField,
  type CollectionFieldKind,
  type CollectionFieldSettings,
  type CollectionFilterOperator,
  type CollectionOptionColor,
  type CollectionRelationCardinality,
  type CollectionRollupFunction,
  type ImportCollectionCsvResult,
  type CollectionFilterCondition,
  type CollectionRecord,
  type CollectionRecordsPage,
  type CollectionRecordBody,
  type CollectionViewConfig,
  type CollectionViewLayout,
  type CollectionViewSort,
  type CollectionViewState,
} from "@vindra/contract/content";
