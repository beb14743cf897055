/*
 * Everything the board feature takes from outside itself, in one place, so the feature's dependencies stay
 * few and visible.
 */
export { apiRequest } from "../../api/client/request";
export { useAuth } from "../../frame/session/auth-context";
export { translate } from "../../i18n";
export { isApiRequestError } from "../../api/client/error";
export { getPageContent } from "../../api/page-content";
export type { DocumentMetadata } from "@vindra/contract";
export { useLocale, useTranslate } from "../../i18n";
export type { TranslationParams } from "../../i18n";
export { cn } from "../../ui/cn";
export { openBoardRoom, useRoomAccess } from "../collaboration";
export { CommentMentionField, mentionSegments } from "../page";
export { Button } from "../../ui/button";
export { Checkbox } from "../../ui/checkbox";
export { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
export { Input } from "../../ui/input";
export { Label } from "../../ui/label";
export { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../ui/select";
export { Textarea } from "../../ui/textarea";
