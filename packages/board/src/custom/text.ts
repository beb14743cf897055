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
