/*
 * Reading stored page HTML in one pass. Pages hold what their editors typed, up to megabytes: every scan here
 * walks the text forward with indexOf and never goes back, so its cost follows the length of the page, whatever
 * the page holds (a backtracking pattern such as <[^>]+> takes the square of the length on "<<<<…").
 */

/** A tag as `<` up to the next `>`, with something between; start and end (past the `>`) in the text. */
export interface TagSpan {
  readonly start: number;
  readonly end: number;
}

/** The tags of a text in order: each `<` with at least one character before the next `>`. */
export function* htmlTags(html: string): Generator<TagSpan> {
  let from = 0;
  for (;;) {
    const start = html.indexOf("<", from);
    if (start < 0) return;
    const close = html.indexOf(">", start + 1);
    // No `>` after this `<` means none after any later one either.
    if (close < 0) return;
    if (close === start + 1) {
      from = start + 1;
      continue;
    }
    yield { start, end: close + 1 };
    from = close + 1;
  }
}

const RAW_TEXT_ELEMENTS = ["script", "style"] as const;

/** The element a tag opens when it is a script or style start tag (`<script…>`, any case). */
function rawTextElement(html: string, tag: TagSpan): string | null {
  for (const name of RAW_TEXT_ELEMENTS) {
    if (html.slice(tag.start + 1, tag.start + 1 + name.length).toLowerCase() === name) return name;
  }
  return null;
}

/** Where `</name>` (any case) next begins at or after `from`, or -1. */
function closingTagAt(html: string, name: string, from: number): number {
  const length = name.length + 3;
  for (let at = html.indexOf("</", from); at >= 0; at = html.indexOf("</", at + 2)) {
    if (html.slice(at, at + length).toLowerCase() === `</${name}>`) return at;
  }
  return -1;
}

const ENTITIES: Readonly<Record<string, string>> = {
  "&nbsp;": " ",
  "&amp;": "&",
  "&lt;": "<",
  "&gt;": ">",
  "&quot;": '"',
  "&#39;": "'",
};
const ENTITY = /&(?:nbsp|amp|lt|gt|quot|#39);/g;

/**
 * The readable text of stored HTML: tags are spaces, script and style elements go with their content, the
 * common entities are decoded, runs of white space are one space.
 */
export function htmlText(html: string): string {
  const parts: string[] = [];
  // A raw-text element whose closing tag was not found: none is found later either.
  const unclosed = new Set<string>();
  let from = 0;
  let skipTo = 0;
  for (const tag of htmlTags(html)) {
    if (tag.start < skipTo) continue;
    parts.push(html.slice(from, tag.start), " ");
    from = tag.end;
    const element = rawTextElement(html, tag);
    if (element === null || unclosed.has(element)) continue;
    const closing = closingTagAt(html, element, tag.end);
    if (closing < 0) {
      unclosed.add(element);
      continue;
    }
    from = skipTo = closing + element.length + 3;
  }
  parts.push(html.slice(from));
  return parts
    .join("")
    .replace(ENTITY, (entity) => ENTITIES[entity] ?? entity)
    .replace(/\s+/g, " ")
    .trim();
}

const isWordChar = (char: string | undefined): boolean => char !== undefined && /[A-Za-z0-9_]/.test(char);

/** Lower case for ASCII letters only, so that every position stays where it was. */
const asciiLower = (text: string): string => text.replace(/[A-Z]/g, (char) => char.toLowerCase());

/** Whether `word` (lower case) stands in a tag with no letter, digit or underscore touching it on either side (any case). */
export function tagHasWord(tag: string, word: string): boolean {
  const lower = asciiLower(tag);
  for (let at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1)) {
    if (!isWordChar(lower[at - 1]) && !isWordChar(lower[at + word.length])) return true;
  }
  return false;
}

/** The value of `name="…"` in a tag (`name` given in lower case, matched in any, not part of a longer word before it), or null. */
export function tagAttribute(tag: string, name: string): string | null {
  const lower = asciiLower(tag);
  const opening = `${name}="`;
  for (let at = lower.indexOf(opening); at >= 0; at = lower.indexOf(opening, at + 1)) {
    if (isWordChar(lower[at - 1])) continue;
    const valueStart = at + opening.length;
    const valueEnd = tag.indexOf('"', valueStart);
    // No closing quote for this value means none for a later one either.
    if (valueEnd < 0) return null;
    return tag.slice(valueStart, valueEnd);
  }
  return null;
}

/** Page HTML without the empty paragraphs (with the white space around them) that end it. */
export function withoutTrailingEmptyParagraphs(html: string): string {
  const isSpace = (char: string | undefined) => char !== undefined && /\s/.test(char);
  let cut = html.length;
  for (;;) {
    let at = cut;
    while (isSpace(html[at - 1])) at -= 1;
    if (!html.endsWith("</p>", at)) break;
    at -= 4;
    while (isSpace(html[at - 1])) at -= 1;
    if (!html.endsWith("<p>", at)) break;
    cut = at - 3;
  }
  return html.slice(0, cut);
}
