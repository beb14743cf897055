import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { SEEDED_USERS } from "../src/users.js";
import { ANA, authorizeUrl, control, getJson, pkce, REDIRECT_URI, startService, type Harness } from "./helpers.js";

let h: Harness;
beforeAll(async () => {
  h = await startService();
});
afterAll(() => h.service.close());
beforeEach(async () => {
  await control(h, "/reset");
});

const { challenge } = pkce();

describe("discovery", () => {
  it("publishes a document the desktop program accepts", async () => {
    const doc = await getJson(`${h.issuer}/.well-known/openid-configuration`);
    // The checks the desktop client makes: the issuer without trailing "/" is the one it was given, and S256.
    expect(String(doc.issuer).replace(/\/+$/, "")).toBe(`${h.base}/oidc`);
    expect(doc.code_challenge_methods_supported).toEqual(["S256"]);
    expect(doc).toMatchObject({
      authorization_endpoint: `${h.issuer}/authorize`,
      token_endpoint: `${h.issuer}/token`,
      userinfo_endpoint: `${h.issuer}/userinfo`,
      jwks_uri: `${h.issuer}/jwks`,
      response_types_supported: ["code"],
      grant_types_supported: ["authorization_code", "refresh_token"],
      id_token_signing_alg_values_supported: ["RS256"],
      token_endpoint_auth_methods_supported: ["none"],
    });
    expect(doc.scopes_supported).toEqual(expect.arrayContaining(["openid", "profile", "email", "offline_access", "kelbor:api"]));
    const jwks = await getJson<{ keys: Array<Record<string, string>> }>(String(doc.jwks_uri));
    expect(jwks.keys).toHaveLength(1);
    expect(jwks.keys[0]).toMatchObject({ kty: "RSA", alg: "RS256", use: "sig" });
    expect(jwks.keys[0]).not.toHaveProperty("d");
  });
});

describe("authorization endpoint", () => {
  it("shows every seeded user with a Continuar button and approves the one chosen", async () => {
    const page = await fetch(authorizeUrl(h, challenge));
    expect(page.status).toBe(200);
    expect(page.headers.get("content-type")).toContain("text/html");
    const html = await page.text();
    for (const user of SEEDED_USERS) expect(html).toContain(`data-sub="${user.sub}"`);
    expect(html).toContain("Lucía Fernández");
    expect(html.match(/>Continuar</g)).toHaveLength(SEEDED_USERS.length);

    const requestId = /name="request_id" value="([^"]+)"/.exec(html)?.[1] ?? "";
    const approve = () =>
      fetch(`${h.issuer}/authorize/approve`, {
        method: "POST",
        headers: { "content-type": "application/x-www-form-urlencoded" },
        body: new URLSearchParams({ request_id: requestId, sub: ANA.sub }).toString(),
        redirect: "manual",
      });
    const first = await approve();
    expect(first.status).toBe(302);
    const location = new URL(first.headers.get("location") ?? "");
    expect(`${location.origin}${location.pathname}`).toBe(REDIRECT_URI);
    expect(location.searchParams.get("state")).toBe("state-123");
    expect(location.searchParams.get("code")).toMatch(/^[A-Za-z0-9_-]{43}$/);

    const again = await approve();
    expect(again.status).toBe(400);
    expect(await again.text()).toContain("expirou ou já foi usado");
  });

  it("redirects at once as the user set by auto-approve, until it is cleared", async () => {
    await control(h, "/oidc/auto-approve", { sub: ANA.sub });
    const approved = await fetch(authorizeUrl(h, challenge), { redirect: "manual" });
    expect(approved.status).toBe(302);
    expect(new URL(approved.headers.get("location") ?? "").searchParams.get("code")).not.toBeNull();

    await control(h, "/oidc/auto-approve", { sub: null });
    expect((await fetch(authorizeUrl(h, challenge), { redirect: "manual" })).status).toBe(200);
  });

  it.each([
    ["no client_id", { client_id: null }],
    ["an unknown client", { client_id: "someone-else" }],
    ["no redirect_uri", { redirect_uri: null }],
    ["another host", { redirect_uri: "http://evil.test:53682/callback" }],
    ["https", { redirect_uri: "https://127.0.0.1:53682/callback" }],
    ["another path", { redirect_uri: "http://127.0.0.1:53682/elsewhere" }],
    ["localhost", { redirect_uri: "http://localhost:53682/callback" }],
    ["a fragment", { redirect_uri: "http://127.0.0.1:53682/callback#x" }],
  ])("answers 400 without redirecting for %s", async (_, changes) => {
    await control(h, "/oidc/auto-approve", { sub: ANA.sub });
    const answer = await fetch(authorizeUrl(h, challenge, changes), { redirect: "manual" });
    expect(answer.status).toBe(400);
    expect(answer.headers.get("location")).toBeNull();
    expect(await answer.text()).toContain("Não foi possível entrar");
  });

  it.each([
    ["no response_type", { response_type: null }, "invalid_request", "state-123"],
    ["response_type token", { response_type: "token" }, "unsupported_response_type", "state-123"],
    ["no state", { state: null }, "invalid_request", null],
    ["no code_challenge", { code_challenge: null }, "invalid_request", "state-123"],
    ["method plain", { code_challenge_method: "plain" }, "invalid_request", "state-123"],
    ["no method", { code_challenge_method: null }, "invalid_request", "state-123"],
    ["a padded challenge", { code_challenge: `${challenge.slice(0, 42)}=` }, "invalid_request", "state-123"],
    ["no openid scope", { scope: "profile email" }, "invalid_scope", "state-123"],
    ["an unknown scope", { scope: "openid admin" }, "invalid_scope", "state-123"],
    ["a relative resource", { resource: "api" }, "invalid_target", "state-123"],
  ])("redirects with an error for %s", async (_, changes, error, state) => {
    await control(h, "/oidc/auto-approve", { sub: ANA.sub });
    const answer = await fetch(authorizeUrl(h, challenge, changes), { redirect: "manual" });
    expect(answer.status).toBe(302);
    const location = new URL(answer.headers.get("location") ?? "");
    expect(`${location.origin}${location.pathname}`).toBe(REDIRECT_URI);
    expect(location.searchParams.get("error")).toBe(error);
    expect(location.searchParams.get("error_description")).toEqual(expect.any(String));
    expect(location.searchParams.get("state")).toBe(state);
    expect(location.searchParams.get("code")).toBeNull();
  });

  it("refuses a parameter given twice", async () => {
    const answer = await fetch(`${authorizeUrl(h, challenge)}&state=other`, { redirect: "manual" });
    expect(new URL(answer.headers.get("location") ?? "").searchParams.get("error")).toBe("invalid_request");
  });

  it("accepts any loopback port, as the desktop program picks one at each sign-in", async () => {
    await control(h, "/oidc/auto-approve", { sub: ANA.sub });
    const answer = await fetch(authorizeUrl(h, challenge, { redirect_uri: "http://127.0.0.1:53683/callback" }), {
      redirect: "manual",
    });
    expect(answer.headers.get("location")).toMatch(/^http:\/\/127\.0\.0\.1:53683\/callback\?code=/);
  });
});
