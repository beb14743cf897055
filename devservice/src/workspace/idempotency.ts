import { createHash } from "node:crypto";
import { HttpError, readBody } from "../http.js";
import type { RequestContext } from "../router.js";
import type { DevUser } from "../users.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok } from "./request.js";
import type { StoredIdempotentAnswer } from "./store.js";

/** What an idempotent write answers: a status and its JSON value (none for 204). */
export interface WriteAnswer {
  readonly status: number;
  readonly value?: unknown;
}

const KEY_HEADER = "idempotency-key";
const KEY_FORM = /^[\x21-\x7e]{1,200}$/;
/** How long a first answer is kept for repetitions. */
const KEEP_MS = 24 * 3_600_000;

const conflict = (message: string) => new HttpError(409, "IDEMPOTENCY_CONFLICT", message);

function fingerprintOf(ctx: RequestContext, body: Buffer): string {
  return createHash("sha256")
    .update(`${ctx.req.method ?? "GET"} ${ctx.url.pathname}${ctx.url.search}\n`)
    .update(body)
    .digest("hex");
}

function send(ctx: RequestContext, answer: WriteAnswer): void {
  if (answer.status === 204) noContent(ctx);
  else ok(ctx, answer.value ?? null, answer.status);
}

/**
 * Writes that carry an `idempotency-key`: the first request with a key is applied and its answer kept, so that
 * the same write sent again (its answer lost on the way) is answered the same without being applied twice. The
 * same key with another method, address or body, or while its first request is still being handled, is refused.
 * Keys belong to the user who sent them.
 */
export class IdempotentWrites {
  private readonly inFlight = new Set<string>();

  constructor(private readonly deps: Deps) {}

  async run(
    ctx: RequestContext,
    user: DevUser,
    bodyLimit: number,
    write: (body: Buffer) => WriteAnswer | Promise<WriteAnswer>,
  ): Promise<void> {
    const header = ctx.req.headers[KEY_HEADER];
    if (header === undefined) return send(ctx, await write(await readBody(ctx.req, bodyLimit)));
    const key = Array.isArray(header) ? (header[0] ?? "") : header;
    if (!KEY_FORM.test(key)) throw new HttpError(400, "INVALID_INPUT", "Chave de idempotência inválida.");
    const id = `${user.sub}:${key}`;
    // Judged before the body is read: a repetition may overtake a first request whose body is still arriving.
    if (this.inFlight.has(id)) throw conflict("Uma solicitação com esta chave ainda está em andamento.");
    this.inFlight.add(id);
    try {
      const body = await readBody(ctx.req, bodyLimit);
      const fingerprint = fingerprintOf(ctx, body);
      this.forgetOld();
      const first = this.deps.store.idempotentAnswers.get(id);
      if (first !== undefined) {
        if (first.fingerprint !== fingerprint) throw conflict("Esta chave já foi usada com outros dados.");
        return replay(ctx, first);
      }
      const kept = (answer: Omit<StoredIdempotentAnswer, "id" | "fingerprint" | "createdAt">) =>
        this.deps.store.idempotentAnswers.put({ id, fingerprint, createdAt: isoNow(this.deps), ...answer });
      let answer: WriteAnswer;
      try {
        answer = await write(body);
      } catch (error) {
        // A refusal is the answer to this write; a failure of the service itself may be tried again.
        if (error instanceof HttpError && error.status < 500) {
          kept({
            status: error.status,
            body: null,
            error: { code: error.code, message: error.message, details: error.details },
          });
        }
        throw error;
      }
      kept({ status: answer.status, body: answer.value ?? null, error: null });
      send(ctx, answer);
    } finally {
      this.inFlight.delete(id);
    }
  }

  private forgetOld(): void {
    const limit = this.deps.now() - KEEP_MS;
    this.deps.store.idempotentAnswers.deleteWhere((answer) => Date.parse(answer.createdAt) < limit);
  }
}

function replay(ctx: RequestContext, first: StoredIdempotentAnswer): void {
  if (first.error !== null) {
    throw new HttpError(first.status, first.error.code as HttpError["code"], first.error.message, first.error.details);
  }
  send(ctx, { status: first.status, value: first.body });
}
