// The API client in Chromium against the development service: one refresh and one retry on 401, the
// session-expiry event, the texts shown for failures, and the collections' record writes and change events.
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
const OLIVER = "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815";
// The seeded workspace, its collection, one record and its text field (devservice/src/workspace/seed.ts).
const WS = "3d291acf-5037-466c-8b66-0754e777a8ba";
const BACKLOG = "afa92317-a1a6-4948-bf5c-55710c61bbcf";
const DARK_MODE = "7a668e6a-bccf-44cf-b453-23d15abffd56";
const NOTES = "7f2d2479-d4fe-4fd3-9ff5-b2439a13ead4";
const COLLECTION = `/api/workspaces/${WS}/collections/${BACKLOG}`;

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
  await service.control("/api/tokens", { tokens: { "live-token": ANA, "fresh-token": ANA, "oliver-token": OLIVER } });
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

interface EventsSeen {
  delivered: string[][];
  expiries: number;
  statuses: string[];
}

type CollectionsProbe = {
  saveCell(ws: string, coll: string, rec: string, fieldId: string, value: unknown): Promise<ProbeOutcome>;
  watchEvents(ws: string, coll: string, pollMs: number): void;
  stopWatching(): void;
  events(): EventsSeen;
};
const collections = (page: Page) => ({
  saveCell: (value: string) =>
    page.evaluate(
      ([ws, coll, rec, field, text]) =>
        (window as unknown as { __probe: { collections: CollectionsProbe } }).__probe.collections.saveCell(
          ws,
          coll,
          rec,
          field,
          text,
        ),
      [WS, BACKLOG, DARK_MODE, NOTES, value] as const,
    ),
  watch: (pollMs: number) =>
    page.evaluate(
      ([ws, coll, ms]) =>
        (window as unknown as { __probe: { collections: CollectionsProbe } }).__probe.collections.watchEvents(ws, coll, ms),
      [WS, BACKLOG, pollMs] as const,
    ),
  seen: () =>
    page.evaluate(() => (window as unknown as { __probe: { collections: CollectionsProbe } }).__probe.collections.events()),
});

/** The events polls the service was asked for, with the cursor each carried. */
async function eventPolls(): Promise<{ cursor: string | null; status: number | null }[]> {
  return (await service.log())
    .filter((entry) => entry.method === "GET" && entry.path === `${COLLECTION}/events`)
    .map((entry) => ({ cursor: typeof entry.query.cursor === "string" ? entry.query.cursor : null, status: entry.status }));
}

describe("collections in the browser", () => {
  const bridge = { desktop_auth_access_token: "live-token", desktop_auth_refresh: "fresh-token" };

  it("sends a cell save whose answer was lost once more under the same key, and the service applies it once", async () => {
    await service.control("/faults", { method: "PATCH", path: `${COLLECTION}/records/*`, count: 1, dropAnswer: true });
    const page = await probePage(bridge);
    expect(await collections(page).saveCell("Escrito uma vez")).toEqual({ ok: true, value: { saved: true, failures: [] } });

    const writes = (await service.log()).filter((entry) => entry.method === "PATCH");
    expect(writes.map((entry) => entry.status)).toEqual([null, 200]);
    expect(writes[0]?.headers.idempotencyKey).toMatch(/^[0-9a-f-]{36}$/);
    expect(writes[1]?.headers.idempotencyKey).toBe(writes[0]?.headers.idempotencyKey);
    const stored = await fetch(`${service.origin}${COLLECTION}/records/${DARK_MODE}`, {
      headers: { authorization: "Bearer live-token" },
    });
    const { record } = (await stored.json()) as { record: { properties: Record<string, unknown> } };
    expect(record.properties[NOTES]).toEqual({ value: "Escrito uma vez", revision: 1 });
    await page.close();
  });

  it("never reloads for the first events answer, and hands over what others change afterwards", async () => {
    const page = await probePage(bridge);
    await collections(page).watch(150);
    // Primed by an answer that holds the seeded records' events, then polled again with its cursor.
    await expect.poll(async () => (await eventPolls()).length).toBeGreaterThanOrEqual(2);
    expect((await eventPolls())[0]?.cursor).toBeNull();
    expect((await collections(page).seen()).delivered).toEqual([]);

    const change = await fetch(`${service.origin}${COLLECTION}/records/${DARK_MODE}`, {
      method: "PATCH",
      headers: { authorization: "Bearer oliver-token", "content-type": "application/json" },
      body: JSON.stringify({ generation: 1, schemaVersion: 1, title: { value: "Tema escuro", expectedRevision: 1 } }),
    });
    expect(change.status).toBe(200);
    await expect.poll(async () => (await collections(page).seen()).delivered).toEqual([[`record.updated ${DARK_MODE}`]]);
    expect((await collections(page).seen()).expiries).toBe(0);
    await page.close();
  });

  it("starts over when the cursor fell out of the kept history: tells the screen to reload and primes again", async () => {
    const page = await probePage(bridge);
    await collections(page).watch(150);
    // Primed once a poll carries a cursor. (The status is not awaited here: inside the tests' private network
    // the browser reports no network, so the poll's status stays "offline".)
    await expect.poll(async () => (await eventPolls()).some((poll) => poll.cursor !== null)).toBe(true);
    await service.control("/faults", {
      method: "GET",
      path: `${COLLECTION}/events`,
      count: 1,
      status: 410,
      code: "COLLECTION_EVENTS_EXPIRED",
    });
    await expect.poll(async () => (await collections(page).seen()).expiries).toBe(1);
    const afterExpiry = async () => {
      const polls = await eventPolls();
      return polls.slice(polls.findIndex((poll) => poll.status === 410));
    };
    await expect.poll(async () => (await afterExpiry()).length).toBeGreaterThanOrEqual(3);

    // The expired request carried a cursor; the next asks without one, and its answer only primes the poll again.
    const [expired, primedAgain, next] = await afterExpiry();
    expect(expired?.cursor).not.toBeNull();
    expect(primedAgain?.cursor).toBeNull();
    expect(next?.cursor).not.toBeNull();
    expect((await collections(page).seen()).delivered).toEqual([]);
    await page.close();
  });
});
