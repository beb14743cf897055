import type { IncomingMessage, ServerResponse } from "node:http";
import type { Duplex } from "node:stream";
import {
  fillPathTemplate,
  SERVICE_BASE_PATH,
  serviceRoutes,
  type HttpMethod,
  type ServiceRouteName,
  type ServiceRoutes,
  type ServiceRouteParams,
} from "@vindra/contract";
import type { LegacyPart } from "./persistence/database.js";
import type { StoredTable } from "./persistence/records.js";
import type { LogEntry } from "./requestLog.js";

export type Method = HttpMethod;

export interface RequestContext {
  readonly req: IncomingMessage;
  readonly res: ServerResponse;
  readonly url: URL;
  readonly requestId: string;
  /** Values of the `{name}` segments of the route's path. */
  readonly params: Readonly<Record<string, string>>;
  /** This request's entry in the request log; handlers add the form they read. */
  readonly log: LogEntry;
}

/** The path at which this service answers a resource the contract declares. */
export function routePath(name: ServiceRouteName): string {
  return SERVICE_BASE_PATH + serviceRoutes[name].path;
}

/** The path of one resource of a declared route, each parameter one encoded segment. */
export function resourcePath<Name extends ServiceRouteName>(name: Name, params: ServiceRouteParams<Name, string>): string {
  const template: ServiceRoutes[Name]["path"] = serviceRoutes[name].path;
  return SERVICE_BASE_PATH + fillPathTemplate(template, params, (value) => encodeURIComponent(value ?? ""));
}

export type Handler = (ctx: RequestContext) => void | Promise<void>;

export interface Route {
  readonly method: Method;
  /** An absolute path; a segment written `{name}` matches any one segment. */
  readonly path: string;
  readonly handler: Handler;
}

/** A resource family of the service: its routes, its test controls and how to forget its state. */
export interface ServiceModule {
  readonly routes: readonly Route[];
  /** Test controls, with paths relative to "/__test". */
  readonly controls?: readonly Route[];
  /** Back to the state right after start (codes, tokens, controls...). */
  reset?(): void;
  /** The kinds of record it keeps in the service's store. */
  readonly tables?: readonly StoredTable[];
  /** How it reads its part of a JSON store of earlier versions. */
  readonly legacy?: LegacyPart;
  /** Takes a WebSocket upgrade request it serves; false leaves it to the others. */
  upgrade?(req: IncomingMessage, socket: Duplex, head: Buffer): boolean;
  /** Lets go of what would keep a stopping service open (sockets, timers). */
  close?(): void;
}

export type ServedRoute = Pick<Route, "method" | "path">;

export type RouteMatch =
  | { kind: "found"; route: Route; params: Record<string, string> }
  | { kind: "wrong-method"; allowed: Method[] }
  | { kind: "none" };

function matchPath(pattern: string, path: string): Record<string, string> | null {
  const want = pattern.split("/");
  const got = path.split("/");
  if (want.length !== got.length) return null;
  const params: Record<string, string> = {};
  for (let i = 0; i < want.length; i++) {
    const w = want[i] ?? "";
    const g = got[i] ?? "";
    if (w.startsWith("{") && w.endsWith("}")) {
      if (g === "") return null;
      try {
        params[w.slice(1, -1)] = decodeURIComponent(g);
      } catch {
        return null;
      }
    } else if (w !== g) {
      return null;
    }
  }
  return params;
}

export class Router {
  private readonly routes: Route[] = [];

  add(route: Route): void {
    this.routes.push(route);
  }

  /** Every route's method and path, in the order a request tries them. */
  list(): ServedRoute[] {
    return this.routes.map(({ method, path }) => ({ method, path }));
  }

  match(method: string, path: string): RouteMatch {
    const allowed: Method[] = [];
    for (const route of this.routes) {
      const params = matchPath(route.path, path);
      if (params === null) continue;
      if (route.method === method) return { kind: "found", route, params };
      allowed.push(route.method);
    }
    return allowed.length > 0 ? { kind: "wrong-method", allowed } : { kind: "none" };
  }
}
