/** The longest query the search resource takes, in UTF-16 code units. */
export const SEARCH_QUERY_MAX = 200;

/**
 * The query as it is sent: trimmed and cut to what the search resource takes, so a pasted paragraph still
 * searches by its beginning instead of being refused. A cut never splits a character in two.
 */
export function searchTerm(query: string): string {
  const trimmed = query.trim();
  if (trimmed.length <= SEARCH_QUERY_MAX) return trimmed;
  let end = SEARCH_QUERY_MAX;
  const last = trimmed.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return trimmed.slice(0, end).trimEnd();
}
