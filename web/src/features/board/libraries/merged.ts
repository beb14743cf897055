import { BUILT_IN_LIBRARIES, type LibraryManifest } from "@vindra/board/libraries";
import type { BoardLibrarySummary } from "@vindra/contract/content";

/* The libraries a board offers: the built-ins first, then the workspace's, then those kept in this browser. */

export interface LibraryListEntry {
  summary: BoardLibrarySummary;
  /** None while loading, or when it failed the checks. */
  manifest: LibraryManifest | null;
  isDefault: boolean;
  /** The built-ins shown as Vindra's own. */
  isNative: boolean;
  /** Kept in this browser. */
  isCustom?: boolean;
  /** Why its manifest could not be had. */
  error?: string;
}

export interface LibraryDetail {
  manifest: LibraryManifest | null;
  error: string | null;
}

export type LibraryTone = "violet" | "emerald" | "amber" | "slate";

const TONES: Readonly<Record<string, LibraryTone>> = {
  "vindra.flow": "violet",
  "vindra.uml": "emerald",
  "vindra.infrastructure": "amber",
};
const NATIVE = new Set(["vindra.uml", "vindra.infrastructure"]);
const BUILT_IN_IDS = new Set(BUILT_IN_LIBRARIES.map((library) => library.id));

export const libraryTone = (id: string): LibraryTone => (Object.hasOwn(TONES, id) ? TONES[id]! : "slate");
export const isBuiltInLibrary = (id: string): boolean => BUILT_IN_IDS.has(id);

/** The first 20 distinct tags of a manifest's items, in order. */
export function manifestTags(manifest: LibraryManifest): string[] {
  const tags = new Set<string>();
  for (const item of manifest.items) {
    for (const tag of item.tags ?? []) {
      if (tags.size === 20) return [...tags];
      tags.add(tag);
    }
  }
  return [...tags];
}

export function summaryOf(manifest: LibraryManifest, source: BoardLibrarySummary["source"]): BoardLibrarySummary {
  return {
    id: manifest.id,
    version: manifest.version,
    name: manifest.name,
    description: manifest.description ?? "",
    license: manifest.license,
    itemCount: manifest.items.length,
    tags: manifestTags(manifest),
    source,
    enabled: true,
    installedAt: null,
    installedBy: null,
  };
}

export interface MergeInput {
  /** The built-in manifests as shown (translated). */
  builtIns: readonly LibraryManifest[];
  /** The service's list; none until it arrives. */
  service: readonly BoardLibrarySummary[];
  details: ReadonlyMap<string, LibraryDetail>;
  browser: readonly LibraryManifest[];
}

/**
 * Built-ins in their order, with the service's summary of the same id when it has one but always their own
 * manifest; then the service's other libraries in its order; then browser libraries the workspace does not hold.
 */
export function mergeLibraries({ builtIns, service, details, browser }: MergeInput): LibraryListEntry[] {
  const byId = new Map(service.map((summary) => [summary.id, summary]));
  const entries: LibraryListEntry[] = builtIns.map((manifest) => {
    const listed = byId.get(manifest.id);
    return {
      summary: listed
        ? { ...listed, name: manifest.name, description: manifest.description ?? "" }
        : summaryOf(manifest, "default"),
      manifest,
      isDefault: true,
      isNative: NATIVE.has(manifest.id),
    };
  });
  for (const summary of service) {
    if (isBuiltInLibrary(summary.id)) continue;
    const detail = details.get(summary.id);
    entries.push({
      summary,
      manifest: detail?.manifest ?? null,
      isDefault: false,
      isNative: false,
      ...(detail?.error ? { error: detail.error } : {}),
    });
  }
  for (const manifest of browser) {
    if (entries.some((entry) => entry.summary.id === manifest.id)) continue;
    entries.push({ summary: summaryOf(manifest, "private"), manifest, isDefault: false, isNative: false, isCustom: true });
  }
  return entries;
}

/** What the palette shows: enabled libraries, built-ins the workspace did not hide, and the browser's own. */
export function visibleLibraries(entries: readonly LibraryListEntry[], hidden: ReadonlySet<string>): LibraryListEntry[] {
  return entries.filter(
    (entry) => entry.isCustom || (entry.summary.enabled && !(entry.isDefault && hidden.has(entry.summary.id))),
  );
}

/** The label of where a library comes from. */
export function sourceLabel(entry: LibraryListEntry): string {
  if (entry.isCustom) return "Neste navegador";
  if (entry.isDefault) return entry.isNative ? "Vindra" : "Padrão";
  return entry.summary.source === "private" ? "Do espaço" : "Catálogo";
}

/** A library's item count: its manifest's once loaded, its summary's before. */
export const itemCount = (entry: LibraryListEntry): number => entry.manifest?.items.length ?? entry.summary.itemCount;
