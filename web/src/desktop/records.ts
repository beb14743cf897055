/*
 * The records the native side answers and sends, checked on arrival. Written without a schema library: the
 * session reads them on the sign-in path, where every kilobyte counts.
 */

export interface AuthUserRecord {
  sub: string;
  name: string | null;
  email: string | null;
  picture: string | null;
}

export interface AuthSession {
  user: AuthUserRecord;
}

export interface DesktopSettings {
  searchShortcut: string | null;
  shortcutIssue: "unavailable" | null;
  autostartEnabled: boolean;
}

/** What the native side keeps and answers: two identifiers as they were handed over. */
export interface OpenDocumentTarget {
  workspaceId: string;
  documentId: string;
}

/** Where a file the page downloaded was kept; no path when it could not be written. */
export interface DownloadResult {
  fileName: string;
  path: string | null;
}

/** How many key releases the window had handed its page when it asked the page to save and go. */
export interface InputMark {
  keys: number;
}

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string | null;
  pubDate: string | null;
}

/** A check of one answer's shape. */
export type RecordCheck<T> = (value: unknown) => value is T;

type Fields = Record<string, unknown>;

const fields = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);
const isText = (value: unknown): value is string => typeof value === "string";
const isTextOrNull = (value: unknown): value is string | null => value === null || typeof value === "string";

export const orNull =
  <T>(check: RecordCheck<T>): RecordCheck<T | null> =>
  (value): value is T | null =>
    value === null || check(value);

/** Commands without a value answer null; whatever they answer is passed over. */
export const anyAnswer = (_value: unknown): _value is unknown => true;

export const isTokenAnswer: RecordCheck<string | null> = isTextOrNull;

export const isAuthUser: RecordCheck<AuthUserRecord> = (value): value is AuthUserRecord =>
  fields(value) && isText(value.sub) && isTextOrNull(value.name) && isTextOrNull(value.email) && isTextOrNull(value.picture);

export const isAuthSession: RecordCheck<AuthSession> = (value): value is AuthSession => fields(value) && isAuthUser(value.user);

export const isDesktopSettings: RecordCheck<DesktopSettings> = (value): value is DesktopSettings =>
  fields(value) &&
  isTextOrNull(value.searchShortcut) &&
  (value.shortcutIssue === null || value.shortcutIssue === "unavailable") &&
  typeof value.autostartEnabled === "boolean";

export const isOpenDocumentTarget: RecordCheck<OpenDocumentTarget> = (value): value is OpenDocumentTarget =>
  fields(value) && isText(value.workspaceId) && isText(value.documentId);

export const isUpdateInfo: RecordCheck<UpdateInfo> = (value): value is UpdateInfo =>
  fields(value) &&
  isText(value.version) &&
  isText(value.currentVersion) &&
  isTextOrNull(value.notes) &&
  isTextOrNull(value.pubDate);

/** UUID text of versions 1 to 8 with the standard variant, or the nil and max UUIDs, any letter case. */
const UUID =
  /^(?:[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}|0{8}-0{4}-0{4}-0{4}-0{12}|f{8}-f{4}-f{4}-f{4}-f{12})$/i;

/**
 * The document a payload or a pending answer names, when the main window may open it: both identifiers
 * present and UUIDs. Anything else names no document.
 */
export function openableTarget(value: unknown): OpenDocumentTarget | null {
  return isOpenDocumentTarget(value) && UUID.test(value.workspaceId) && UUID.test(value.documentId)
    ? { workspaceId: value.workspaceId, documentId: value.documentId }
    : null;
}

export const isDownloadResult: RecordCheck<DownloadResult> = (value): value is DownloadResult =>
  fields(value) && isText(value.fileName) && isTextOrNull(value.path);

/** The key releases a request to save and go counts; 0 (wait for nothing) when it carries none. */
export function keysBefore(value: unknown): number {
  return fields(value) && typeof value.keys === "number" && Number.isSafeInteger(value.keys) && value.keys > 0 ? value.keys : 0;
}
