import { nestsDeeperThan } from "@vindra/board";
import type { z } from "zod";
import { HttpError, mediaType, readBody, sendJson } from "../http.js";
import type { RequestContext } from "../router.js";
import { findUser, type DevUser } from "../users.js";

/** Bodies of ordinary requests; page content has its own, larger limit. */
export const JSON_BODY_LIMIT = 1024 * 1024;

/** Who a bearer token speaks for: tokens the tests set first, then live tokens of the identity provider. */
export class Bearers {
  private table = new Map<string, string>();

  constructor(private readonly verify: (token: string) => DevUser | null) {}

  setTokens(tokens: Readonly<Record<string, string | null>>): void {
    for (const [token, sub] of Object.entries(tokens)) {
      if (sub === null) this.table.delete(token);
      else this.table.set(token, sub.toLowerCase());
    }
  }

  clear(): void {
    this.table.clear();
  }

  /** The signed-in user of a request, else a 401 answer. */
  user(ctx: RequestContext): DevUser {
    const header = ctx.req.headers.authorization ?? "";
    const match = /^Bearer\s+(\S+)\s*$/i.exec(header);
    const token = match?.[1];
    const sub = token === undefined ? undefined : this.table.get(token);
    const user = sub !== undefined ? findUser(sub) : token === undefined ? null : this.verify(token);
    if (user === null || user === undefined) {
      throw new HttpError(401, "UNAUTHENTICATED", "Sessão ausente, inválida ou expirada.");
    }
    return user;
  }
}

function issuesOf(error: z.ZodError): { path: string; message: string }[] {
  return error.issues.map((issue) => ({ path: issue.path.map(String).join("."), message: issue.message }));
}

/** Checks a value against a contract schema; a refusal answers 400 INVALID_INPUT with the issues. */
export function validate<S extends z.ZodType>(schema: S, value: unknown): z.output<S> {
  const parsed = schema.safeParse(value);
  if (!parsed.success) {
    const issues = issuesOf(parsed.error);
    throw new HttpError(400, "INVALID_INPUT", issues[0]?.message ?? "Dados inválidos.", { issues });
  }
  return parsed.data;
}

/** The JSON body checked against a schema; an empty body reads as {}. */
export async function readInput<S extends z.ZodType>(
  ctx: RequestContext,
  schema: S,
  limit = JSON_BODY_LIMIT,
): Promise<z.output<S>> {
  return inputFrom(ctx, await readBody(ctx.req, limit), schema);
}

/**
 * How deep a request body may nest arrays and objects. Far past what any content holds (a page's blocks nest
 * 40 deep, a board card's data 32), and well within what the schemas and the service walk recursively.
 */
export const BODY_NESTING_MAX = 256;

/** A body already read, as JSON checked against a schema; an empty body reads as {}. */
export function inputFrom<S extends z.ZodType>(ctx: RequestContext, body: Buffer, schema: S): z.output<S> {
  let value: unknown = {};
  if (body.length > 0) {
    if (mediaType(ctx.req) !== "application/json") {
      throw new HttpError(400, "INVALID_INPUT", "Envie o corpo como application/json.");
    }
    try {
      value = JSON.parse(body.toString("utf8")) as unknown;
    } catch {
      throw new HttpError(400, "INVALID_JSON", "O corpo não é JSON válido.");
    }
    if (nestsDeeperThan(value, BODY_NESTING_MAX)) {
      throw new HttpError(400, "INVALID_INPUT", `O conteúdo enviado passa de ${BODY_NESTING_MAX} níveis de aninhamento.`);
    }
  }
  return validate(schema, value);
}

/** The query string as an object of its first values, checked against a schema. */
export function readQuery<S extends z.ZodType>(ctx: RequestContext, schema: S): z.output<S> {
  const query: Record<string, string> = {};
  for (const [name, value] of ctx.url.searchParams) if (!(name in query)) query[name] = value;
  return validate(schema, query);
}

export function ok(ctx: RequestContext, value: unknown, status = 200): void {
  sendJson(ctx.res, status, value, { "cache-control": "no-store" });
}

export function noContent(ctx: RequestContext): void {
  ctx.res.writeHead(204, { "cache-control": "no-store" });
  ctx.res.end();
}
