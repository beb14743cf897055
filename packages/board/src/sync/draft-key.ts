import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex, utf8ToBytes } from "@noble/hashes/utils.js";
import type { DocumentKey } from "../persistence/key.ts";

/*
 * Where an account's board drafts live in browser storage. Kept apart from reading the drafts, so signing out
 * can clear them without loading the board's scene model.
 */

export const BOARD_DRAFT_PREFIX = "vindra:poc:board:";
const PART_LENGTH = 120;

/**
 * The account's part of a draft key: the SHA-256 of the trimmed subject id in hexadecimal, "anon" when it
 * is empty. A digest rather than a cleaned-up subject, so two accounts whose ids differ only in characters
 * a key cannot hold, or beyond its length, never share drafts.
 */
export function boardDraftAccountPart(accountId: string): string {
  const subject = accountId.trim();
  return subject === "" ? "anon" : bytesToHex(sha256(utf8ToBytes(subject)));
}

const keyPart = (value: string) =>
  value
    .trim()
    .replace(/[^A-Za-z0-9_.@-]/g, "_")
    .slice(0, PART_LENGTH);

const generationPart = (value: number) => (Number.isFinite(value) ? Math.max(0, Math.trunc(value)) : 0);

export function boardDraftKey(key: DocumentKey, accountId: string): string {
  return `${BOARD_DRAFT_PREFIX}${boardDraftAccountPart(accountId)}:${keyPart(key.workspaceId)}:${keyPart(key.documentId)}:g${generationPart(key.generation)}`;
}

/** What the drafts need of browser storage (the window's local storage has it). */
export interface DraftStorage {
  readonly length: number;
  key(index: number): string | null;
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The window's local storage; null outside a page or when the browser refuses it. */
export function defaultDraftStorage(): DraftStorage | null {
  try {
    return (globalThis as { localStorage?: DraftStorage }).localStorage ?? null;
  } catch {
    return null;
  }
}

/** Removes every board draft of the account (at sign-out); its part of the key is matched exactly. */
export function clearAccountBoardDrafts(accountId: string, storage: DraftStorage | null = defaultDraftStorage()): void {
  if (!storage) return;
  const prefix = `${BOARD_DRAFT_PREFIX}${boardDraftAccountPart(accountId)}:`;
  try {
    const doomed: string[] = [];
    for (let at = 0; at < storage.length; at += 1) {
      const key = storage.key(at);
      if (key !== null && key.startsWith(prefix)) doomed.push(key);
    }
    for (const key of doomed) storage.removeItem(key);
  } catch {
    // A draft left behind stays on this device only.
  }
}
