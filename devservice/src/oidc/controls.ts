import { STATUS_CODES, type ServerResponse } from "node:http";
import { z } from "zod";
import { controlRoute, countSchema, NextRequests, type Sleep } from "../controls.js";
import { HttpError, sendJson, sendText } from "../http.js";
import type { Route } from "../router.js";
import { findUser } from "../users.js";
import { NO_STORE, sendOAuthError } from "./errors.js";
import type { OidcStore } from "./store.js";

export const FAULT_ENDPOINTS = ["discovery", "token", "userinfo"] as const;
export type FaultEndpoint = (typeof FAULT_ENDPOINTS)[number];

interface InjectedFailure {
  readonly status: number;
  readonly body: "oauth" | "text";
  readonly error: string | null;
  readonly description: string | null;
}

// OAuth error codes and descriptions are restricted to printable ASCII without '"' and '\'.
const oauthText = z.string().regex(/^[\x20-\x21\x23-\x5b\x5d-\x7e]+$/);

const autoApproveSchema = z.strictObject({ sub: z.string().nullable() });
const failNextSchema = z.strictObject({
  endpoint: z.enum(FAULT_ENDPOINTS),
  status: z.number().int().min(400).max(599).default(503),
  count: countSchema,
  body: z.enum(["oauth", "text"]).default("oauth"),
  error: oauthText.optional(),
  description: oauthText.optional(),
});
const invalidGrantNextSchema = z.strictObject({ count: countSchema });
const delayNextSchema = z.strictObject({
  endpoint: z.enum(FAULT_ENDPOINTS),
  ms: z.number().int().min(0).max(300_000),
  count: countSchema,
});
const tokenLifetimeSchema = z.strictObject({ seconds: z.number().int().min(0).max(31_536_000) });

function defaultError(status: number): string {
  if (status === 503) return "temporarily_unavailable";
  if (status >= 500) return "server_error";
  if (status === 401) return "invalid_client";
  return "invalid_request";
}

/** The provider's test controls: what the next requests meet instead of the normal answer. */
export class OidcControls {
  /** While set, authorization requests are approved at once as this user. */
  autoApproveSub: string | null = null;
  readonly invalidGrant = new NextRequests<true>();
  private readonly failures = new Map<FaultEndpoint, NextRequests<InjectedFailure>>();
  private readonly delays = new Map<FaultEndpoint, NextRequests<number>>();

  constructor(private readonly sleep: Sleep) {
    for (const endpoint of FAULT_ENDPOINTS) {
      this.failures.set(endpoint, new NextRequests());
      this.delays.set(endpoint, new NextRequests());
    }
  }

  /** Applies a pending delay, then a pending failure; true when the failure has answered. */
  async intercept(endpoint: FaultEndpoint, res: ServerResponse): Promise<boolean> {
    const delay = this.delays.get(endpoint)?.take() ?? null;
    if (delay !== null) await this.sleep(delay);
    const failure = this.failures.get(endpoint)?.take() ?? null;
    if (failure === null) return false;
    if (failure.body === "text") {
      sendText(res, failure.status, STATUS_CODES[failure.status] ?? "Error", NO_STORE);
    } else {
      sendOAuthError(res, failure.status, failure.error ?? defaultError(failure.status), failure.description);
    }
    return true;
  }

  reset(): void {
    this.autoApproveSub = null;
    this.invalidGrant.clear();
    for (const failure of this.failures.values()) failure.clear();
    for (const delay of this.delays.values()) delay.clear();
  }

  /** The control routes, relative to "/__test". */
  routes(store: OidcStore): Route[] {
    return [
      controlRoute("/oidc/auto-approve", autoApproveSchema, ({ sub }) => {
        if (sub !== null && findUser(sub) === undefined) {
          throw new HttpError(400, "USER_NOT_FOUND", "Nenhum usuário semeado tem esse sub.");
        }
        this.autoApproveSub = sub;
      }),
      controlRoute("/oidc/fail-next", failNextSchema, (input) => {
        this.failures
          .get(input.endpoint)
          ?.set(
            { status: input.status, body: input.body, error: input.error ?? null, description: input.description ?? null },
            input.count,
          );
      }),
      controlRoute("/oidc/invalid-grant-next", invalidGrantNextSchema, ({ count }) => {
        this.invalidGrant.set(true, count);
      }),
      controlRoute("/oidc/delay-next", delayNextSchema, ({ endpoint, ms, count }) => {
        this.delays.get(endpoint)?.set(ms, count);
      }),
      controlRoute("/oidc/token-lifetime", tokenLifetimeSchema, ({ seconds }) => {
        store.tokenLifetimeSeconds = seconds;
      }),
      {
        method: "GET",
        path: "/oidc/state",
        handler: ({ res }) => sendJson(res, 200, { ...store.summary(), autoApproveSub: this.autoApproveSub }),
      },
    ];
  }
}
