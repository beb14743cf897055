import { clearAccountBoardDrafts } from "@vindra/board/drafts";
import { draftOwnerPart, localStore } from "./local-store";
import { STICKY_DRAFT_PREFIX } from "./sticky-drafts";

/*
 * The user's local drafts in browser storage: page drafts under "vindra:poc:page:" and board drafts under
 * "vindra:poc:board:", each followed by the user's part of the key and ":" (for boards a digest of the
 * subject, which the board drafts' own module makes), and the sticky notes' drafts (sticky-drafts). Signing
 * out removes them.
 */

const DRAFT_PREFIXES = ["vindra:poc:page:", "vindra:poc:board:"] as const;

/**
 * Removes every page and board draft of the user, and every sticky note's draft (those are kept per
 * document, on the computer where the notes are open); a storage failure ends the removal silently.
 */
export function removeUserDrafts(subject: string, store: Storage | null = localStore()): void {
  if (store === null) return;
  const prefixes = [...DRAFT_PREFIXES.map((prefix) => `${prefix}${draftOwnerPart(subject)}:`), STICKY_DRAFT_PREFIX];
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
