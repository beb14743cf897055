// The API client in Chromium against the development service: one refresh and one retry on 401, the
// session-expiry event, and the texts shown for failures.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { launchBrowser, type BridgeAnswers, type BrowserSession } from "../src/browser.js";
import { buildProbe, type ProbeOutcome } from "../src/browser-probe.js";
import { startTestService, type TestService } from "../src/browser-service.js";
import { serveStatic, type StaticSite } from "../src/browser-static.js";

const ANA = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";

let service: TestService;
let site: StaticSite;
let browser: BrowserSession;
let folder: string;

beforeAll(async () => {
  service = await startTestService();
  folder = await mkdtemp(join(tmpdir(), "vindra-probe-"));
  await buildProbe(folder, `${service.origin}/api`);
  site = await serveStatic([folder], service.origin);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
  await service?.stop();
  if (folder) await rm(folder, { recursive: true, force: true });
});

beforeEach(async () => {
  await service.control("/reset");
  await service.control("/api/tokens", { tokens: { "live-token": ANA, "fresh-token": ANA } });
});

afterEach(() => browser.assertNoViolations());

async function probePage(bridge: BridgeAnswers): Promise<Page> {
  const page = await browser.open(`${site.origin}/`, bridge);
  await page.waitForSelector("body[data-probe=ready]", { state: "attached" });
  return page;
}

const request = (page: Page, path: string) =>
  page.evaluate(
    (p) => (window as unknown as { __probe: { request(path: string): Promise<ProbeOutcome> } }).__probe.request(p),
    path,
  );
const expiries = (page: Page) =>
  page.evaluate(() => (window as unknown as { __probe: { expiries(): number } }).__probe.expiries());

describe("API client in the browser", () => {
  it.each([
    {
      name: "a refused token is refreshed once and the request sent again with the new one",
      bridge: { desktop_auth_access_token: "stale-token", desktop_auth_refresh: "fresh-token" },
      statuses: [401, 200],
      events: 0,
      outcome: { ok: true },
    },
    {
      name: "a refresh that gives nothing raises the expiry event exactly once",
      bridge: { desktop_auth_access_token: "stale-token", desktop_auth_refresh: null },
      statuses: [401],
      events: 1,
      outcome: { ok: false, status: 401, code: "UNAUTHENTICATED" },
    },
    {
      name: "a failing refresh command counts as no token",
      bridge: { desktop_auth_access_token: "stale-token", desktop_auth_refresh: { reject: "Sessão encerrada." } },
      statuses: [401],
      events: 1,
      outcome: { ok: false, status: 401 },
    },
  ])("$name", async ({ bridge, statuses, events, outcome }) => {
    const page = await probePage(bridge);
    expect(await request(page, "/workspaces")).toMatchObject(outcome);
    const log = (await service.log()).filter((entry) => entry.path === "/api/workspaces" && entry.method === "GET");
    expect(log.map((entry) => entry.status)).toEqual(statuses);
    expect(await expiries(page)).toBe(events);
    const calls = (await browser.bridgeCalls(page)).map((call) => call.command);
    expect(calls).toEqual(["desktop_auth_access_token", "desktop_auth_refresh"]);
    await page.close();
  });

  it.each([
    { locale: "pt-BR", code: "FORBIDDEN", shown: "Você não tem permissão para realizar esta ação." },
    { locale: "en", code: "FORBIDDEN", shown: "You do not have permission to do this." },
    { locale: "es", code: "QUOTA_EXCEEDED", shown: "Server says: quota exceeded" },
  ] as const)("shows $code in $locale as “$shown”", async ({ locale, code, shown }) => {
    await service.control("/faults", { path: "/api/workspaces", status: 403, code, message: "Server says: quota exceeded" });
    const page = await probePage({ desktop_auth_access_token: "live-token", desktop_auth_refresh: "fresh-token" });
    await page.evaluate((l) => (window as unknown as { __probe: { setLocale(l: string): void } }).__probe.setLocale(l), locale);
    expect(await request(page, "/workspaces")).toMatchObject({ ok: false, status: 403, code, shown });
    await page.close();
  });
});
