import type { Node as PMNode } from "@tiptap/pm/model";

/* Matches of the find panel: searched in each text node alone, so a match never crosses a mark border. */

export interface FindQuery {
  text: string;
  caseSensitive: boolean;
}

export interface FindMatch {
  from: number;
  to: number;
}

const LOCALE = "pt-BR";

function matchesInText(text: string, base: number, query: FindQuery, found: FindMatch[]): void {
  const needle = query.caseSensitive ? query.text : query.text.toLocaleLowerCase(LOCALE);
  const haystack = query.caseSensitive ? text : text.toLocaleLowerCase(LOCALE);
  if (haystack.length === text.length) {
    for (let at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.length)) {
      found.push({ from: base + at, to: base + at + needle.length });
    }
    return;
  }
  // Lower case changed the text's length: compare at each position of the original instead.
  for (let at = 0; at + query.text.length <= text.length;) {
    if (text.slice(at, at + query.text.length).toLocaleLowerCase(LOCALE) === needle) {
      found.push({ from: base + at, to: base + at + query.text.length });
      at += query.text.length;
    } else at += 1;
  }
}

/** Non-overlapping matches, left to right, in the text nodes of `node` (whose content starts at `start`). */
export function findMatches(node: PMNode, start: number, query: FindQuery, found: FindMatch[] = []): FindMatch[] {
  if (query.text === "") return found;
  node.descendants((child, pos) => {
    if (child.isText) matchesInText(child.text!, start + pos, query, found);
    return true;
  });
  return found;
}
