/** A mention token: "@[" display name "](" user id ")". */
const MENTION_SOURCE =
  "@\\[([^\\]\\r\\n]{1,80})\\]\\(([0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})\\)";

/** Every mention token of a text (global; use with matchAll or replace). */
export const MENTION_PATTERN = new RegExp(MENTION_SOURCE, "gi");
export const COMMENT_MENTION_PATTERN = MENTION_PATTERN;

export const MENTION_NAME_MAX = 80;
export const MENTION_FALLBACK_NAME = "Pessoa";

function mentionName(displayName: string): string {
  const name =
    displayName
      .replace(/[\]\r\n]/g, " ")
      .replace(/\s+/g, " ")
      .trim() || MENTION_FALLBACK_NAME;
  if (name.length <= MENTION_NAME_MAX) return name;
  const cut = name.slice(0, MENTION_NAME_MAX);
  // Never leave half of a surrogate pair at the end.
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
}

export function formatMention(displayName: string, userId: string): string {
  return `@[${mentionName(displayName)}](${userId})`;
}
export const formatCommentMention = formatMention;

/** Distinct user ids mentioned in a text, lower-cased, in order of first appearance. */
export function parseMentionIds(text: string): string[] {
  const ids = new Set<string>();
  for (const match of text.matchAll(new RegExp(MENTION_SOURCE, "gi"))) {
    ids.add((match[2] ?? "").toLowerCase());
  }
  return [...ids];
}
export const parseCommentMentionIds = parseMentionIds;

/** Mentions of a body: those of its text, then those of its structured value serialised as JSON. */
export function parseBodyMentionIds(text: string, value: unknown): string[] {
  let serialised = "";
  try {
    serialised = JSON.stringify(value) ?? "";
  } catch {
    // A value that cannot be serialised holds no mentions we can read.
  }
  return parseMentionIds(`${text}\n${serialised}`);
}
