import { readDraft, readKey, writeDirtyDraft, writeKey, type DraftKeys } from "../persistence/drafts";

/* The local backup a conflict leaves behind, as the history dialog offers it: its size, and its promotion. */

/** Whole kilobytes for display, never below 1. */
export const kilobytes = (bytes: number): number => Math.max(1, Math.round(bytes / 1024));

export const utf8Size = (text: string): number => new TextEncoder().encode(text).length;

/** The backup's text when it holds any. */
export function readBackup(keys: DraftKeys, store?: Storage | null): string | null {
  const text = readKey(keys.backup, store);
  return text !== null && text !== "" ? text : null;
}

/**
 * Makes the backup the page's unconfirmed draft, based on the service's current revision when known, else on
 * the draft's own, else on 0; the next load then sends it as a new revision. False when storage refused it.
 */
export function promoteBackup(keys: DraftKeys, currentRevision: number | undefined, store?: Storage | null): boolean {
  const backup = readBackup(keys, store);
  if (backup === null) return false;
  const base = currentRevision ?? readDraft(keys, store).revision ?? 0;
  if (!writeDirtyDraft(keys, backup, base, store)) return false;
  writeKey(keys.backup, null, store);
  return true;
}
