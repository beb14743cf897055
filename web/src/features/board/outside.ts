/*
 * Everything the board feature takes from outside itself, in one place, so the feature's dependencies stay
 * few and visible.
 */
export { apiRequest } from "../../api/client/request";
export { apiErrorMessage } from "../../api/client/messages";
export { checkpointContentQuery } from "../../api/reads";
export { checkpointsQuery, createCheckpointMutation, restoreCheckpointMutation } from "../../api/checkpoints/checkpoints";
export { useNotice } from "../../frame/notices/notice-provider";
export { queryKeys } from "../../api/query-keys";
export { loadAssetDataUrl } from "../media";
export { useTheme } from "../../frame/theme/theme-provider";
export { formatDateTime } from "../../i18n";
export { ConfirmDialog } from "../../ui/confirm-dialog";
export { Spinner } from "../../ui/spinner";
export { useAuth } from "../../frame/session/auth-context";
export { translate } from "../../i18n";
export { isApiRequestError } from "../../api/client/error";
export { getPageContent } from "../../api/page-content";
export type { DocumentMetadata } from "@vindra/contract";
export { useLocale, useTranslate } from "../../i18n";
export type { TranslationParams } from "../../i18n";
export { cn } from "../../ui/cn";
export { openBoardRoom, useRoomAccess } from "../collaboration";
export { CommentMentionField, downloadText, mentionSegments } from "../page";
export { Button } from "../../ui/button";
export { Checkbox } from "../../ui/checkbox";
export { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
export { Input } from "../../ui/input";
export { Label } from "../../ui/label";
export { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../ui/select";
export { Textarea } from "../../ui/textarea";
