import type { LibraryItem } from "@vindra/board/libraries";
import type { PlacementLibraryItem } from "../screen/placement";
import type { LibraryListEntry } from "./merged";

/*
 * The libraries the open panel lists, for the board screen's drops and inserts: a dragged item is looked up here
 * when it lands, so an item whose library was removed meanwhile is reported rather than inserted.
 */

let listed: readonly LibraryListEntry[] = [];

export function setListedLibraries(libraries: readonly LibraryListEntry[]): void {
  listed = libraries;
}

export function findListedItem(libraryId: string, itemId: string): { item: LibraryItem; libraryName: string } | null {
  const entry = listed.find((library) => library.summary.id === libraryId);
  const item = entry?.manifest?.items.find((candidate) => candidate.id === itemId);
  return entry && item ? { item, libraryName: entry.summary.name } : null;
}

const ENTRIES: Record<LibraryItem["entry"]["kind"], PlacementLibraryItem["entry"]> = {
  fragment: "elements",
  structuredCard: "structured-card",
  registeredType: "custom-type",
};

/** An item as the board screen's placement sees it. */
export const placementItem = (libraryId: string, item: LibraryItem): PlacementLibraryItem => ({
  libraryId,
  id: item.id,
  title: item.title,
  ...(item.size ? { size: item.size } : {}),
  entry: ENTRIES[item.entry.kind],
});
