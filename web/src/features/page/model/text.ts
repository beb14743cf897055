/** Runs of white space collapsed to one blank, trimmed, cut to `max` characters (not UTF-16 units). */
export function oneLine(value: unknown, max: number): string {
  if (typeof value !== "string") return "";
  return cutCharacters(value.replace(/\s+/g, " ").trim(), max);
}

export function cutCharacters(value: string, max: number): string {
  // Counting by code points keeps an emoji whole.
  const characters = Array.from(value);
  return characters.length <= max ? value : characters.slice(0, max).join("");
}

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** A trimmed id of 1 to `max` characters, else none. */
export function readId(value: unknown, max: number): string | null {
  if (typeof value !== "string") return null;
  const id = value.trim();
  return id.length >= 1 && id.length <= max ? id : null;
}
