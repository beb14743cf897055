import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";
import { control, getJson } from "./helpers.js";
import { ANA, api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

describe("injected failures", () => {
  it.each([
    { rule: { path: "/api/workspaces", status: 503, code: "INTERNAL", count: 2 }, statuses: [503, 503, 200] },
    { rule: { method: "POST", path: "/api/workspaces", status: 500, count: 1 }, statuses: [200, 200, 200] },
    { rule: { path: "/api/*", status: 403, code: "FORBIDDEN", count: 1 }, statuses: [403, 200, 200] },
    { rule: { path: "/api/workspaces/*", status: 403, count: 1 }, statuses: [200, 200, 200] },
    { rule: { path: "/api/**", status: 429, code: "RATE_LIMITED", count: 1 }, statuses: [429, 200, 200] },
    { rule: { path: "/api/workspaces", delayMs: 20, count: 1 }, statuses: [200, 200, 200] },
  ])("$rule → $statuses", async ({ rule, statuses }) => {
    expect((await control(h, "/faults", rule)).status).toBe(200);
    const got: number[] = [];
    for (const _ of statuses) got.push((await api(h, TOKENS.ana, "GET", "/workspaces")).status);
    expect(got).toEqual(statuses);
  });

  it("answers the injected code in the envelope and can drop the connection", async () => {
    await control(h, "/faults", { path: "/api/workspaces", status: 403, code: "FORBIDDEN", message: "Bloqueado" });
    const refused = await api(h, TOKENS.ana, "GET", "/workspaces");
    expect(refused.body).toMatchObject({ error: { code: "FORBIDDEN", message: "Bloqueado" } });
    await control(h, "/faults", { path: "/api/workspaces", drop: true });
    await expect(fetch(`${h.base}/api/workspaces`)).rejects.toThrow();
    expect((await api(h, TOKENS.ana, "GET", "/workspaces")).status).toBe(200);
  });

  it("can handle a request and lose its answer", async () => {
    await control(h, "/faults", { method: "POST", path: "/api/workspaces", dropAnswer: true });
    await expect(api(h, TOKENS.ana, "POST", "/workspaces", { name: "Sem resposta" })).rejects.toThrow();
    const names = (await api<{ workspaces: { name: string }[] }>(h, TOKENS.ana, "GET", "/workspaces")).body.workspaces;
    expect(names.map((workspace) => workspace.name)).toContain("Sem resposta");
  });

  it("logs what the service was asked", async () => {
    await api(h, TOKENS.ana, "GET", `/workspaces/${SEED.product}/documents`);
    const log = await getJson<{ entries: { path: string; status: number; headers: { authorization: string } }[] }>(
      `${h.base}/__test/log`,
    );
    expect(log.entries.at(-1)).toMatchObject({
      path: `/api/workspaces/${SEED.product}/documents`,
      status: 200,
      headers: { authorization: "Bearer [redacted]" },
    });
  });
});

describe("clock, tokens and fixtures", () => {
  it("moves the trash's expiry with the clock", async () => {
    await control(h, "/clock", { now: new Date(Date.now() + 29 * 86_400_000).toISOString() });
    const purge = await api(h, TOKENS.ana, "DELETE", `/workspaces/${SEED.product}/documents/trash/expired`);
    expect(purge.body).toEqual({ deleted: 2 });
  });

  it("loads an empty or a custom fixture", async () => {
    await control(h, "/api/reset", { fixture: "empty" });
    expect((await api(h, TOKENS.ana, "GET", "/workspaces")).body).toEqual({ workspaces: [] });
    const ws = "7b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e";
    await control(h, "/api/reset", {
      fixture: { workspaces: [{ id: ws, name: "Teste" }], members: [{ workspaceId: ws, userId: ANA, role: "viewer" }] },
    });
    const list = await api<{ workspaces: { name: string; role: string }[] }>(h, TOKENS.ana, "GET", "/workspaces");
    expect(list.body.workspaces.map((w) => [w.name, w.role])).toEqual([["Teste", "viewer"]]);
  });

  it.each([
    { body: { tokens: { t: "9f1e2d3c-4b5a-4c6d-8e7f-0a1b2c3d4e5f" } }, status: 400 },
    { body: { tokens: { [TOKENS.ana]: null } }, status: 200 },
  ])("token control $body → $status", async ({ body, status }) => {
    expect((await control(h, "/api/tokens", body)).status).toBe(status);
    if (status === 200) expect(errorCode(await api(h, TOKENS.ana, "GET", "/workspaces"))).toBe("UNAUTHENTICATED");
  });
});
