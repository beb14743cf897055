/*
 * The page's browser storage, every access guarded: a failed read counts as absent, a failed write answers
 * false; and the user's part of the keys their drafts are kept under.
 */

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
