import type { DocumentMetadata } from "../../outside";

/** With more candidates than this the picker offers a search field. */
export const PICKER_SEARCH_AFTER = 5;

export const UNTITLED = "Sem título";

/** The boards a page may embed: every board of the workspace except the page itself. */
export function boardCandidates(documents: readonly DocumentMetadata[], pageId: string): DocumentMetadata[] {
  return documents.filter((document) => document.kind === "board" && document.id !== pageId);
}

/** The candidates whose title (or the untitled text) contains the trimmed query, both lowered by Portuguese rules. */
export function filterCandidates(
  candidates: readonly DocumentMetadata[],
  query: string,
  untitled = UNTITLED,
): readonly DocumentMetadata[] {
  const needle = query.trim().toLocaleLowerCase("pt-BR");
  if (needle === "") return candidates;
  return candidates.filter((document) => (document.title || untitled).toLocaleLowerCase("pt-BR").includes(needle));
}
