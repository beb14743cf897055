import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { getJson, refreshPairs, signedInTokens, startService, tokenRequest, type Harness, type TokenAnswer } from "./helpers.js";
import { SEED } from "../src/workspace/index.js";
import { api, TOKENS, useTestTokens } from "./workspace-helpers.js";

let folder: string;
let storeFile: string;
let warnings: string[];
let running: Harness | null;

beforeEach(() => {
  folder = mkdtempSync(join(tmpdir(), "devservice-store-"));
  storeFile = join(folder, "data", "store.json");
  warnings = [];
  running = null;
});

afterEach(async () => {
  await running?.service.close();
  rmSync(folder, { recursive: true, force: true });
});

/** One run of the service on the store; the previous run is closed first, as `make run` does. */
async function run(): Promise<Harness> {
  await running?.service.close();
  running = await startService({ storeFile, warn: (text) => warnings.push(text) });
  await useTestTokens(running);
  return running;
}

const workspaceNames = async (h: Harness): Promise<string[]> =>
  (await api<{ workspaces: { name: string }[] }>(h, TOKENS.ana, "GET", "/workspaces")).body.workspaces.map((w) => w.name);

const keyIdOf = (idToken: string): unknown =>
  (JSON.parse(Buffer.from(idToken.split(".")[0] ?? "", "base64url").toString()) as { kid?: unknown }).kid;

// Each run starts a whole service (a new key pair included): slower than most cases here.
describe("a service with a store file", { timeout: 20_000 }, () => {
  it("reads in the next run what was written in this one, sessions included", async () => {
    const first = await run();
    expect((await api(first, TOKENS.ana, "POST", "/workspaces", { name: "Guardado" })).status).toBe(201);
    const tokens = await signedInTokens(first);
    const keys = await getJson<{ keys: { kid: string }[] }>(`${first.issuer}/jwks`);

    const second = await run();
    expect(await workspaceNames(second)).toContain("Guardado");
    // The stored refresh token still answers, signed with the same key, and rotates as before.
    const refreshed = await tokenRequest(second, refreshPairs(tokens.refresh_token ?? ""));
    expect(refreshed.status).toBe(200);
    const answer = (await refreshed.json()) as TokenAnswer;
    expect(await getJson(`${second.issuer}/jwks`)).toEqual(keys);
    expect(keyIdOf(answer.id_token)).toBe(keyIdOf(tokens.id_token));

    const third = await run();
    expect((await tokenRequest(third, refreshPairs(tokens.refresh_token ?? ""))).status).toBe(400);
    expect((await tokenRequest(third, refreshPairs(answer.refresh_token ?? ""))).status).toBe(200);
    expect(warnings).toEqual([]);
  });

  it("keeps comments across runs, and reads a store saved before comments were kept", async () => {
    const path = `/workspaces/${SEED.product}/documents/${SEED.retro}/comments`;
    const first = await run();
    // The seeded retrospective's block.
    const blockId = "d89e09fc-5963-46b7-8320-3d2aea5bfa5e";
    expect((await api(first, TOKENS.ana, "POST", path, { blockId, body: "Guardado" })).status).toBe(201);
    const comments = async (h: Harness) =>
      (await api<{ comments: { body: string }[] }>(h, TOKENS.ana, "GET", path)).body.comments;
    expect((await comments(await run())).map((entry) => entry.body)).toEqual(["Guardado"]);

    await running?.service.close();
    running = null;
    const saved = JSON.parse(readFileSync(storeFile, "utf8")) as { parts: { workspace: Record<string, unknown> } };
    delete saved.parts.workspace.comments;
    writeFileSync(storeFile, JSON.stringify(saved));
    expect(await comments(await run())).toEqual([]);
    expect(warnings).toEqual([]);
  });

  it("keeps the store to its owner, and no refresh token in it", async () => {
    const h = await run();
    const tokens = await signedInTokens(h);
    await h.service.close();
    running = null;
    expect(statSync(storeFile).mode & 0o777).toBe(0o600);
    expect(readFileSync(storeFile, "utf8")).not.toContain(tokens.refresh_token);
    expect(readdirSync(join(folder, "data"))).toEqual(["store.json"]);
  });

  it.each([
    { name: "a cut-off file", text: '{"format":"vindra-devservice-store","version":1,"parts":{"works' },
    { name: "another program's file", text: '{"hello":"world"}' },
    {
      name: "a document missing its title",
      text: JSON.stringify({
        format: "vindra-devservice-store",
        version: 1,
        savedAt: "2025-01-01T00:00:00.000Z",
        parts: { workspace: { workspaces: [], documents: [{ id: "d" }] } },
      }),
    },
    {
      name: "a signing key that is no key",
      text: JSON.stringify({
        format: "vindra-devservice-store",
        version: 1,
        savedAt: "2025-01-01T00:00:00.000Z",
        parts: { oidc: { signingKey: "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", refreshTokens: [] } },
      }),
    },
  ])("sets $name aside with a warning and starts afresh", async ({ text }) => {
    const first = await run();
    await api(first, TOKENS.ana, "POST", "/workspaces", { name: "Antes do dano" });
    await first.service.close();
    running = null;
    writeFileSync(storeFile, text);

    const h = await run();
    expect(warnings).toHaveLength(1);
    const aside = readdirSync(join(folder, "data")).filter((name) => name.startsWith("store.json.damaged-"));
    expect(aside).toHaveLength(1);
    expect(readFileSync(join(folder, "data", aside[0] ?? ""), "utf8")).toBe(text);
    expect(warnings[0]).toContain(`set aside as ${join(folder, "data", aside[0] ?? "")}`);
    // The seeded data, and a store that works again from here.
    const names = await workspaceNames(h);
    expect(names).toContain("Produto Vindra");
    expect(names).not.toContain("Antes do dano");
    await api(h, TOKENS.ana, "POST", "/workspaces", { name: "Depois" });
    expect(await workspaceNames(await run())).toContain("Depois");
    expect(warnings).toHaveLength(1);
  });
});
