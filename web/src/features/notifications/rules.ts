import type { DocumentNotification } from "@vindra/contract";
import { formatDate, type Locale } from "../../i18n";

type Translate = (text: string, params?: Record<string, string>) => string;

const MINUTE = 60_000;

/**
 * How long ago a notification came: "agora" under a whole minute, whole minutes under an hour, rounded
 * hours under a day, else the short date (times in the future too); an unreadable time as it came.
 */
export function notificationTime(createdAt: string, now: number, locale: Locale, tr: Translate): string {
  const at = new Date(createdAt).getTime();
  if (Number.isNaN(at)) return createdAt;
  const elapsed = now - at;
  const minutes = Math.floor(elapsed / MINUTE);
  if (elapsed >= 0 && minutes < 1) return tr("agora");
  if (elapsed >= 0 && minutes < 60) return tr("{{value1}} min", { value1: String(minutes) });
  if (elapsed >= 0 && minutes < 1440) return `${Math.round(elapsed / (60 * MINUTE))} h`;
  return formatDate(locale, at, { dateStyle: "short" });
}

/** The unread count as the bell shows it. */
export const badgeText = (count: number): string => (count > 99 ? "99+" : String(count));

/** What the actor did, as the entry's line says it after the name. */
export function notificationVerb(entry: Pick<DocumentNotification, "type" | "source">, tr: Translate): string {
  if (entry.type === "reply") return tr("respondeu");
  if (entry.type === "resolved") return tr("resolveu uma conversa");
  const where =
    entry.source === "page-body"
      ? tr("no corpo da página")
      : entry.source === "board-text"
        ? tr("no quadro")
        : entry.source === "record-body"
          ? tr("no registro")
          : "";
  return where === "" ? tr("mencionou você") : `${tr("mencionou você")} ${where}`;
}

/** Where choosing a notification leads: the record, the comment, the block, or the document. */
export function notificationHref(entry: DocumentNotification): string {
  const document = `/w/${encodeURIComponent(entry.workspaceId)}/d/${encodeURIComponent(entry.documentId)}`;
  if (entry.source === "record-body" && entry.recordId !== null) return `${document}/r/${encodeURIComponent(entry.recordId)}`;
  if (entry.commentId !== null) return `${document}?comment=${encodeURIComponent(entry.commentId)}`;
  if (entry.blockId !== null) return `${document}?block=${encodeURIComponent(entry.blockId)}`;
  return document;
}
