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

function push(parts: DiffPart[], type: DiffPartType, text: string): void {
  if (text === "") return;
  const last = parts[parts.length - 1];
  if (last !== undefined && last.type === type) last.text += text;
  else parts.push({ type, text });
}

/** The word-level changes that turn `before` into `after`; same-type neighbours are merged. */
export function diffWords(before: string, after: string): DiffPart[] {
  if (before === after) return before === "" ? [] : [{ type: "equal", text: before }];
  const a = tokens(before);
  const b = tokens(after);
  const parts: DiffPart[] = [];
  if ((a.length + 1) * (b.length + 1) > DIFF_TABLE_LIMIT) {
    let start = 0;
    while (start < a.length && start < b.length && a[start] === b[start]) start++;
    let endA = a.length;
    let endB = b.length;
    while (endA > start && endB > start && a[endA - 1] === b[endB - 1]) (endA--, endB--);
    push(parts, "equal", a.slice(0, start).join(""));
    push(parts, "delete", a.slice(start, endA).join(""));
    push(parts, "insert", b.slice(start, endB).join(""));
    push(parts, "equal", a.slice(endA).join(""));
    return parts;
  }
  // lcs[i * width + j]: the longest common subsequence of a[i..] and b[j..].
  const width = b.length + 1;
  const lcs = new Uint32Array((a.length + 1) * width);
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      lcs[i * width + j] =
        a[i] === b[j] ? lcs[(i + 1) * width + j + 1]! + 1 : Math.max(lcs[(i + 1) * width + j]!, lcs[i * width + j + 1]!);
    }
  }
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) {
    if (a[i] === b[j]) {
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
