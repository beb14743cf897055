import type { DocumentKey } from "../persistence/key.ts";
import { parseScene, type ParseOptions } from "../scene/parse.ts";
import { sceneDocument } from "../scene/serialize.ts";
import { boardDraftKey, defaultDraftStorage, type DraftStorage } from "./draft-key.ts";
import type { BoardScene } from "../scene/types.ts";

/*
 * A per-account copy of an embedded board's scene in browser storage, so unsaved work survives a closed
 * window or an unreachable service. Every storage access is guarded: a failed read counts as absent, a
 * failed write answers false.
 */

export interface DraftStorageOptions extends ParseOptions {
  /** The window's local storage when missing. */
  storage?: DraftStorage | null;
}

const storageOf = (options: DraftStorageOptions) => (options.storage === undefined ? defaultDraftStorage() : options.storage);

/** The stored text of the draft; null when absent or unreadable. */
export function readBoardDraftText(key: DocumentKey, accountId: string, options: DraftStorageOptions = {}): string | null {
  try {
    return storageOf(options)?.getItem(boardDraftKey(key, accountId)) ?? null;
  } catch {
    return null;
  }
}

/** The draft as a scene; null when it is absent or is no readable board. */
export function parseBoardDraft(text: string | null, options: ParseOptions = {}): BoardScene | null {
  if (text === null) return null;
  try {
    return parseScene(JSON.parse(text), options);
  } catch {
    return null;
  }
}

/** The draft's parsed JSON; null when absent or unreadable. */
export function readBoardDraft(key: DocumentKey, accountId: string, options: DraftStorageOptions = {}): unknown {
  const text = readBoardDraftText(key, accountId, options);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function writeBoardDraft(
  key: DocumentKey,
  accountId: string,
  scene: BoardScene,
  options: DraftStorageOptions = {},
): boolean {
  const storage = storageOf(options);
  if (!storage) return false;
  try {
    storage.setItem(boardDraftKey(key, accountId), JSON.stringify(scene));
    return true;
  } catch {
    return false;
  }
}

/** Equal JSON values, whatever the order of object keys; missing and undefined members are the same. */
function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((item, at) => sameValue(item, b[at]));
  }
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = new Set([...Object.keys(left), ...Object.keys(right)]);
  for (const key of keys) if (!sameValue(left[key], right[key])) return false;
  return true;
}

/** Two scenes with the same content, whatever the identity or key order of their records. */
export function sameBoardContent(a: BoardScene, b: BoardScene): boolean {
  return a === b || sameValue(sceneDocument(a), sceneDocument(b));
}

/**
 * Removes the draft when it still holds `scene` (its text is the scene's JSON, or it reads as the same
 * content); true when removed or absent, false when it holds something else or storage failed.
 */
export function clearBoardDraftIfSame(
  key: DocumentKey,
  accountId: string,
  scene: BoardScene,
  options: DraftStorageOptions = {},
): boolean {
  const storage = storageOf(options);
  if (!storage) return false;
  const storageKey = boardDraftKey(key, accountId);
  try {
    const text = storage.getItem(storageKey);
    if (text === null) return true;
    if (text !== JSON.stringify(scene)) {
      const stored = parseBoardDraft(text, options);
      if (stored === null || !sameBoardContent(stored, scene)) return false;
    }
    storage.removeItem(storageKey);
    return true;
  } catch {
    return false;
  }
}
