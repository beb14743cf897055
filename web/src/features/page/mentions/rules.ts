import { MENTION_PATTERN, formatMention } from "../outside";

/** One piece of a text with mentions: plain text, or a mention with its id, its name and the token as written. */
export type MentionSegment =
  { kind: "text"; text: string } | { kind: "mention"; userId: string; displayName: string; token: string };

const FALLBACK_NAME = "Pessoa";

/** A text cut into its plain runs and its mention tokens, in order. */
export function mentionSegments(text: string): MentionSegment[] {
  const segments: MentionSegment[] = [];
  let at = 0;
  for (const match of text.matchAll(new RegExp(MENTION_PATTERN.source, "gi"))) {
    if (match.index > at) segments.push({ kind: "text", text: text.slice(at, match.index) });
    const name = match[1]!.replace(/\s+/g, " ").trim();
    segments.push({ kind: "mention", userId: match[2]!, displayName: name || FALLBACK_NAME, token: match[0] });
    at = match.index + match[0].length;
  }
  if (at < text.length) segments.push({ kind: "text", text: text.slice(at) });
  return segments;
}

/** "@" at the start or after a blank, then up to 40 characters that are neither blank nor "@[]()", up to the caret. */
const TYPING = /(^|\s)@([^\s@[\]()]{0,40})$/;

/** The mention being typed before the caret: where its "@" is and what follows it; none when there is none. */
export function mentionAtCaret(text: string, caret: number): { start: number; query: string } | null {
  const before = text.slice(0, Math.max(0, Math.min(caret, text.length)));
  const match = TYPING.exec(before);
  if (match === null) return null;
  const query = match[2] ?? "";
  return { start: before.length - query.length - 1, query };
}

/**
 * The text with a person's token and one space in place of the mention being typed (or at the caret when
 * none is), and the caret right after that space.
 */
export function insertMention(
  text: string,
  caret: number,
  person: { displayName: string; userId: string },
): { text: string; caret: number } {
  const at = Math.max(0, Math.min(caret, text.length));
  const typing = mentionAtCaret(text, at);
  const start = typing === null ? at : typing.start;
  const inserted = `${formatMention(person.displayName, person.userId)} `;
  return { text: text.slice(0, start) + inserted + text.slice(at), caret: start + inserted.length };
}

/** A member's role as the record holds it, with an initial capital (not translated). */
export const roleName = (role: string): string => role.charAt(0).toUpperCase() + role.slice(1);
