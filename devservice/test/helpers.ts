import { createHash, randomBytes } from "node:crypto";
import type { Sleep } from "../src/controls.js";
import { startDevService, type DevService } from "../src/server.js";
import { SEEDED_USERS } from "../src/users.js";

export const CLIENT_ID = "kelbor-vindra-web";
export const REDIRECT_URI = "http://127.0.0.1:53682/callback";
export const SCOPE = "openid profile email offline_access kelbor:api";
export const RESOURCE = "https://api.vindra.test";
export const ANA = SEEDED_USERS[0]!;
export const LUCIA = SEEDED_USERS.find((user) => user.picture === null)!;

export interface Harness {
  readonly service: DevService;
  readonly base: string;
  readonly issuer: string;
  /** Moves the service's clock forward. */
  advance(ms: number): void;
}

export async function startService(
  options: { sleep?: Sleep; storeFile?: string; warn?: (text: string) => void } = {},
): Promise<Harness> {
  let offset = 0;
  const service = await startDevService({
    port: 0,
    now: () => Date.now() + offset,
    ...(options.sleep === undefined ? {} : { sleep: options.sleep }),
    ...(options.storeFile === undefined ? {} : { storeFile: options.storeFile }),
    ...(options.warn === undefined ? {} : { warn: options.warn }),
  });
  return {
    service,
    base: service.origin,
    issuer: service.oidc.issuer,
    advance: (ms) => {
      offset += ms;
    },
  };
}

export function pkce(): { verifier: string; challenge: string } {
  const verifier = randomBytes(32).toString("base64url");
  return { verifier, challenge: createHash("sha256").update(verifier).digest("base64url") };
}

/** The eight pairs the desktop program sends, in its order; null leaves a pair out. */
export function authorizeUrl(h: Harness, challenge: string, changes: Record<string, string | null> = {}): string {
  const pairs: Record<string, string | null> = {
    response_type: "code",
    client_id: CLIENT_ID,
    redirect_uri: REDIRECT_URI,
    scope: SCOPE,
    state: "state-123",
    code_challenge: challenge,
    code_challenge_method: "S256",
    resource: RESOURCE,
    ...changes,
  };
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(pairs)) if (value !== null) query.append(name, value);
  return `${h.issuer}/authorize?${query.toString()}`;
}

export async function control(h: Harness, path: string, body: unknown = {}): Promise<Response> {
  return fetch(`${h.base}/__test${path}`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(body),
  });
}

export async function getJson<T = Record<string, unknown>>(url: string): Promise<T> {
  return (await (await fetch(url)).json()) as T;
}

/** Signs a user in through the auto-approve control and answers the redirect's pairs. */
export async function signIn(
  h: Harness,
  sub: string = ANA.sub,
  changes: Record<string, string | null> = {},
): Promise<{ code: string; verifier: string }> {
  const { verifier, challenge } = pkce();
  await control(h, "/oidc/auto-approve", { sub });
  const answer = await fetch(authorizeUrl(h, challenge, changes), { redirect: "manual" });
  const location = new URL(answer.headers.get("location") ?? "");
  const code = location.searchParams.get("code");
  if (answer.status !== 302 || code === null) throw new Error(`sign-in was not approved: ${location.toString()}`);
  return { code, verifier };
}

export function tokenRequest(h: Harness, pairs: Record<string, string>, headers: Record<string, string> = {}): Promise<Response> {
  return fetch(`${h.issuer}/token`, {
    method: "POST",
    headers: { accept: "application/json", "content-type": "application/x-www-form-urlencoded", ...headers },
    body: new URLSearchParams(pairs).toString(),
  });
}

/** The code exchange exactly as the desktop program sends it. */
export function exchangePairs(code: string, verifier: string): Record<string, string> {
  return {
    grant_type: "authorization_code",
    code,
    redirect_uri: REDIRECT_URI,
    client_id: CLIENT_ID,
    code_verifier: verifier,
    resource: RESOURCE,
  };
}

export function refreshPairs(refreshToken: string): Record<string, string> {
  return { grant_type: "refresh_token", refresh_token: refreshToken, client_id: CLIENT_ID, resource: RESOURCE };
}

export interface TokenAnswer {
  access_token: string;
  token_type: string;
  expires_in: number;
  refresh_token?: string;
  id_token: string;
  scope: string;
}

export async function signedInTokens(h: Harness, sub: string = ANA.sub): Promise<TokenAnswer> {
  const { code, verifier } = await signIn(h, sub);
  const answer = await tokenRequest(h, exchangePairs(code, verifier));
  if (answer.status !== 200) throw new Error(`code exchange failed: ${await answer.text()}`);
  return (await answer.json()) as TokenAnswer;
}
