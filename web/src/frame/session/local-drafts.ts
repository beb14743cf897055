/*
 * The user's local drafts in browser storage: page drafts under "vindra:poc:page:" and board drafts under
 * "vindra:poc:board:", each followed by the user's part of the key and ":". Signing out removes them.
 */

const DRAFT_PREFIXES = ["vindra:poc:page:", "vindra:poc:board:"] as const;
const MAX_OWNER_LENGTH = 120;

/**
 * The user's part of a draft key: the trimmed subject made safe for a key, cut to 120, "anon" when empty. A
 * colon is replaced too, since it separates the key's parts: "a:b" and "a" would otherwise share drafts.
 */
export function draftOwnerPart(subject: string): string {
  const safe = subject.trim().replace(/[^A-Za-z0-9_.@-]/g, "_").slice(0, MAX_OWNER_LENGTH);
  return safe === "" ? "anon" : safe;
}

function localStore(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** Removes every page and board draft of the user; a storage failure ends the removal silently. */
export function removeUserDrafts(subject: string, store: Storage | null = localStore()): void {
  if (store === null) return;
  const prefixes = DRAFT_PREFIXES.map((prefix) => `${prefix}${draftOwnerPart(subject)}:`);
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
}
