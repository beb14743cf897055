/*
 * What the workspace shell remembers in browser storage: the workspace last entered (the desktop search page
 * and the sticky-note creation read it) and, per workspace, the last document (the start page reads it).
 * Every access is guarded: a failed read counts as nothing stored, a failed write is ignored.
 */

export const LAST_WORKSPACE_KEY = "vindra:desktop:last-workspace";
export const lastDocumentKey = (workspaceId: string) => `vindra:last-doc:${workspaceId}`;
const PAGE_DRAFT_PREFIX = "vindra:poc:page:";
const PAGE_DRAFT_SUFFIXES = ["", ":dirty", ":revision", ":backup"];

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

function read(key: string, store: Storage | null = storage()): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(key: string, value: string | null, store: Storage | null = storage()): void {
  try {
    if (value === null) store?.removeItem(key);
    else store?.setItem(key, value);
  } catch {
    // Storage full or refused: the memory is a convenience.
  }
}

export const readLastDocument = (workspaceId: string) => read(lastDocumentKey(workspaceId));
export const writeLastDocument = (workspaceId: string, documentId: string) => write(lastDocumentKey(workspaceId), documentId);
export const removeLastDocument = (workspaceId: string) => write(lastDocumentKey(workspaceId), null);

/** Forgets the last document of a workspace when it is one of `ids`. */
export function forgetLastDocumentAmong(workspaceId: string, ids: readonly string[]): void {
  const last = readLastDocument(workspaceId);
  if (last !== null && ids.includes(last)) removeLastDocument(workspaceId);
}

export const readLastWorkspace = () => read(LAST_WORKSPACE_KEY);
export const writeLastWorkspace = (workspaceId: string) => write(LAST_WORKSPACE_KEY, workspaceId);

/** The stored workspace when it is still listed, else the first listed one, else none. */
export function pickWorkspace<T extends { readonly id: string }>(
  workspaces: readonly T[],
  stored = readLastWorkspace(),
): T | null {
  return workspaces.find((workspace) => workspace.id === stored) ?? workspaces[0] ?? null;
}

/**
 * Removes the local page drafts of documents that are gone: each id's draft and its companions, then every
 * other draft key naming one of the ids as a segment (drafts are kept per user and document). Any storage
 * failure ends the purge.
 */
export function purgePageDrafts(ids: readonly string[], store: Storage | null = storage()): void {
  if (store === null || ids.length === 0) return;
  try {
    for (const id of ids) for (const suffix of PAGE_DRAFT_SUFFIXES) store.removeItem(`${PAGE_DRAFT_PREFIX}${id}${suffix}`);
    const doomed: string[] = [];
    for (let at = 0; at < store.length; at += 1) {
      const key = store.key(at);
      if (key === null || !key.startsWith(PAGE_DRAFT_PREFIX)) continue;
      if (ids.some((id) => key.endsWith(`:${id}`) || key.includes(`:${id}:`))) doomed.push(key);
    }
    for (const key of doomed) store.removeItem(key);
  } catch {
    // Ends silently: a draft left behind is only a stale local copy.
  }
}
