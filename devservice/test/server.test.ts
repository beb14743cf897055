import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { control, startService, type Harness } from "./helpers.js";

let h: Harness;
beforeAll(async () => {
  h = await startService();
});
afterAll(() => h.service.close());

describe("service skeleton", () => {
  it("answers the health check", async () => {
    const answer = await fetch(`${h.base}/healthz`);
    expect(answer.status).toBe(200);
    expect(await answer.text()).toBe("ok");
    expect(answer.headers.get("x-request-id")).toMatch(/^[0-9a-f-]{36}$/);
  });

  it.each([
    ["GET", "/api/nothing", 404, "NOT_FOUND"],
    ["GET", "/oidc/nothing", 404, "NOT_FOUND"],
    ["DELETE", "/healthz", 405, "NOT_FOUND"],
  ])("answers %s %s with the error envelope", async (method, path, status, code) => {
    const answer = await fetch(`${h.base}${path}`, { method });
    expect(answer.status).toBe(status);
    const body = (await answer.json()) as { error: Record<string, unknown> };
    expect(body.error).toMatchObject({ code, requestId: answer.headers.get("x-request-id"), details: null });
    expect(body.error.message).toEqual(expect.any(String));
  });

  it("keeps a path that looks like an authority a path", async () => {
    const answer = await fetch(`${h.base}//example.test/healthz`);
    expect(answer.status).toBe(404);
  });
});

describe("CORS", () => {
  const preflight = (path: string, origin: string) =>
    fetch(`${h.base}${path}`, {
      method: "OPTIONS",
      headers: {
        origin,
        "access-control-request-method": "POST",
        "access-control-request-headers": "authorization, content-type, idempotency-key",
      },
    });

  it.each(["vindra://localhost", "http://127.0.0.1:5173", "http://localhost:5173", "http://localhost"])(
    "allows the preflight of %s",
    async (origin) => {
      const answer = await preflight("/api/workspaces", origin);
      expect(answer.status).toBe(204);
      expect(answer.headers.get("access-control-allow-origin")).toBe(origin);
      expect(answer.headers.get("access-control-allow-headers")).toBe("Authorization, Content-Type, idempotency-key");
      expect(answer.headers.get("access-control-allow-methods")).toContain("PATCH");
    },
  );

  it.each(["https://evil.test", "http://127.0.0.1.evil.test", "https://localhost:5173", "vindra://other", "null"])(
    "refuses the preflight of %s",
    async (origin) => {
      const answer = await preflight("/api/workspaces", origin);
      expect(answer.status).toBe(403);
      expect(answer.headers.get("access-control-allow-origin")).toBeNull();
      expect(((await answer.json()) as { error: { code: string } }).error.code).toBe("ORIGIN");
    },
  );

  it("exposes the request id and file name to allowed origins only", async () => {
    const allowed = await fetch(`${h.base}/healthz`, { headers: { origin: "vindra://localhost" } });
    expect(allowed.headers.get("access-control-allow-origin")).toBe("vindra://localhost");
    expect(allowed.headers.get("access-control-expose-headers")).toBe("x-request-id, content-disposition");
    const other = await fetch(`${h.base}/healthz`, { headers: { origin: "https://evil.test" } });
    expect(other.headers.get("access-control-allow-origin")).toBeNull();
  });

  it("leaves the provider's endpoints without CORS", async () => {
    const answer = await preflight("/oidc/token", "vindra://localhost");
    expect(answer.status).toBe(405);
    expect(answer.headers.get("access-control-allow-origin")).toBeNull();
  });
});

describe("test controls", () => {
  it.each([
    ["/oidc/fail-next", { endpoint: "authorize" }, "INVALID_INPUT"],
    ["/oidc/fail-next", { endpoint: "token", status: 200 }, "INVALID_INPUT"],
    ["/oidc/delay-next", { endpoint: "token", ms: -1 }, "INVALID_INPUT"],
    ["/oidc/token-lifetime", { seconds: 60, extra: true }, "INVALID_INPUT"],
    ["/oidc/auto-approve", { sub: "no-such-user" }, "USER_NOT_FOUND"],
  ])("refuses %s with %j", async (path, body, code) => {
    const answer = await control(h, path, body);
    expect(answer.status).toBe(400);
    expect(((await answer.json()) as { error: { code: string } }).error.code).toBe(code);
  });

  it("refuses a body that is not JSON", async () => {
    const answer = await fetch(`${h.base}/__test/oidc/invalid-grant-next`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: "{",
    });
    expect(answer.status).toBe(400);
    expect(((await answer.json()) as { error: { code: string } }).error.code).toBe("INVALID_JSON");
  });
});
