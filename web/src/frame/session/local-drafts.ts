import { clearAccountBoardDrafts } from "@vindra/board/drafts";
import { z } from "zod";

/*
 * The user's local drafts in browser storage: page drafts under "vindra:poc:page:" and board drafts under
 * "vindra:poc:board:", each followed by the user's part of the key and ":" (for boards a digest of the
 * subject, which the board drafts' own module makes), and the sticky notes' drafts
 * under "vindra:desktop:sticky:" followed by the document. Signing out removes them. Every access is
 * guarded: a failed read counts as absent, a failed write answers false.
 */

const DRAFT_PREFIXES = ["vindra:poc:page:", "vindra:poc:board:"] as const;
const STICKY_PREFIX = "vindra:desktop:sticky:";
const MAX_OWNER_LENGTH = 120;

/**
 * The user's part of a draft key: the trimmed subject made safe for a key, cut to 120, "anon" when empty. A
 * colon is replaced too, since it separates the key's parts: "a:b" and "a" would otherwise share drafts.
 */
export function draftOwnerPart(subject: string): string {
  const safe = subject
    .trim()
    .replace(/[^A-Za-z0-9_.@-]/g, "_")
    .slice(0, MAX_OWNER_LENGTH);
  return safe === "" ? "anon" : safe;
}

export function localStore(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function readLocalItem(key: string, store: Storage | null = localStore()): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes (or, for null, removes) a key; false when storage refused it. */
export function writeLocalItem(key: string, value: string | null, store: Storage | null = localStore()): boolean {
  if (store === null) return false;
  try {
    if (value === null) store.removeItem(key);
    else store.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

/** A sticky note's text between saves and the content revision it is based on. */
export interface StickyNoteDraft {
  text: string;
  baseRevision: number;
}

// Made at first use: a schema made before the contract's module sets zod's no-eval mode would compile its
// checks with eval, which the pages' policy refuses.
let stickyDraftSchema: z.ZodType<StickyNoteDraft> | null = null;
const draftSchema = () =>
  (stickyDraftSchema ??= z.object({ text: z.string(), baseRevision: z.number().int().min(0).max(Number.MAX_SAFE_INTEGER) }));
const stickyDraftKey = (documentId: string) => `${STICKY_PREFIX}${documentId}`;

/** The note's stored draft; nothing when it is missing or not of the draft's shape. */
export function readStickyDraft(documentId: string, store: Storage | null = localStore()): StickyNoteDraft | null {
  const raw = readLocalItem(stickyDraftKey(documentId), store);
  if (raw === null) return null;
  try {
    const parsed = draftSchema().safeParse(JSON.parse(raw));
    return parsed.success ? { text: parsed.data.text, baseRevision: parsed.data.baseRevision } : null;
  } catch {
    return null;
  }
}

export function writeStickyDraft(documentId: string, draft: StickyNoteDraft, store: Storage | null = localStore()): void {
  writeLocalItem(stickyDraftKey(documentId), JSON.stringify({ text: draft.text, baseRevision: draft.baseRevision }), store);
}

export function removeStickyDraft(documentId: string, store: Storage | null = localStore()): void {
  writeLocalItem(stickyDraftKey(documentId), null, store);
}

/**
 * Removes every page and board draft of the user, and every sticky note's draft (those are kept per
 * document, on the computer where the notes are open); a storage failure ends the removal silently.
 */
export function removeUserDrafts(subject: string, store: Storage | null = localStore()): void {
  if (store === null) return;
  const prefixes = [...DRAFT_PREFIXES.map((prefix) => `${prefix}${draftOwnerPart(subject)}:`), STICKY_PREFIX];
  try {
    const doomed: string[] = [];
    for (let at = 0; at < store.length; at += 1) {
      const key = store.key(at);
      if (key !== null && prefixes.some((prefix) => key.startsWith(prefix))) doomed.push(key);
    }
    for (const key of doomed) store.removeItem(key);
  } catch {
    // A draft left behind stays a local copy only this device's browser storage holds.
  }
  clearAccountBoardDrafts(subject, store);
}
