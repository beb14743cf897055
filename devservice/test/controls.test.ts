import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { LogEntry } from "../src/requestLog.js";
import {
  ANA,
  control,
  exchangePairs,
  getJson,
  refreshPairs,
  signedInTokens,
  signIn,
  startService,
  tokenRequest,
  type Harness,
  type TokenAnswer,
} from "./helpers.js";

/** Delays wait on the test, not on a timer: each request held is released by the test. */
const held: Array<{ ms: number; release: () => void }> = [];
let heldSignal: () => void = () => {};
const nextHeld = () => new Promise<void>((resolve) => (heldSignal = resolve));

let h: Harness;
beforeAll(async () => {
  h = await startService({
    sleep: (ms) =>
      new Promise<void>((release) => {
        held.push({ ms, release });
        heldSignal();
      }),
  });
});
afterAll(() => h.service.close());
beforeEach(async () => {
  held.length = 0;
  await control(h, "/reset");
});

const discovery = () => fetch(`${h.issuer}/.well-known/openid-configuration`);
const state = () =>
  getJson<{ tokenRequests: Record<string, number>; tokensIssued: Record<string, number>; liveRefreshTokens: number }>(
    `${h.base}/__test/oidc/state`,
  );

describe("fail-next", () => {
  it.each([
    [{ endpoint: "discovery" }, 503, "application/json", '{"error":"temporarily_unavailable"}'],
    [
      { endpoint: "token", status: 400, error: "invalid_request", description: "Bad form" },
      400,
      "application/json",
      '{"error":"invalid_request","error_description":"Bad form"}',
    ],
    [{ endpoint: "token", status: 401, body: "text" }, 401, "text/plain", "Unauthorized"],
    [{ endpoint: "userinfo", status: 500 }, 500, "application/json", '{"error":"server_error"}'],
  ])("%j answers the chosen failure once", async (input, status, type, body) => {
    expect((await control(h, "/oidc/fail-next", input)).status).toBe(200);
    const call = async () => {
      if (input.endpoint === "discovery") return discovery();
      if (input.endpoint === "userinfo") return fetch(`${h.issuer}/userinfo`, { headers: { authorization: "Bearer x" } });
      return tokenRequest(h, { grant_type: "refresh_token", refresh_token: "x", client_id: "kelbor-vindra-web" });
    };
    const failed = await call();
    expect(failed.status).toBe(status);
    expect(failed.headers.get("content-type")).toContain(type);
    expect(await failed.text()).toBe(body);
    expect(await (await call()).text()).not.toBe(body);
  });

  it("applies to as many requests as counted", async () => {
    await control(h, "/oidc/fail-next", { endpoint: "discovery", count: 2 });
    expect([(await discovery()).status, (await discovery()).status, (await discovery()).status]).toEqual([503, 503, 200]);
  });
});

describe("invalid-grant-next", () => {
  it("refuses the next token requests with invalid_grant, then the same token works", async () => {
    const tokens = await signedInTokens(h);
    await control(h, "/oidc/invalid-grant-next", { count: 1 });
    const refused = await tokenRequest(h, refreshPairs(tokens.refresh_token!));
    expect(refused.status).toBe(400);
    expect(((await refused.json()) as { error: string }).error).toBe("invalid_grant");
    expect((await tokenRequest(h, refreshPairs(tokens.refresh_token!))).status).toBe(200);
  });
});

describe("delay-next", () => {
  it("holds the next request for the given time before answering", async () => {
    await control(h, "/oidc/delay-next", { endpoint: "discovery", ms: 2000 });
    const waiting = nextHeld();
    const delayed = discovery();
    await waiting;
    expect(held.map((entry) => entry.ms)).toEqual([2000]);

    const log = await getJson<{ entries: LogEntry[] }>(`${h.base}/__test/log`);
    expect(log.entries.map((entry) => [entry.path, entry.status])).toEqual([["/oidc/.well-known/openid-configuration", null]]);
    held[0]!.release();
    expect((await delayed).status).toBe(200);
    expect((await discovery()).status).toBe(200);
    expect(held).toHaveLength(1);
  });

  it("delays before a failure set for the same request", async () => {
    await control(h, "/oidc/delay-next", { endpoint: "token", ms: 31_000 });
    await control(h, "/oidc/fail-next", { endpoint: "token", status: 503 });
    const waiting = nextHeld();
    const delayed = tokenRequest(h, { grant_type: "refresh_token" });
    await waiting;
    held[0]!.release();
    expect((await delayed).status).toBe(503);
  });
});

describe("token-lifetime", () => {
  it("sets expires_in and how long access tokens last, until reset", async () => {
    await control(h, "/oidc/token-lifetime", { seconds: 60 });
    const tokens = await signedInTokens(h);
    expect(tokens.expires_in).toBe(60);
    h.advance(61_000);
    expect(h.service.oidc.verifyAccessToken(tokens.access_token)).toBeNull();

    await control(h, "/reset");
    expect((await signedInTokens(h)).expires_in).toBe(3600);
  });
});

describe("state, log and reset", () => {
  it("counts token requests by grant type and live refresh tokens", async () => {
    const tokens = await signedInTokens(h);
    await tokenRequest(h, refreshPairs(tokens.refresh_token!));
    await tokenRequest(h, refreshPairs(tokens.refresh_token!));
    expect(await state()).toMatchObject({
      tokenRequests: { authorization_code: 1, refresh_token: 2, other: 0 },
      tokensIssued: { authorization_code: 1, refresh_token: 1 },
      liveRefreshTokens: 1,
    });
  });

  it("logs what the provider was sent with the verifier, codes and tokens redacted", async () => {
    const { code, verifier } = await signIn(h);
    const tokens = (await (await tokenRequest(h, exchangePairs(code, verifier))).json()) as TokenAnswer;
    await fetch(`${h.issuer}/userinfo`, { headers: { authorization: `Bearer ${tokens.access_token}` } });

    const { entries } = await getJson<{ entries: LogEntry[] }>(`${h.base}/__test/log`);
    expect(entries.map((entry) => `${entry.method} ${entry.path} ${entry.status}`)).toEqual([
      "GET /oidc/authorize 302",
      "POST /oidc/token 200",
      "GET /oidc/userinfo 200",
    ]);
    const [authorize, token, info] = entries;
    expect(authorize?.query).toMatchObject({ client_id: "kelbor-vindra-web", state: "state-123", code_challenge_method: "S256" });
    expect(token?.form).toMatchObject({ grant_type: "authorization_code", code: "[redacted]", code_verifier: "[redacted]" });
    expect(token?.headers.accept).toBe("application/json");
    expect(info?.headers.authorization).toBe("Bearer [redacted]");
    const text = JSON.stringify(entries);
    for (const secret of [code, verifier, tokens.access_token, tokens.refresh_token!]) expect(text).not.toContain(secret);
  });

  it("forgets codes, tokens, controls and the log on reset", async () => {
    const tokens = await signedInTokens(h);
    const pending = await signIn(h);
    await control(h, "/oidc/fail-next", { endpoint: "discovery" });
    await control(h, "/oidc/auto-approve", { sub: ANA.sub });
    await control(h, "/reset");

    expect((await discovery()).status).toBe(200);
    expect((await tokenRequest(h, refreshPairs(tokens.refresh_token!))).status).toBe(400);
    expect((await tokenRequest(h, exchangePairs(pending.code, pending.verifier))).status).toBe(400);
    expect(h.service.oidc.verifyAccessToken(tokens.access_token)).toBeNull();
    expect(await state()).toMatchObject({ autoApproveSub: null, liveRefreshTokens: 0 });
    const { entries } = await getJson<{ entries: LogEntry[] }>(`${h.base}/__test/log`);
    expect(entries.map((entry) => entry.path)).toEqual(["/oidc/.well-known/openid-configuration", "/oidc/token", "/oidc/token"]);
  });
});
