import { quoted } from "../scene/errors.ts";
import { fail } from "./errors.ts";
import type { LibraryItem, LibraryManifest } from "./types.ts";

/* The items of several libraries, found by library and item id and searched by words and tags. */

export interface LibraryIndexEntry {
  library: LibraryManifest;
  item: LibraryItem;
  /** The library id, ":" and the item id. */
  key: string;
}

export interface LibraryIndex {
  readonly libraries: readonly LibraryManifest[];
  /** In manifest order. */
  readonly entries: readonly LibraryIndexEntry[];
  readonly size: number;
  getItem(libraryId: string, itemId: string): LibraryIndexEntry | undefined;
  /** Entries holding every word of the query and every tag asked; an empty query and no tags match everything. */
  search(query?: string, tags?: readonly string[]): LibraryIndexEntry[];
}

export const libraryItemKey = (libraryId: string, itemId: string): string => `${libraryId}:${itemId}`;

/** The text an item is searched in: its id, title, description, category and tags, lower-cased. */
export function itemSearchText(item: LibraryItem): string {
  return [item.id, item.title, item.description ?? "", item.category ?? "", ...(item.tags ?? [])].join("\n").toLowerCase();
}

export function createLibraryIndex(manifests: readonly LibraryManifest[]): LibraryIndex {
  const libraryIds = new Set<string>();
  const byKey = new Map<string, LibraryIndexEntry>();
  const entries: LibraryIndexEntry[] = [];
  const texts: string[] = [];
  const tagSets: Set<string>[] = [];
  for (const library of manifests) {
    if (libraryIds.has(library.id)) fail(`O índice repete a biblioteca ${quoted(library.id)}.`);
    libraryIds.add(library.id);
    for (const item of library.items) {
      const key = libraryItemKey(library.id, item.id);
      if (byKey.has(key)) fail(`O índice repete o item ${quoted(key)}.`);
      const entry = { library, item, key };
      byKey.set(key, entry);
      entries.push(entry);
      texts.push(itemSearchText(item));
      tagSets.push(new Set((item.tags ?? []).map((tag) => tag.toLowerCase())));
    }
  }
  return {
    libraries: [...manifests],
    entries,
    size: entries.length,
    getItem: (libraryId, itemId) => byKey.get(libraryItemKey(libraryId, itemId)),
    search(query = "", tags = []) {
      const words = query.toLowerCase().split(/\s+/).filter(Boolean);
      const wanted = tags.map((tag) => tag.trim().toLowerCase()).filter(Boolean);
      if (words.length === 0 && wanted.length === 0) return [...entries];
      return entries.filter(
        (_, i) => wanted.every((tag) => tagSets[i]!.has(tag)) && words.every((word) => texts[i]!.includes(word)),
      );
    },
  };
}
