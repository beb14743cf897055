import type { DocumentMetadata } from "../../outside";

/** With more candidates than this the picker offers a search field. */
export const PICKER_SEARCH_AFTER = 5;

export const UNTITLED = "Sem título";

export type PagePickerKind = "reference" | "board";

/** What a page may point at: every document of the workspace except the page itself; for an embed, boards only. */
export function pickerCandidates(
  documents: readonly DocumentMetadata[],
  pageId: string,
  kind: PagePickerKind,
): DocumentMetadata[] {
  return documents.filter((document) => document.id !== pageId && (kind === "reference" || document.kind === "board"));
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
