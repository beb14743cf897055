/* Plain text of a saved page and a word diff between two such texts, for the history's comparison views. */

export type DiffPartType = "equal" | "delete" | "insert";

export interface DiffPart {
  type: DiffPartType;
  text: string;
}

/** Above this many table cells ((old tokens + 1) × (new tokens + 1)) the diff keeps only common ends. */
export const DIFF_TABLE_LIMIT = 6_000_000;

const ENTITIES: Readonly<Record<string, string>> = {
  "&nbsp;": " ",
  "&amp;": "&",
  "&lt;": "<",
  "&gt;": ">",
  "&quot;": '"',
  "&#39;": "'",
  "&#039;": "'",
  "&apos;": "'",
};

/** The text of a page's HTML: blocks end in line breaks, other tags become blanks, blank runs collapse. */
export function htmlToText(html: string): string {
  return (
    html
      .replace(/<(script|style)\b[^>]*>[\s\S]*?<\/\1\s*>/gi, "")
      .replace(/<\/(?:p|div|li|h[1-6]|blockquote|tr)\s*>|<br\b[^>]*>/gi, "\n")
      .replace(/<[^>]*>/g, " ")
      .replace(/&(?:nbsp|amp|lt|gt|quot|#0?39|apos);/g, (entity) => ENTITIES[entity] ?? entity)
      .replace(/[ \t]+/g, " ")
      // The blank an opening tag leaves at the start of a line is no part of the text.
      .replace(/ ?\n ?/g, "\n")
      .replace(/\n{3,}/g, "\n\n")
      .trim()
  );
}

const tokens = (text: string): string[] => text.match(/\s+|\S+/g) ?? [];

const WHITE = /\s/;
/** Whether the character at `at` is white space, as the tokens' pattern reads it. */
function white(text: string, at: number): boolean {
  const code = text.charCodeAt(at);
  return code < 128 ? code === 32 || (code >= 9 && code <= 13) : WHITE.test(text.charAt(at));
}

const boundary = (text: string, at: number): boolean => at === 0 || at === text.length || white(text, at) !== white(text, at - 1);

function tokenCount(text: string): number {
  let count = 0;
  for (let at = 0; at < text.length; at++) if (boundary(text, at)) count++;
  return count;
}

function push(parts: DiffPart[], type: DiffPartType, text: string): void {
  if (text === "") return;
  const last = parts[parts.length - 1];
  if (last !== undefined && last.type === type) last.text += text;
  else parts.push({ type, text });
}

/**
 * The common whole tokens at both ends, found over characters so a long text is not cut into tokens: the
 * shared characters end at a token boundary of both texts, or are cut back to the last one.
 */
function commonEnds(a: string, b: string): { start: number; endA: number; endB: number } {
  const shorter = Math.min(a.length, b.length);
  let start = 0;
  while (start < shorter && a.charCodeAt(start) === b.charCodeAt(start)) start++;
  while (start > 0 && !(boundary(a, start) && boundary(b, start))) start--;
  let tail = 0;
  while (tail < shorter - start && a.charCodeAt(a.length - 1 - tail) === b.charCodeAt(b.length - 1 - tail)) tail++;
  while (tail > 0 && !(boundary(a, a.length - tail) && boundary(b, b.length - tail))) tail--;
  return { start, endA: a.length - tail, endB: b.length - tail };
}

/** The word-level changes that turn `before` into `after`; same-type neighbours are merged. */
export function diffWords(before: string, after: string): DiffPart[] {
  if (before === after) return before === "" ? [] : [{ type: "equal", text: before }];
  const parts: DiffPart[] = [];
  if ((tokenCount(before) + 1) * (tokenCount(after) + 1) > DIFF_TABLE_LIMIT) {
    const { start, endA, endB } = commonEnds(before, after);
    push(parts, "equal", before.slice(0, start));
    push(parts, "delete", before.slice(start, endA));
    push(parts, "insert", after.slice(start, endB));
    push(parts, "equal", before.slice(endA));
    return parts;
  }
  const a = tokens(before);
  const b = tokens(after);
  // Tokens as numbers, so the table compares numbers rather than texts.
  const ids = new Map<string, number>();
  const idOf = (token: string) => ids.get(token) ?? (ids.set(token, ids.size), ids.size - 1);
  const x = Int32Array.from(a, idOf);
  const y = Int32Array.from(b, idOf);
  // lcs[i * width + j]: the longest common subsequence of a[i..] and b[j..].
  const width = b.length + 1;
  const lcs = new Uint32Array((a.length + 1) * width);
  for (let i = a.length - 1; i >= 0; i--) {
    const row = i * width;
    const below = row + width;
    const token = x[i]!;
    for (let j = b.length - 1; j >= 0; j--) {
      lcs[row + j] = token === y[j] ? lcs[below + j + 1]! + 1 : Math.max(lcs[below + j]!, lcs[row + j + 1]!);
    }
  }
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) {
    if (x[i] === y[j]) {
      push(parts, "equal", a[i]!);
      i++;
      j++;
    } else if (lcs[(i + 1) * width + j]! >= lcs[i * width + j + 1]!) push(parts, "delete", a[i++]!);
    else push(parts, "insert", b[j++]!);
  }
  push(parts, "delete", a.slice(i).join(""));
  push(parts, "insert", b.slice(j).join(""));
  return parts;
}

/** The old side (all but insertions) and the new side (all but deletions) of a diff. */
export function splitSides(parts: readonly DiffPart[]): { left: DiffPart[]; right: DiffPart[] } {
  return { left: parts.filter((part) => part.type !== "insert"), right: parts.filter((part) => part.type !== "delete") };
}
