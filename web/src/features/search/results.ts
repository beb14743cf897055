import type { DocumentSearchHit, DocumentSearchResult } from "@vindra/contract";

/**
 * The hits of every loaded page in order, each document once: pages are fetched by offset, so a document that
 * moved up between two requests would otherwise come back on the next page as well.
 */
export function flattenHits(pages: readonly DocumentSearchResult[] | undefined): DocumentSearchHit[] {
  const seen = new Set<string>();
  const hits: DocumentSearchHit[] = [];
  for (const page of pages ?? []) {
    for (const hit of page.results) {
      if (seen.has(hit.document.id)) continue;
      seen.add(hit.document.id);
      hits.push(hit);
    }
  }
  return hits;
}
