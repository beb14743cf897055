import { translate } from "../i18n/translate";
import {
  fillPathTemplate,
  isUuid,
  serviceRoutes,
  type ServiceRouteName,
  type ServiceRouteParams,
  type ServiceRoutes,
} from "@vindra/contract";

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

function encodeSegment(value: PathValue | undefined, name: string): string {
  if (value === undefined) throw new InvalidPathSegmentError(name);
  if (typeof value === "number") {
    if (!Number.isSafeInteger(value) || value < 0) throw new InvalidPathSegmentError(name);
    return String(value);
  }
  // "." and ".." would be resolved by the URL parser and climb to another resource.
  if (value === "" || value === "." || value === "..") throw new InvalidPathSegmentError(name);
  return encodeURIComponent(value);
}

/** A route's parameters, or nothing for a route without any. */
type RouteParamsArgument<Name extends ServiceRouteName> = [keyof ServiceRouteParams<Name, PathValue>] extends [never]
  ? []
  : [params: ServiceRouteParams<Name, PathValue>];

/**
 * The path of a resource the contract declares, under the service base, with every parameter exactly one
 * encoded path segment: servicePath("document", { ws, doc }).
 */
export function servicePath<Name extends ServiceRouteName>(name: Name, ...[params]: RouteParamsArgument<Name>): string {
  const template: ServiceRoutes[Name]["path"] = serviceRoutes[name].path;
  // No parameters are given only for a route that has none.
  const values = params ?? ({} as ServiceRouteParams<Name, PathValue>);
  return fillPathTemplate(template, values, encodeSegment);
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
