import { randomUUID } from "node:crypto";
import {
  createServer,
  ServerResponse,
  type IncomingMessage,
  type OutgoingHttpHeader,
  type OutgoingHttpHeaders,
  type Server,
} from "node:http";
import type { AddressInfo } from "node:net";
import type { Duplex } from "node:stream";
import { Clock } from "./clock.js";
import { Sleeper, type Sleep } from "./controls.js";
import { Faults } from "./faults.js";
import { HttpError, sendEnvelope, sendJson, sendText } from "./http.js";
import { createOidcProvider, type OidcProvider } from "./oidc/index.js";
import { StoreDatabase, StoreWriteError } from "./persistence/database.js";
import { logEntry, RequestLog, type LogEntry } from "./requestLog.js";
import { Router, type RequestContext, type ServedRoute, type ServiceModule } from "./router.js";
import { createUpdatesModule } from "./updates.js";
import { createWebClientModule } from "./web-client.js";
import { createWorkspaceModule } from "./workspace/index.js";

export interface DevServiceOptions {
  readonly host?: string;
  /** 0 picks a free port. */
  readonly port?: number;
  /** The clock, in milliseconds since the epoch; tests move it to expire codes and tokens. */
  readonly now?: () => number;
  /** How delay controls wait; tests replace it to release delayed requests themselves. */
  readonly sleep?: Sleep;
  /**
   * The SQLite database that keeps the data across restarts (workspaces, documents, the provider's key and
   * refresh tokens), written change by change. Without it the same database lives in memory.
   */
  readonly storeFile?: string;
  /** Where warnings about the store go; standard error unless given. */
  readonly warn?: (text: string) => void;
  /** The built web client (web/dist), whose public pages the service then serves at its own origin. */
  readonly webClientRoot?: string;
}

export interface DevService {
  /** "http://127.0.0.1:<port>" */
  readonly origin: string;
  readonly port: number;
  readonly oidc: OidcProvider;
  /** What it answers, method and path, in the order a request tries them (test controls included). */
  routes(): ServedRoute[];
  close(): Promise<void>;
}

const TEST_PREFIX = "/__test";
const APP_ORIGIN = "vindra://localhost";
const CORS_HEADERS = {
  "access-control-allow-methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
  "access-control-allow-headers": "Authorization, Content-Type, idempotency-key",
  "access-control-max-age": "600",
};
const CORS_EXPOSED = "x-request-id, content-disposition";

/** The web client runs in the desktop app's own scheme, or in a browser on the loopback host. */
export function isAllowedOrigin(origin: string): boolean {
  if (origin === APP_ORIGIN) return true;
  try {
    const url = new URL(origin);
    return url.protocol === "http:" && (url.hostname === "127.0.0.1" || url.hostname === "localhost") && url.origin === origin;
  } catch {
    return false;
  }
}

function parseUrl(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

function originFor(host: string, port: number): string {
  const reachable = host === "0.0.0.0" || host === "::" || host === "" ? "127.0.0.1" : host;
  return `http://${reachable.includes(":") ? `[${reachable}]` : reachable}:${port}`;
}

class App {
  private readonly router = new Router();
  private readonly log = new RequestLog();

  constructor(
    private readonly origin: string,
    private readonly modules: readonly ServiceModule[],
    private readonly now: () => number,
    private readonly faults: Faults,
  ) {
    this.router.add({ method: "GET", path: "/healthz", handler: ({ res }) => sendText(res, 200, "ok") });
    this.router.add({
      method: "POST",
      path: `${TEST_PREFIX}/reset`,
      handler: ({ res }) => {
        for (const module of this.modules) module.reset?.();
        this.log.clear();
        sendJson(res, 200, { ok: true });
      },
    });
    this.router.add({
      method: "GET",
      path: `${TEST_PREFIX}/log`,
      handler: ({ res }) => sendJson(res, 200, { entries: this.log.list() }),
    });
    for (const module of modules) {
      for (const route of module.routes) this.router.add(route);
      for (const control of module.controls ?? []) this.router.add({ ...control, path: `${TEST_PREFIX}${control.path}` });
    }
  }

  readonly routes = (): ServedRoute[] => this.router.list();

  readonly handle = (req: IncomingMessage, res: ServerResponse): void => {
    const requestId = randomUUID();
    res.setHeader("x-request-id", requestId);
    const rawUrl = req.url ?? "";
    // The target is always a path here; gluing it to the origin keeps "//host/x" a path.
    const url = rawUrl.startsWith("/") ? parseUrl(`${this.origin}${rawUrl}`) : null;
    if (url === null) return sendEnvelope(res, requestId, 400, "INVALID_INPUT", "Endereço de requisição inválido.");

    // The log shows what the service was asked, not what the tests did to it.
    const logged = logEntry(req, url, requestId, new Date(this.now()));
    // Test controls stay out of the log and out of reach of injected failures.
    const entry = url.pathname !== TEST_PREFIX && !url.pathname.startsWith(`${TEST_PREFIX}/`) ? logged : null;
    if (entry !== null) {
      this.log.add(entry);
      res.once("finish", () => (entry.status = res.statusCode));
    }

    if (!url.pathname.startsWith("/oidc/") && this.answerCors(req, res, requestId)) return;
    if (entry === null) return this.route(req, res, url, requestId, logged);

    this.faults
      .apply(req, res, url.pathname, requestId)
      .then((proceed) => {
        if (proceed) this.route(req, res, url, requestId, logged);
      })
      .catch((error: unknown) => this.fail({ req, res, url, requestId, params: {}, log: logged }, error));
  };

  private route(req: IncomingMessage, res: ServerResponse, url: URL, requestId: string, entry: LogEntry): void {
    const match = this.router.match(req.method ?? "GET", url.pathname);
    if (match.kind === "none") {
      return sendEnvelope(res, requestId, 404, "NOT_FOUND", "Recurso não encontrado.");
    }
    if (match.kind === "wrong-method") {
      return sendEnvelope(res, requestId, 405, "NOT_FOUND", "Método não permitido neste recurso.", null, {
        allow: match.allowed.join(", "),
      });
    }
    const ctx: RequestContext = { req, res, url, requestId, params: match.params, log: entry };
    Promise.resolve()
      .then(() => match.route.handler(ctx))
      .catch((error: unknown) => this.fail(ctx, error));
  }

  /** Adds CORS headers for allowed origins; answers preflights. True when the request is answered. */
  private answerCors(req: IncomingMessage, res: ServerResponse, requestId: string): boolean {
    const origin = req.headers.origin;
    const allowed = origin !== undefined && isAllowedOrigin(origin);
    const preflight = req.method === "OPTIONS" && req.headers["access-control-request-method"] !== undefined;
    if (allowed) {
      res.setHeader("access-control-allow-origin", origin);
      res.setHeader("vary", "Origin");
    }
    if (!preflight) {
      if (allowed) res.setHeader("access-control-expose-headers", CORS_EXPOSED);
      return false;
    }
    if (!allowed) {
      sendEnvelope(res, requestId, 403, "ORIGIN", "Origem da requisição não autorizada.");
      return true;
    }
    res.writeHead(204, CORS_HEADERS);
    res.end();
    return true;
  }

  private fail(ctx: RequestContext, error: unknown): void {
    if (ctx.res.headersSent) {
      ctx.res.destroy();
      return;
    }
    if (error instanceof HttpError) {
      sendEnvelope(ctx.res, ctx.requestId, error.status, error.code, error.message, error.details, error.headers);
      return;
    }
    const text = error instanceof Error ? (error.stack ?? error.message) : String(error);
    process.stderr.write(`devservice: request ${ctx.requestId} failed: ${text}\n`);
    sendEnvelope(ctx.res, ctx.requestId, 500, "INTERNAL", "Erro interno do serviço de desenvolvimento.");
  }
}

function listen(server: Server, port: number, host: string): Promise<void> {
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      server.off("error", reject);
      resolve();
    });
  });
}

/**
 * Answers that are written only once the changes of their request are stored: the store is written when the
 * answer's head is, and an answer whose changes could not be stored becomes a 503 (the changes undone).
 */
function storedAnswers(commit: () => void): typeof ServerResponse {
  return class StoredAnswer<Request extends IncomingMessage = IncomingMessage> extends ServerResponse<Request> {
    private refusal: Buffer | null = null;

    override writeHead(statusCode: number, ...rest: unknown[]): this {
      try {
        commit();
      } catch (error) {
        if (!(error instanceof StoreWriteError)) throw error;
        const requestId = String(this.getHeader("x-request-id") ?? "");
        const message = "Não foi possível guardar a alteração. Tente novamente.";
        this.refusal = Buffer.from(JSON.stringify({ error: { code: "INTERNAL", message, requestId, details: null } }));
        return super.writeHead(503, {
          "content-type": "application/json; charset=utf-8",
          "content-length": this.refusal.length,
          "cache-control": "no-store",
        });
      }
      const [reason, headers] = rest as [
        string | OutgoingHttpHeaders | OutgoingHttpHeader[] | undefined,
        OutgoingHttpHeaders | OutgoingHttpHeader[] | undefined,
      ];
      return typeof reason === "string" ? super.writeHead(statusCode, reason, headers) : super.writeHead(statusCode, reason);
    }

    override end(...args: unknown[]): this {
      if (this.refusal === null) return super.end(...(args as Parameters<ServerResponse<Request>["end"]>));
      const body = this.refusal;
      this.refusal = null;
      return super.end(body);
    }
  };
}

/** Starts the development service and answers once it listens. */
export async function startDevService(options: DevServiceOptions = {}): Promise<DevService> {
  const host = options.host ?? "127.0.0.1";
  const clock = new Clock(options.now ?? Date.now);
  const now = clock.now;
  const sleeper = new Sleeper();
  const sleep = options.sleep ?? sleeper.sleep;
  const faults = new Faults(sleep);
  let store: StoreDatabase | null = null;
  const commit = (): void => store?.commit();
  const server = createServer({ ServerResponse: storedAnswers(commit) });
  await listen(server, options.port ?? 5000, host);
  const port = (server.address() as AddressInfo).port;
  const origin = originFor(host, port);

  const oidc = createOidcProvider({ origin, now, sleep });
  const workspace = createWorkspaceModule({ now, verifyAccessToken: oidc.verifyAccessToken, commit });
  // The clock comes first so that the modules reset after it start again from the real time.
  const modules: ServiceModule[] = [clock.module, faults.module, oidc.module, createUpdatesModule(), workspace];
  try {
    if (options.webClientRoot !== undefined) modules.push(createWebClientModule(options.webClientRoot, origin));
    const warn = options.warn ?? ((text: string) => process.stderr.write(`devservice: warning: ${text}\n`));
    store = StoreDatabase.open(
      options.storeFile ?? null,
      modules.flatMap((module) => module.tables ?? []),
      {
        warn,
        legacy: modules.flatMap((module) => module.legacy ?? []),
      },
    );
  } catch (error) {
    server.close();
    throw error;
  }
  const opened = store;
  // Attached before this tick ends, so no request can arrive unanswered.
  const app = new App(origin, modules, now, faults);
  server.on("request", app.handle);
  server.on("upgrade", (req: IncomingMessage, socket: Duplex, head: Buffer) => {
    // A page may only open a socket from an origin the service also answers requests from.
    const requestOrigin = req.headers.origin;
    if (requestOrigin !== undefined && !isAllowedOrigin(requestOrigin)) return void socket.destroy();
    if (!modules.some((module) => module.upgrade?.(req, socket, head) === true)) socket.destroy();
  });

  let closing: Promise<void> | null = null;
  return {
    origin,
    port,
    oidc,
    routes: app.routes,
    close: () => {
      closing ??= new Promise<void>((resolve) => {
        sleeper.close();
        for (const module of modules) module.close?.();
        server.close(() => {
          try {
            opened.commit();
          } catch {
            // Already reported; what could not be written is lost with the process.
          }
          opened.close();
          resolve();
        });
        server.closeAllConnections();
      });
      return closing;
    },
  };
}
