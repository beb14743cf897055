import { z } from "zod";
import { localStore, readLocalItem, writeLocalItem } from "./local-store";

/*
 * The sticky notes' drafts in browser storage, under "vindra:desktop:sticky:" followed by the document: a
 * module of its own, so that a note's page loads none of what sign-out removes with them.
 */

export const STICKY_DRAFT_PREFIX = "vindra:desktop:sticky:";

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
const stickyDraftKey = (documentId: string) => `${STICKY_DRAFT_PREFIX}${documentId}`;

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
