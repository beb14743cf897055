import { parseLibraryCatalog, validateLibraryManifest, type LibraryCatalog, type LibraryManifest } from "@vindra/board/libraries";
import { z } from "zod";
import { readLocalItem, writeLocalItem } from "../../../frame/session/local-store";

/*
 * What the libraries keep in this browser: the built-ins a workspace hides, the panel's width, libraries kept
 * here before workspaces had their own, and the last copy of the catalogue. A value that cannot be read counts
 * as the default; a write storage refuses is dropped.
 */

export const hiddenLibrariesKey = (workspaceId: string) => `vindra:board-libraries:hidden:${workspaceId}`;
export const PANEL_WIDTH_KEY = "vindra:board-libraries:panel-width";
export const browserLibrariesKey = (workspaceId: string) => `vindra:board-custom-libraries:${workspaceId}`;
export const CATALOG_KEY = "vindra:board-catalog:v1";

export const PANEL_WIDTH = { min: 300, max: 520, initial: 360 } as const;

function readJson(key: string, store?: Storage | null): unknown {
  const text = readLocalItem(key, store);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

const idList = z.array(z.string());

export function readHiddenLibraries(workspaceId: string, store?: Storage | null): Set<string> {
  const parsed = idList.safeParse(readJson(hiddenLibrariesKey(workspaceId), store));
  return new Set(parsed.success ? parsed.data : []);
}

export function writeHiddenLibraries(workspaceId: string, hidden: ReadonlySet<string>, store?: Storage | null): void {
  writeLocalItem(hiddenLibrariesKey(workspaceId), JSON.stringify([...hidden]), store);
}

/** A width within the panel's bounds, rounded; anything unreadable is the initial width. */
export function clampPanelWidth(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return PANEL_WIDTH.initial;
  return Math.round(Math.min(PANEL_WIDTH.max, Math.max(PANEL_WIDTH.min, value)));
}

export function readPanelWidth(store?: Storage | null): number {
  const text = readLocalItem(PANEL_WIDTH_KEY, store);
  return clampPanelWidth(text === null || text.trim() === "" ? undefined : Number(text));
}

export function writePanelWidth(width: number, store?: Storage | null): void {
  writeLocalItem(PANEL_WIDTH_KEY, String(clampPanelWidth(width)), store);
}

/** The manifests kept in this browser for a workspace; entries that fail validation are skipped. */
export function readBrowserLibraries(workspaceId: string, store?: Storage | null): LibraryManifest[] {
  const value = readJson(browserLibrariesKey(workspaceId), store);
  if (!Array.isArray(value)) return [];
  const libraries: LibraryManifest[] = [];
  for (const entry of value) {
    try {
      const manifest = validateLibraryManifest(entry);
      if (!libraries.some((library) => library.id === manifest.id)) libraries.push(manifest);
    } catch {
      // A library this board cannot read stays out of the list.
    }
  }
  return libraries;
}

export function writeBrowserLibraries(workspaceId: string, libraries: readonly LibraryManifest[], store?: Storage | null): void {
  writeLocalItem(browserLibrariesKey(workspaceId), libraries.length === 0 ? null : JSON.stringify(libraries), store);
}

export interface StoredCatalog {
  url: string;
  /** Milliseconds since the epoch. */
  fetchedAt: number;
  etag: string | null;
  index: LibraryCatalog;
}

const storedCatalogSchema = z.object({
  url: z.string(),
  fetchedAt: z.number(),
  etag: z.string().nullable(),
  index: z.unknown(),
});

export function readStoredCatalog(store?: Storage | null): StoredCatalog | null {
  const parsed = storedCatalogSchema.safeParse(readJson(CATALOG_KEY, store));
  if (!parsed.success) return null;
  try {
    return { ...parsed.data, index: parseLibraryCatalog(parsed.data.index) };
  } catch {
    return null;
  }
}

export function writeStoredCatalog(copy: StoredCatalog, store?: Storage | null): void {
  writeLocalItem(CATALOG_KEY, JSON.stringify(copy), store);
}
