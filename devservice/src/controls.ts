import { z } from "zod";
import { HttpError, mediaType, readBody, sendJson } from "./http.js";
import type { RequestContext, Route } from "./router.js";

/** A test control that applies to the next `count` requests it is asked about, then lapses. */
export class NextRequests<T> {
  private value: T | null = null;
  private remaining = 0;

  set(value: T, count: number): void {
    this.value = count > 0 ? value : null;
    this.remaining = Math.max(0, count);
  }

  /** The value when the control still applies to this request, counting it as used. */
  take(): T | null {
    if (this.value === null || this.remaining <= 0) return null;
    const value = this.value;
    this.remaining -= 1;
    if (this.remaining === 0) this.value = null;
    return value;
  }

  clear(): void {
    this.value = null;
    this.remaining = 0;
  }
}

export type Sleep = (ms: number) => Promise<void>;

/** Timer-based waits that a stopping service can drop all at once. */
export class Sleeper {
  private readonly timers = new Set<NodeJS.Timeout>();

  readonly sleep: Sleep = (ms) =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.timers.delete(timer);
        resolve();
      }, ms);
      this.timers.add(timer);
    });

  close(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }
}

const CONTROL_BODY_LIMIT = 64 * 1024;

async function readJson(ctx: RequestContext, limit: number): Promise<unknown> {
  const body = await readBody(ctx.req, limit);
  if (body.length === 0) return {};
  if (mediaType(ctx.req) !== "application/json") {
    throw new HttpError(400, "INVALID_INPUT", "Envie o corpo como application/json.");
  }
  try {
    return JSON.parse(body.toString("utf8")) as unknown;
  } catch {
    throw new HttpError(400, "INVALID_JSON", "O corpo não é JSON válido.");
  }
}

/**
 * A POST test control: the JSON body is checked against `schema` (an empty body counts as {}),
 * then handed to `apply`, whose result (or {"ok": true}) is the answer.
 */
export function controlRoute<S extends z.ZodType>(
  path: string,
  schema: S,
  apply: (input: z.output<S>) => unknown,
  limit = CONTROL_BODY_LIMIT,
): Route {
  return {
    method: "POST",
    path,
    handler: async (ctx) => {
      const parsed = schema.safeParse(await readJson(ctx, limit));
      if (!parsed.success) {
        const issues = parsed.error.issues.map((issue) => ({
          path: issue.path.map(String).join("."),
          message: issue.message,
        }));
        throw new HttpError(400, "INVALID_INPUT", "Controle de teste inválido.", { issues });
      }
      sendJson(ctx.res, 200, apply(parsed.data) ?? { ok: true });
    },
  };
}

/** A count of requests a control applies to. */
export const countSchema = z.number().int().min(0).max(10_000).default(1);
