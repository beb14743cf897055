import { createPublicKey, verify, type JsonWebKey } from "node:crypto";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  ANA,
  CLIENT_ID,
  control,
  exchangePairs,
  getJson,
  LUCIA,
  refreshPairs,
  signedInTokens,
  signIn,
  startService,
  tokenRequest,
  type Harness,
  type TokenAnswer,
} from "./helpers.js";

let h: Harness;
beforeAll(async () => {
  h = await startService();
});
afterAll(() => h.service.close());
beforeEach(async () => {
  await control(h, "/reset");
});

function segment(text: string): Record<string, unknown> {
  return JSON.parse(Buffer.from(text, "base64url").toString("utf8")) as Record<string, unknown>;
}

async function expectOAuthError(answer: Response, status: number, error: string): Promise<void> {
  expect(answer.status).toBe(status);
  const body = (await answer.json()) as Record<string, unknown>;
  expect(body.error).toBe(error);
  expect(body.error_description).toMatch(/^[\x20-\x7e]+$/);
}

function userinfo(token: string): Promise<Response> {
  return fetch(`${h.issuer}/userinfo`, { headers: { accept: "application/json", authorization: `Bearer ${token}` } });
}

describe("authorization code exchange", () => {
  it("answers tokens whose id_token verifies with the published key", async () => {
    const { code, verifier } = await signIn(h);
    const answer = await tokenRequest(h, exchangePairs(code, verifier));
    expect(answer.status).toBe(200);
    expect(answer.headers.get("cache-control")).toBe("no-store");
    const tokens = (await answer.json()) as TokenAnswer;
    expect(tokens).toMatchObject({
      token_type: "Bearer",
      expires_in: 3600,
      scope: "openid profile email offline_access kelbor:api",
    });
    expect(tokens.access_token).toEqual(expect.any(String));
    expect(tokens.refresh_token).toEqual(expect.any(String));

    const [header = "", payload = "", signature = ""] = tokens.id_token.split(".");
    const jwks = await getJson<{ keys: Array<JsonWebKey & { kid: string }> }>(`${h.issuer}/jwks`);
    const jwk = jwks.keys[0]!;
    expect(segment(header)).toEqual({ alg: "RS256", typ: "JWT", kid: jwk.kid });
    const key = createPublicKey({ key: jwk, format: "jwk" });
    expect(verify("sha256", Buffer.from(`${header}.${payload}`), key, Buffer.from(signature, "base64url"))).toBe(true);
    const claims = segment(payload);
    expect(claims).toMatchObject({ iss: h.issuer, aud: CLIENT_ID, sub: ANA.sub, name: ANA.name, email: ANA.email });
    expect(Number(claims.exp) - Number(claims.iat)).toBe(3600);
    // What the desktop program decodes: strict URL-safe Base64 without padding.
    expect(payload).toMatch(/^[A-Za-z0-9_-]+$/);
  });

  it.each([
    ["a wrong verifier", (p: Record<string, string>) => ({ ...p, code_verifier: "x".repeat(43) }), 400, "invalid_grant"],
    [
      "another redirect_uri",
      (p: Record<string, string>) => ({ ...p, redirect_uri: "http://127.0.0.1:53683/callback" }),
      400,
      "invalid_grant",
    ],
    ["another resource", (p: Record<string, string>) => ({ ...p, resource: "https://other.test" }), 400, "invalid_target"],
    ["an unknown code", (p: Record<string, string>) => ({ ...p, code: "nope" }), 400, "invalid_grant"],
    ["no verifier", ({ code_verifier: _, ...p }: Record<string, string>) => p, 400, "invalid_request"],
    ["no grant_type", ({ grant_type: _, ...p }: Record<string, string>) => p, 400, "invalid_request"],
    ["grant_type password", (p: Record<string, string>) => ({ ...p, grant_type: "password" }), 400, "unsupported_grant_type"],
    ["no client_id", ({ client_id: _, ...p }: Record<string, string>) => p, 401, "invalid_client"],
    ["an unknown client_id", (p: Record<string, string>) => ({ ...p, client_id: "other" }), 401, "invalid_client"],
    ["a client_secret", (p: Record<string, string>) => ({ ...p, client_secret: "s" }), 401, "invalid_client"],
  ])("refuses %s", async (_, change, status, error) => {
    const { code, verifier } = await signIn(h);
    await expectOAuthError(await tokenRequest(h, change(exchangePairs(code, verifier))), status, error);
  });

  it("uses a code once: a second exchange, or one after a failed attempt, is refused", async () => {
    const { code, verifier } = await signIn(h);
    expect((await tokenRequest(h, exchangePairs(code, verifier))).status).toBe(200);
    await expectOAuthError(await tokenRequest(h, exchangePairs(code, verifier)), 400, "invalid_grant");

    const second = await signIn(h);
    await tokenRequest(h, { ...exchangePairs(second.code, second.verifier), code_verifier: "y".repeat(43) });
    await expectOAuthError(await tokenRequest(h, exchangePairs(second.code, second.verifier)), 400, "invalid_grant");
  });

  it("lets a code expire after 60 seconds", async () => {
    const early = await signIn(h);
    h.advance(59_000);
    expect((await tokenRequest(h, exchangePairs(early.code, early.verifier))).status).toBe(200);
    const late = await signIn(h);
    h.advance(61_000);
    await expectOAuthError(await tokenRequest(h, exchangePairs(late.code, late.verifier)), 400, "invalid_grant");
  });

  it("refuses a form given as JSON or with a repeated pair", async () => {
    const { code, verifier } = await signIn(h);
    const asJson = await fetch(`${h.issuer}/token`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(exchangePairs(code, verifier)),
    });
    await expectOAuthError(asJson, 400, "invalid_request");
    const repeated = await fetch(`${h.issuer}/token`, {
      method: "POST",
      headers: { "content-type": "application/x-www-form-urlencoded" },
      body: `${new URLSearchParams(exchangePairs(code, verifier)).toString()}&code=again`,
    });
    await expectOAuthError(repeated, 400, "invalid_request");
  });

  it("gives no refresh token without offline_access", async () => {
    const { code, verifier } = await signIn(h, ANA.sub, { scope: "openid profile" });
    const tokens = (await (await tokenRequest(h, exchangePairs(code, verifier))).json()) as TokenAnswer;
    expect(tokens.refresh_token).toBeUndefined();
    expect(segment(tokens.id_token.split(".")[1] ?? "")).not.toHaveProperty("email");
  });
});

describe("refresh", () => {
  it("rotates the refresh token: the new one works, the used one is refused", async () => {
    const first = await signedInTokens(h);
    const refreshed = await tokenRequest(h, refreshPairs(first.refresh_token!));
    expect(refreshed.status).toBe(200);
    const second = (await refreshed.json()) as TokenAnswer;
    expect(second.refresh_token).not.toBe(first.refresh_token);
    expect(second.access_token).not.toBe(first.access_token);
    expect(segment(second.id_token.split(".")[1] ?? "").sub).toBe(ANA.sub);

    await expectOAuthError(await tokenRequest(h, refreshPairs(first.refresh_token!)), 400, "invalid_grant");
    expect((await tokenRequest(h, refreshPairs(second.refresh_token!))).status).toBe(200);
  });

  it.each([
    ["another resource", { resource: "https://other.test" }, 400, "invalid_target"],
    ["another client", { client_id: "other" }, 401, "invalid_client"],
    ["an empty refresh_token", { refresh_token: "" }, 400, "invalid_grant"],
  ])("refuses %s without using the token up", async (_, change, status, error) => {
    const tokens = await signedInTokens(h);
    await expectOAuthError(await tokenRequest(h, { ...refreshPairs(tokens.refresh_token!), ...change }), status, error);
    expect((await tokenRequest(h, refreshPairs(tokens.refresh_token!))).status).toBe(200);
  });

  it("accepts a refresh without the resource pair", async () => {
    const tokens = await signedInTokens(h);
    const pairs = refreshPairs(tokens.refresh_token!);
    delete pairs.resource;
    expect((await tokenRequest(h, pairs)).status).toBe(200);
  });
});

describe("userinfo", () => {
  it("answers the user of a valid token, picture null included", async () => {
    for (const user of [ANA, LUCIA]) {
      const tokens = await signedInTokens(h, user.sub);
      const answer = await userinfo(tokens.access_token);
      expect(answer.status).toBe(200);
      expect(await answer.json()).toEqual({
        sub: user.sub,
        name: user.name,
        email: user.email,
        email_verified: true,
        picture: user.picture,
      });
      expect(h.service.oidc.verifyAccessToken(tokens.access_token)).toEqual(user);
    }
  });

  it.each([
    ["an unknown token", { authorization: "Bearer not-a-token" }, /error="invalid_token"/],
    ["no token", {}, /^Bearer realm="kelbor"$/],
    ["another scheme", { authorization: "Basic abc" }, /^Bearer realm="kelbor"$/],
  ])("answers 401 with WWW-Authenticate for %s", async (_, headers, challenge) => {
    const answer = await fetch(`${h.issuer}/userinfo`, { headers });
    expect(answer.status).toBe(401);
    expect(answer.headers.get("www-authenticate")).toMatch(challenge);
  });

  it("refuses an access token once its lifetime is over", async () => {
    const tokens = await signedInTokens(h);
    h.advance(3_601_000);
    expect((await userinfo(tokens.access_token)).status).toBe(401);
    expect(h.service.oidc.verifyAccessToken(tokens.access_token)).toBeNull();
  });
});
