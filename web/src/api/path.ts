import { translate } from "../i18n/translate";
import { isUuid } from "@vindra/contract";

/** A value that was about to reach a request path but is not what the path takes. */
export class InvalidPathSegmentError extends Error {
  readonly segment: string;

  constructor(segment: string) {
    super(translate("Endereço de recurso inválido."));
    this.name = "InvalidPathSegmentError";
    this.segment = segment;
  }
}

export type PathValue = string | number;

function encodeSegment(value: PathValue, name: string): string {
  if (typeof value === "number") {
    if (!Number.isSafeInteger(value) || value < 0) throw new InvalidPathSegmentError(name);
    return String(value);
  }
  // "." and ".." would be resolved by the URL parser and climb to another resource.
  if (value === "" || value === "." || value === "..") throw new InvalidPathSegmentError(name);
  return encodeURIComponent(value);
}

/**
 * Builds a service path from a template whose every interpolated value becomes exactly one encoded path
 * segment: apiPath`/workspaces/${id}/documents`.
 */
export function apiPath(strings: TemplateStringsArray, ...values: readonly PathValue[]): string {
  return strings.reduce((path, part, index) => {
    const value = values[index - 1];
    return value === undefined ? path + part : path + encodeSegment(value, `#${index}`) + part;
  });
}

/** A UUID identifier for a path; anything else is refused before a request is made. */
export function uuidSegment(value: string, name: string): string {
  if (!isUuid(value)) throw new InvalidPathSegmentError(name);
  return value;
}

export type QueryValue = string | number | boolean | null | undefined;

/** Appends the given query members, leaving out absent ones; names and values are URL-encoded. */
export function withQuery(path: string, query: Readonly<Record<string, QueryValue>>): string {
  const search = new URLSearchParams();
  for (const [name, value] of Object.entries(query)) {
    if (value !== undefined && value !== null) search.append(name, String(value));
  }
  const text = search.toString();
  return text ? `${path}?${text}` : path;
}
