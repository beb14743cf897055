/*
 * The search parameters of the routes. Values come from the address, so each is read as one plain text or
 * treated as absent (missing, repeated, or anything else), and closed sets fall back to their default.
 * Written without a schema library: these run on the sign-in path, where every kilobyte counts.
 */

type Search = Record<string, unknown>;

/**
 * The address's query as the routes see it: every value stays the text it was written as (an id of digits
 * such as "2025" is not a number, "true" is not a flag), and a repeated key gives the list of its texts.
 */
export function parseSearchText(query: string): Search {
  const search: Record<string, string | string[]> = {};
  for (const [key, value] of new URLSearchParams(query.startsWith("?") ? query.slice(1) : query)) {
    const earlier = search[key];
    search[key] = earlier === undefined ? value : [...(Array.isArray(earlier) ? earlier : [earlier]), value];
  }
  return search;
}

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

export interface DocumentSearch {
  comment?: string;
}

/** "comment": trimmed, and dropped when nothing is left. */
export function validateDocumentSearch(search: Search): DocumentSearch {
  const comment = text(search.comment)?.trim();
  return comment ? { comment } : {};
}

/** "tab" of the account pages. */
export { parseAccountSettingsSearch as validateAccountSearch } from "../../features/settings";

export function validateLoginSearch(search: Search): { returnTo?: string } {
  const returnTo = text(search.returnTo);
  return returnTo === undefined ? {} : { returnTo };
}

export function validateInvitationSearch(search: Search): { token?: string } {
  const token = text(search.token);
  return token === undefined ? {} : { token };
}
