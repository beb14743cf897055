// Board libraries: the library file and its items, their validation, the catalogue index, version ranges, the
// index with search, an item's content and insertion, an item made from a selection, and the built-in libraries.
export { BoardLibraryError, LIBRARY_LIMITS, isBoardLibraryError, type BoardLibraryErrorCode } from "./errors.ts";
export type {
  LibraryCatalog,
  LibraryCatalogEntry,
  LibraryCatalogStatus,
  LibraryCompatibility,
  LibraryEntry,
  LibraryEntryKind,
  LibraryFragmentContent,
  LibraryItem,
  LibraryItemSize,
  LibraryManifest,
  LibraryPublisher,
} from "./types.ts";
export { BOARD_LIBRARY_HOST_VERSION, isSemver, satisfiesVersionRange } from "./version.ts";
export { LIBRARY_ENTRY_KINDS, libraryElementRegistry, validateLibraryItem } from "./items.ts";
export {
  assertLibraryCompatible,
  buildLibraryManifest,
  parseLibraryFile,
  parseLibraryManifest,
  serializeLibraryManifest,
  validateLibraryManifest,
} from "./manifest.ts";
export { parseLibraryCatalog } from "./catalog.ts";
export {
  createLibraryIndex,
  itemSearchText,
  libraryItemKey,
  type LibraryIndex,
  type LibraryIndexEntry,
} from "./library-index.ts";
export {
  insertLibraryItem,
  libraryItemContent,
  type LibraryContentOptions,
  type LibraryInsertOptions,
  type LibraryInsertTarget,
} from "./content.ts";
export { selectionToLibraryItem, type SelectionItemDetails } from "./selection.ts";
export { BUILT_IN_LIBRARIES, BUILT_IN_LIBRARY_IDS } from "./builtin/index.ts";
