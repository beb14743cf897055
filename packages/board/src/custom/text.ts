/* Small reading rules shared by the custom types' data parsers. */

/** Whether a value is a plain object (not null, not a list). */
export const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Text cut to `max` characters, then trimmed; anything but a text reads as empty. */
export const cutText = (value: unknown, max: number): string => (typeof value === "string" ? value.slice(0, max).trim() : "");

/** Whether the text is an absolute http or https URL. */
export function isHttpUrl(text: string): boolean {
  try {
    const url = new URL(text);
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "";
  } catch {
    return false;
  }
}

const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

/**
 * Whether a text is a relative path that stays below the folder it is resolved against: no scheme, no leading
 * slash or backslash, no backslash, query, fragment or white space, and no ".." segment, also once percent-decoded.
 */
export function isSafeRelativePath(text: string, maxLength = 200): boolean {
  if (text.length < 1 || text.length > maxLength || SCHEME.test(text) || /^[/\\]/.test(text) || /[\\?#\s]/.test(text)) {
    return false;
  }
  let decoded: string;
  try {
    decoded = decodeURIComponent(text);
  } catch {
    return false;
  }
  if (/^[/\\]/.test(decoded)) return false;
  return ![text, decoded].some((path) => path.split(/[/\\]/).includes(".."));
}
