import { ancestors, canMove, findDocument, sectionOf, type HierarchyDocument, type Section } from "./hierarchy";

/* The destinations the move dialog offers for one document. */

export interface Destination {
  /** "root:" and the section, or a document id. */
  readonly value: string;
  readonly section: Section;
  readonly parentId: string | null;
  /** The path of titles for a document; empty for a section's root (the dialog names it). */
  readonly path: string;
}

export const rootDestination = (section: Section) => `root:${section}`;

/** For each offered section: its root, then every document of it that may take the document, by path. */
export function moveDestinations(
  list: readonly HierarchyDocument[],
  id: string,
  sections: readonly Section[],
  untitled: string,
): Destination[] {
  const title = (document: HierarchyDocument) => document.title || untitled;
  const destinations: Destination[] = [];
  for (const section of sections) {
    destinations.push({ value: rootDestination(section), section, parentId: null, path: "" });
    for (const document of list) {
      if (sectionOf(document) !== section || !canMove(list, id, document.id)) continue;
      const path = [...ancestors(list, document.id), document].map(title).join(" / ");
      destinations.push({ value: document.id, section, parentId: document.id, path });
    }
  }
  return destinations;
}

/** The document's parent when it is listed in an offered section, else the root of its own section (or the first). */
export function initialDestination(list: readonly HierarchyDocument[], id: string, sections: readonly Section[]): string {
  const document = findDocument(list, id);
  const parent = findDocument(list, document?.parentId);
  if (parent && sections.includes(sectionOf(parent))) return parent.id;
  const own = document ? sectionOf(document) : undefined;
  return rootDestination(own !== undefined && sections.includes(own) ? own : (sections[0] ?? "shared"));
}
