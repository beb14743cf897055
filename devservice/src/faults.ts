import type { IncomingMessage, ServerResponse } from "node:http";
import { z } from "zod";
import { controlRoute, countSchema, type Sleep } from "./controls.js";
import { sendJson } from "./http.js";
import type { ServiceModule } from "./router.js";

/*
 * Injected failures: the next requests that match a rule wait, fail with a status and code, or lose their
 * connection, before any route sees them; or they are handled and lose their connection instead of the
 * answer. Rules apply in the order they were set.
 */

const ruleSchema = z.strictObject({
  /** Any method when absent; preflights are never touched. */
  method: z.enum(["GET", "POST", "PUT", "PATCH", "DELETE"]).optional(),
  /** A path whose segments may be "*" (any one segment); a final "**" matches any rest. */
  path: z.string().startsWith("/"),
  count: countSchema,
  delayMs: z.number().int().min(0).max(300_000).default(0),
  status: z.number().int().min(400).max(599).optional(),
  /** Any code, so tests can also send one the client does not know. */
  code: z
    .string()
    .regex(/^[A-Z][A-Z0-9_]*$/)
    .optional(),
  message: z.string().optional(),
  drop: z.boolean().default(false),
  /** The request is handled as usual, and then its connection is lost instead of answered. */
  dropAnswer: z.boolean().default(false),
});

type Rule = z.output<typeof ruleSchema> & { remaining: number };

export function pathMatches(pattern: string, path: string): boolean {
  const want = pattern.split("/");
  const got = path.split("/");
  for (let i = 0; i < want.length; i++) {
    const w = want[i];
    if (w === "**" && i === want.length - 1) return got.length >= want.length;
    const g = got[i];
    if (g === undefined || (w !== "*" && w !== g)) return false;
  }
  return want.length === got.length;
}

/**
 * Whatever the route answers never leaves: the head is written as usual (so the request's changes are stored),
 * and the connection is lost where the answer would be sent.
 */
function loseAnswer(req: IncomingMessage, res: ServerResponse): void {
  const socket = req.socket;
  res.end = (() => {
    socket.destroy();
    return res;
  }) as ServerResponse["end"];
}

export class Faults {
  private rules: Rule[] = [];

  constructor(private readonly sleep: Sleep) {}

  /** The rule that applies to this request, counted as used. */
  private take(method: string, path: string): Rule | null {
    if (method === "OPTIONS") return null;
    const rule = this.rules.find(
      (r) => r.remaining > 0 && (r.method === undefined || r.method === method) && pathMatches(r.path, path),
    );
    if (rule === undefined) return null;
    rule.remaining -= 1;
    this.rules = this.rules.filter((r) => r.remaining > 0);
    return rule;
  }

  /** Applies a matching rule; true when the request should still be answered as usual. */
  async apply(req: IncomingMessage, res: ServerResponse, path: string, requestId: string): Promise<boolean> {
    const rule = this.take(req.method ?? "GET", path);
    if (rule === null) return true;
    if (rule.delayMs > 0) await this.sleep(rule.delayMs);
    if (rule.drop) {
      req.socket.destroy();
      return false;
    }
    if (rule.dropAnswer) {
      loseAnswer(req, res);
      return true;
    }
    if (rule.status === undefined) return true;
    const error = {
      code: rule.code ?? "INTERNAL",
      message: rule.message ?? "Falha injetada pelo teste.",
      requestId,
      details: null,
    };
    sendJson(res, rule.status, { error });
    return false;
  }

  readonly module: ServiceModule = {
    routes: [],
    controls: [
      controlRoute("/faults", ruleSchema, (rule) => {
        this.rules = this.rules.filter((r) => !(r.path === rule.path && r.method === rule.method));
        if (rule.count > 0) this.rules.push({ ...rule, remaining: rule.count });
      }),
    ],
    reset: () => {
      this.rules = [];
    },
  };
}
