import { draftOwnerPart, localStore as storage, readLocalItem as readKey, writeLocalItem as writeKey } from "../outside";

export { readKey, writeKey };

/*
 * A page's local draft in browser storage, per user and document: the latest editor HTML, whether the service
 * has not confirmed it yet, the revision it is based on, and a backup kept after a conflict. The unconfirmed
 * mark and its revision always describe the HTML stored beside them: a load trusts that HTML as work of its own
 * on that revision. Every access is guarded: a failed read counts as absent, a failed write answers false.
 */

const PREFIX = "vindra:poc:page:";
const SUFFIXES = ["", ":dirty", ":revision", ":backup"] as const;

export interface DraftKeys {
  base: string;
  dirty: string;
  revision: string;
  backup: string;
  /** Where an earlier, different backup goes when a newer one takes its place. */
  previousBackup: string;
}

const keysOf = (base: string): DraftKeys => ({
  base,
  dirty: `${base}:dirty`,
  revision: `${base}:revision`,
  backup: `${base}:backup`,
  previousBackup: `${base}:backup:previous`,
});

export const pageDraftKeys = (subject: string, documentId: string): DraftKeys =>
  keysOf(`${PREFIX}${draftOwnerPart(subject)}:${documentId}`);
const legacyDraftKeys = (documentId: string): DraftKeys => keysOf(`${PREFIX}${documentId}`);

export interface DraftState {
  html: string | null;
  dirty: boolean;
  revision: number | null;
}

export function readDraft(keys: DraftKeys, store: Storage | null = storage()): DraftState {
  const revisionText = readKey(keys.revision, store);
  const revision = revisionText !== null && /^\d+$/.test(revisionText) ? Number(revisionText) : null;
  return { html: readKey(keys.base, store), dirty: readKey(keys.dirty, store) === "1", revision };
}

/** The HTML as a draft the service has not confirmed, based on `revision`; false when storage refused it. */
export function writeDirtyDraft(keys: DraftKeys, html: string, revision: number, store: Storage | null = storage()): boolean {
  return writeKey(keys.base, html, store) && writeKey(keys.dirty, "1", store) && writeKey(keys.revision, String(revision), store);
}

/** The HTML as confirmed by the service: no longer dirty. */
export function writeCleanDraft(keys: DraftKeys, html: string, store: Storage | null = storage()): boolean {
  const written = writeKey(keys.base, html, store);
  writeKey(keys.dirty, null, store);
  writeKey(keys.revision, null, store);
  return written;
}

/**
 * The HTML as the confirmed copy, unless the draft there is one the service never confirmed: that is work of
 * its own, which the next load weighs. The same confirmed copy is not written again. True when written.
 */
export function refreshConfirmedCopy(keys: DraftKeys, html: string, store: Storage | null = storage()): boolean {
  const draft = readDraft(keys, store);
  if (draft.dirty || (draft.html === html && draft.revision === null)) return false;
  return writeCleanDraft(keys, html, store);
}

/**
 * Keeps `html` as the page's backup. A different backup already there is the copy of an earlier conflict: it
 * moves aside rather than being lost. `same` compares two HTML texts by their content.
 */
export function stashBackup(
  keys: DraftKeys,
  html: string,
  same: (a: string, b: string) => boolean,
  store: Storage | null = storage(),
): boolean {
  const existing = readKey(keys.backup, store);
  if (existing !== null && same(existing, html)) return true;
  if (existing !== null && existing.trim() !== "" && !writeKey(keys.previousBackup, existing, store)) return false;
  return writeKey(keys.backup, html, store);
}

/** Copies a draft kept under the document alone, by earlier versions, to the user's keys; the old keys stay. */
export function migrateLegacyDraft(documentId: string, subject: string, store: Storage | null = storage()): void {
  const scoped = pageDraftKeys(subject, documentId);
  const legacy = legacyDraftKeys(documentId);
  if (readKey(scoped.base, store) !== null || readKey(legacy.base, store) === null) return;
  for (const suffix of SUFFIXES) {
    const value = readKey(`${legacy.base}${suffix}`, store);
    if (value !== null) writeKey(`${scoped.base}${suffix}`, value, store);
  }
}
