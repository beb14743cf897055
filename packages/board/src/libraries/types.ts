import type { StructuredCardDescriptor } from "../custom/structured-card.ts";
import type { BoardEdge, BoardElement, BoardGroup, JsonObject } from "../scene/types.ts";

/* The library file and its items, as validation answers them (keys in this order). */

export interface LibraryFragmentContent {
  elements: BoardElement[];
  edges: BoardEdge[];
  groups?: BoardGroup[];
  background?: string;
}

export type LibraryEntry =
  | { kind: "fragment"; content: LibraryFragmentContent }
  | { kind: "structuredCard"; descriptor: StructuredCardDescriptor; initialValues?: JsonObject }
  | { kind: "registeredType"; type: string; initialData?: JsonObject };

export type LibraryEntryKind = LibraryEntry["kind"];

export interface LibraryItemSize {
  width: number;
  height: number;
}

export interface LibraryItem {
  /** Kept as given, blanks included. */
  id: string;
  title: string;
  description?: string;
  category?: string;
  tags?: string[];
  size?: LibraryItemSize;
  /** A safe relative path. */
  preview?: string;
  entry: LibraryEntry;
}

export interface LibraryCompatibility {
  /** A version range the board's own version must satisfy. */
  board?: string;
}

export interface LibraryManifest {
  formatVersion: 1;
  id: string;
  version: string;
  name: string;
  description?: string;
  license: string;
  compatibility?: LibraryCompatibility;
  items: LibraryItem[];
  /** Only present when not empty. */
  warnings?: string[];
}

export type LibraryCatalogStatus = "published" | "deprecated" | "yanked";
export type LibraryPublisher = "vindra" | "community";

export interface LibraryCatalogEntry {
  id: string;
  version: string;
  name: string;
  summary?: string;
  tags?: string[];
  license: string;
  compatibility?: LibraryCompatibility;
  checksum: string;
  manifestUrl: string;
  previewUrl?: string;
  status: LibraryCatalogStatus;
  publisher: LibraryPublisher;
}

export interface LibraryCatalog {
  formatVersion: 1;
  generatedAt?: string;
  entries: LibraryCatalogEntry[];
}
