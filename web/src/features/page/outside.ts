/*
 * Everything the page feature takes from outside itself, in one place, so the feature's dependencies stay
 * few and visible.
 */
export { apiRequest } from "../../api/client/request";
export { isApiRequestError } from "../../api/client/error";
export { randomUuid } from "../../api/client/secure-random";
export { apiErrorMessage } from "../../api/client/messages";
export { queryKeys } from "../../api/query-keys";
export { readPolicies } from "../../api/read-policies";
export { membersQuery, pageVersionQuery, pageVersionsQuery } from "../../api/reads";
export { createDocumentMutation, restorePageVersionMutation } from "../../api/writes";
export { createCommentMutation, deleteCommentMutation, documentCommentsQuery, resolveCommentMutation } from "../../api/comments";
export { resources } from "../../api/resources";
export { getPageContent, putPageContent } from "../../api/page-content";
export { downloadBlob } from "../../frame/download";
export {
  boundedSpan,
  PAGE_TREE_EXCESS,
  PAGE_TREE_LIMITS,
  pageContentSchema,
  pageTreeExcess,
  tableExceeds,
  tableGrid,
  type PageContent,
  type PageTreeExcess,
} from "@vindra/contract/content";
export { documentBacklinksResultSchema, type DocumentMetadata } from "@vindra/contract";
export type { WorkspaceMember } from "@vindra/contract";
export { MENTION_PATTERN, formatMention } from "@vindra/contract";
export { COMMENT_BODY_LIMITS, DOCUMENT_COMMENT_MAX_DEPTH, type DocumentComment } from "@vindra/contract";
export { useNotice } from "../../frame/notices/notice-provider";
export { EditorContentSkeleton } from "../../frame/placeholders";
export { dispatchWindowEvent, useWindowEvent } from "../../frame/window-events";
export { idleSlice } from "../../frame/idle-slice";
export { holdUnsavedWork } from "../../frame/unsaved-work";
export { useAuth } from "../../frame/session/auth-context";
export { draftOwnerPart, localStore, readLocalItem, writeLocalItem } from "../../frame/session/local-store";
export {
  useLocale,
  useTranslate,
  translate,
  t as translateKey,
  getCurrentLocale,
  normalizeSearch,
  formatDateTime,
  formatNumber,
  initials,
} from "../../i18n";
export type { Locale } from "../../i18n";
export { Button } from "../../ui/button";
export { Calendar } from "../../ui/calendar";
export { ConfirmDialog } from "../../ui/confirm-dialog";
export { cn } from "../../ui/cn";
export { Switch } from "../../ui/switch";
export { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../../ui/dialog";
export { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
export { useContextMenu } from "../../ui/context-menu/context-menu-service";
export type { ContextMenuEntry, ContextMenuSubmenuEntry } from "../../ui/context-menu/entries";
export {
  openPageRoom,
  PresenceBadge,
  presenceColour,
  putPageProjection,
  useRoomAccess,
  type PageRoom,
  type RoomSnapshot,
  type RoomUser,
} from "../collaboration";
export {
  altFromFileName,
  clearAssetCache,
  formatBytes,
  IMAGE_ACCEPT,
  MAX_INPUT_BYTES,
  isMediaError,
  loadAssetDataUrl,
  loadAssetObjectUrl,
  MAX_BATCH_IMAGES,
  prepareImageFile,
  uploadImage,
  type PreparedImage,
} from "../media";
export { FilePicker } from "../../ui/file-picker";
export { Input } from "../../ui/input";
export { Label } from "../../ui/label";
export { Tabs, TabsContent, TabsList, TabsTrigger } from "../../ui/tabs";
export { DialogFooter } from "../../ui/dialog";
export { useTheme } from "../../frame/theme/theme-provider";
