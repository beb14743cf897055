import { randomUuid } from "../../api";
import { noteTextFromHtml } from "./note-text";

/*
 * Which line of the note is which paragraph of the page. The main editor gives every block an id that links
 * and comments point at; the note keeps it: an unchanged line keeps its paragraph's id, a line edited in
 * place keeps the id of the line it replaced, and a new line gets a new one.
 */

export interface NoteLine {
  text: string;
  id: string | null;
}

const linesOf = (text: string) => text.replace(/\r\n?/g, "\n").split("\n");
/** Beyond this many line pairs the middle of a change is paired by position instead of compared. */
const COMPARE_LIMIT = 250_000;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const blockIdOf = (node: Record<string, unknown>): string | null =>
  isRecord(node.attrs) && typeof node.attrs.blockId === "string" && node.attrs.blockId !== "" ? node.attrs.blockId : null;

/** A paragraph's text: its text nodes, a line break as a new line. */
const paragraphText = (node: Record<string, unknown>): string =>
  Array.isArray(node.content)
    ? node.content.map((child) => (isRecord(child) && typeof child.text === "string" ? child.text : "\n")).join("")
    : "";

const PARAGRAPH = /<p(?:\s+data-block-id="([^"]*)")?\s*>([\s\S]*?)<\/p\s*>/gi;

/** The page's paragraphs, each line with the id of its paragraph on its first line. */
function paragraphLines(content: { html: string; json: unknown }): NoteLine[] {
  const paragraphs: { text: string; id: string | null }[] = [];
  if (isRecord(content.json) && Array.isArray(content.json.content)) {
    for (const node of content.json.content)
      if (isRecord(node)) paragraphs.push({ text: paragraphText(node), id: blockIdOf(node) });
  } else {
    for (const [, id, inner] of content.html.matchAll(PARAGRAPH)) {
      paragraphs.push({ text: noteTextFromHtml(inner ?? "").replace(/\n+$/, ""), id: id || null });
    }
  }
  return paragraphs.flatMap(({ text, id }) => linesOf(text).map((line, at) => ({ text: line, id: at === 0 ? id : null })));
}

/** The note's lines of a page's content, as its text shows them, with the ids of their paragraphs. */
export function noteLinesOf(content: { html: string; json: unknown }, text: string = noteTextFromHtml(content.html)): NoteLine[] {
  const shown = linesOf(text);
  const ids = alignIds(paragraphLines(content), shown, () => null);
  return shown.map((line, at) => ({ text: line, id: ids[at] ?? null }));
}

/** The ids of the note's new lines against the lines they were before. */
export function alignIds(before: readonly NoteLine[], after: readonly string[], fresh: () => string | null): (string | null)[] {
  const ids: (string | null)[] = new Array<string | null>(after.length).fill(null);
  let head = 0;
  while (head < before.length && head < after.length && before[head]!.text === after[head]) {
    ids[head] = before[head]!.id;
    head += 1;
  }
  let tail = 0;
  while (
    tail < before.length - head &&
    tail < after.length - head &&
    before[before.length - 1 - tail]!.text === after[after.length - 1 - tail]
  ) {
    ids[after.length - 1 - tail] = before[before.length - 1 - tail]!.id;
    tail += 1;
  }
  const old = before.slice(head, before.length - tail);
  const next = after.slice(head, after.length - tail);
  const middle = old.length * next.length <= COMPARE_LIMIT ? matchMiddle(old, next) : pairByPosition(old, next.length);
  middle.forEach((id, at) => (ids[head + at] = id));
  const used = new Set<string>();
  return ids.map((id) => {
    // An id kept twice (a line copied) is the first one's; every other line gets a new one.
    if (id !== null && !used.has(id)) return (used.add(id), id);
    return fresh();
  });
}

/** Ids for the changed middle: lines equal to a line before keep its id, runs between them pair by position. */
function matchMiddle(old: readonly NoteLine[], next: readonly string[]): (string | null)[] {
  // The longest common subsequence, computed backwards so the walk below goes forwards.
  const width = next.length + 1;
  const lengths = new Uint32Array((old.length + 1) * width);
  for (let i = old.length - 1; i >= 0; i -= 1) {
    for (let j = next.length - 1; j >= 0; j -= 1) {
      lengths[i * width + j] =
        old[i]!.text === next[j]
          ? lengths[(i + 1) * width + j + 1]! + 1
          : Math.max(lengths[(i + 1) * width + j]!, lengths[i * width + j + 1]!);
    }
  }
  const ids: (string | null)[] = [];
  let i = 0;
  let j = 0;
  let removed: NoteLine[] = [];
  let added = 0;
  const settle = () => {
    ids.push(...pairByPosition(removed, added));
    removed = [];
    added = 0;
  };
  while (i < old.length || j < next.length) {
    if (i < old.length && j < next.length && old[i]!.text === next[j]) {
      settle();
      ids.push(old[i]!.id);
      i += 1;
      j += 1;
    } else if (j < next.length && (i === old.length || lengths[i * width + j + 1]! >= lengths[(i + 1) * width + j]!)) {
      added += 1;
      j += 1;
    } else {
      removed.push(old[i]!);
      i += 1;
    }
  }
  settle();
  return ids;
}

/** New lines in place of old ones: each takes the id of the old line at its position, the rest none. */
const pairByPosition = (old: readonly NoteLine[], count: number): (string | null)[] =>
  Array.from({ length: count }, (_, at) => old[at]?.id ?? null);

/** A fresh block id for a new line. */
export const newLineId = (): string => randomUuid();
