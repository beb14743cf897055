export interface HighlightPiece {
  readonly text: string;
  readonly marked: boolean;
}

const escapePattern = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/**
 * Splits `text` around every occurrence of the trimmed query, without regard to case but with regard to
 * accents, marking the occurrences. The pieces are plain text for the view to render as text nodes.
 */
export function highlightPieces(text: string, query: string): HighlightPiece[] {
  const needle = query.trim();
  if (needle === "") return text === "" ? [] : [{ text, marked: false }];
  const lowered = needle.toLocaleLowerCase("pt-BR");
  return text
    .split(new RegExp(`(${escapePattern(needle)})`, "iu"))
    .filter((piece) => piece !== "")
    .map((piece) => ({ text: piece, marked: piece.toLocaleLowerCase("pt-BR") === lowered }));
}
