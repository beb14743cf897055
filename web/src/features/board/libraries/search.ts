import type { LibraryItem, LibraryManifest } from "@vindra/board/libraries";
import { itemCount, type LibraryListEntry } from "./merged";

/* The palette's search, its sections by library and the rows the panel draws. */

/** Canonical decomposition, diacritics removed, lower case as in Portuguese. */
export const foldSearch = (text: string): string =>
  text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLocaleLowerCase("pt-BR");

export const searchWords = (query: string): string[] => foldSearch(query).split(/\s+/).filter(Boolean);

const matches = (text: string, words: readonly string[]) => words.every((word) => text.includes(word));

const itemText = (item: LibraryItem) =>
  foldSearch([item.id, item.title, item.description ?? "", item.category ?? "", ...(item.tags ?? [])].join("\n"));

interface PreparedManifest {
  items: { item: LibraryItem; text: string }[];
  text: string;
}

// Folding every item once per manifest keeps a keystroke to comparisons.
const prepared = new WeakMap<LibraryManifest, PreparedManifest>();

function prepare(manifest: LibraryManifest): PreparedManifest {
  let found = prepared.get(manifest);
  if (!found) {
    const items = manifest.items.map((item) => ({ item, text: itemText(item) }));
    found = { items, text: [foldSearch(manifest.description ?? ""), ...items.map((entry) => entry.text)].join("\n") };
    prepared.set(manifest, found);
  }
  return found;
}

const libraryTexts = new WeakMap<LibraryListEntry, string>();

/** The text a library as a whole is found by: its summary and everything its manifest holds. */
function libraryText(entry: LibraryListEntry): string {
  let text = libraryTexts.get(entry);
  if (text === undefined) {
    const { id, name, description, tags } = entry.summary;
    const own = foldSearch([id, name, description, ...tags].join("\n"));
    text = entry.manifest ? `${own}\n${prepare(entry.manifest).text}` : own;
    libraryTexts.set(entry, text);
  }
  return text;
}

export interface PaletteSection {
  entry: LibraryListEntry;
  /** None while the library's items load. */
  items: LibraryItem[] | null;
}

/**
 * The libraries the palette shows for a tab ("all" or a library id) and a query: without a query every item;
 * with one the matching items, or all of a library's items when only the library itself matches.
 */
export function paletteSections(libraries: readonly LibraryListEntry[], tab: string, query: string): PaletteSection[] {
  const shown = tab === "all" ? libraries : libraries.filter((entry) => entry.summary.id === tab);
  const words = searchWords(query);
  const sections: PaletteSection[] = [];
  for (const entry of shown) {
    if (words.length === 0) {
      sections.push({ entry, items: entry.manifest ? entry.manifest.items : null });
      continue;
    }
    const items = entry.manifest ? prepare(entry.manifest).items.filter((candidate) => matches(candidate.text, words)) : [];
    if (items.length > 0) sections.push({ entry, items: items.map((candidate) => candidate.item) });
    else if (matches(libraryText(entry), words)) sections.push({ entry, items: entry.manifest ? entry.manifest.items : null });
  }
  return sections;
}

/** Whether a catalogue entry (or anything with these texts) matches the query by the palette's rule. */
export function textsMatch(texts: readonly string[], query: string): boolean {
  return matches(foldSearch(texts.join("\n")), searchWords(query));
}

export const GENERAL_CATEGORY = "Geral";

/** Items by their trimmed category (else "Geral"), in order of first appearance. */
export function byCategory(items: readonly LibraryItem[]): { category: string; items: LibraryItem[] }[] {
  const groups = new Map<string, LibraryItem[]>();
  for (const item of items) {
    const category = item.category?.trim() || GENERAL_CATEGORY;
    const group = groups.get(category);
    if (group) group.push(item);
    else groups.set(category, [item]);
  }
  return [...groups].map(([category, list]) => ({ category, items: list }));
}

export type PaletteRow =
  | { kind: "library"; key: string; entry: LibraryListEntry; count: number }
  | { kind: "category"; key: string; libraryId: string; category: string; count: number; open: boolean }
  | { kind: "tiles"; key: string; entry: LibraryListEntry; items: LibraryItem[] }
  | { kind: "note"; key: string; text: "Carregando itens…" | "Nenhum item nesta biblioteca." };

export interface RowOptions {
  /** Library headers, on the "all" tab. */
  headers: boolean;
  /** Items are grouped by category only without a query. */
  grouped: boolean;
  /** "library id \n category" of the categories closed while the panel is open. */
  collapsed: ReadonlySet<string>;
  /** Tiles per row. */
  columns: number;
}

export const categoryKey = (libraryId: string, category: string) => `${libraryId}\n${category}`;

/** The sections as the rows of the panel's list, tiles packed `columns` to a row. */
export function paletteRows(sections: readonly PaletteSection[], options: RowOptions): PaletteRow[] {
  const rows: PaletteRow[] = [];
  const columns = Math.max(1, options.columns);
  const tiles = (entry: LibraryListEntry, items: LibraryItem[], prefix: string) => {
    for (let i = 0; i < items.length; i += columns) {
      rows.push({ kind: "tiles", key: `${prefix}:${i}`, entry, items: items.slice(i, i + columns) });
    }
  };
  for (const { entry, items } of sections) {
    const id = entry.summary.id;
    if (options.headers) {
      rows.push({ kind: "library", key: `library:${id}`, entry, count: items ? items.length : itemCount(entry) });
    }
    if (items === null) {
      rows.push({ kind: "note", key: `loading:${id}`, text: "Carregando itens…" });
      continue;
    }
    if (items.length === 0) {
      rows.push({ kind: "note", key: `empty:${id}`, text: "Nenhum item nesta biblioteca." });
      continue;
    }
    if (!options.grouped) {
      tiles(entry, items, `items:${id}`);
      continue;
    }
    for (const group of byCategory(items)) {
      const key = categoryKey(id, group.category);
      const open = !options.collapsed.has(key);
      rows.push({
        kind: "category",
        key: `category:${key}`,
        libraryId: id,
        category: group.category,
        count: group.items.length,
        open,
      });
      if (open) tiles(entry, group.items, `tiles:${key}`);
    }
  }
  return rows;
}
