import { highlightPieces } from "./highlight";

/**
 * A title or snippet with the query marked. Every piece is a text node, so markup that a document's text
 * happens to hold is shown as written.
 */
export function HighlightedText({ text, query }: { text: string; query: string }) {
  return (
    <>
      {highlightPieces(text, query).map((piece, at) =>
        piece.marked ? (
          <mark key={at} className="rounded-[3px] bg-[#e5a53a]/32 px-px text-inherit dark:bg-[#e5a53a]/45">
            {piece.text}
          </mark>
        ) : (
          piece.text
        ),
      )}
    </>
  );
}
