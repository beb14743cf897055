// The built web client against the development service on a free port, in Chromium with the desktop
// stand-in: the harness of the session's browser tests.
import type { BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import { launchBrowser, type BrowserSession } from "./browser.js";
import { PATIENCE_MS } from "./processes.js";
import { startTestService, type TestService } from "./browser-service.js";
import { serveBuiltClient, type StaticSite } from "./browser-static.js";
import { installDesktopStandIn, type StandInCall, type StandInOptions } from "./session-stand-in.js";

export type { StandInCall, StandInOptions } from "./session-stand-in.js";

/** How long a browser test waits for the client to show something, for `waitFor` and `expect.poll`. */
export const PATIENCE = { timeout: PATIENCE_MS } as const;

/** Seeded accounts and workspaces of the development service. */
export const SEEDED = {
  ana: { sub: "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40", name: "Ana Souza", email: "ana.souza@vindra.test" },
  oliver: { sub: "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815", name: "Oliver Bennett", email: "oliver.bennett@vindra.test" },
  lucia: { sub: "c3f81a6d-2e47-4b95-8d0c-7a1e5f6b9d23", name: "Lucía Fernández", email: "lucia.fernandez@vindra.test" },
  product: "3d291acf-5037-466c-8b66-0754e777a8ba",
  marketing: "a6d478a6-3098-4269-9d55-62a43f452e1e",
  roadmap: "a649721a-949d-40bb-9991-0a75c1bb4908",
  retro: "7e2e1099-f30d-4112-a71d-d93ac534eedd",
} as const;

/**
 * Stops the page's clock: from now on its timers run only as far as the test runs them (`page.clock.runFor`).
 * The clock is the browser's, shared by the pages of later cases: a case that holds it resumes it when it
 * ends (`page.clock.resume()`).
 */
export async function holdClock(page: Page): Promise<void> {
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 1_000);
}

export interface Account {
  sub: string;
  name: string;
  email: string;
}

/** What the program answers for a signed-in account, with a bearer token the service takes for it. */
export function signedIn(account: Account, token: string): StandInOptions["answers"] {
  return {
    desktop_auth_session: { user: { sub: account.sub, name: account.name, email: account.email, picture: null } },
    desktop_auth_access_token: token,
    desktop_auth_refresh: token,
    desktop_auth_logout: null,
    sync_desktop_locale: null,
  };
}

/** Opens a path of a page document signed in as `account`, once its editor takes typing. */
export async function openEditablePage(site: SessionSite, path: string, account: Account, token: string): Promise<Page> {
  const page = await site.open(path, { answers: signedIn(account, token) });
  await page.locator(".vindra-editor[contenteditable=true]").waitFor(PATIENCE);
  return page;
}

/** Saves a page's content as another session of the token's account would, answering the status. */
export async function savePageElsewhere(
  service: TestService,
  page: { workspaceId: string; documentId: string; token: string },
  baseRevision: number,
  html: string,
): Promise<number> {
  const answer = await fetch(`${service.origin}/api/workspaces/${page.workspaceId}/documents/${page.documentId}/page-content`, {
    method: "PUT",
    headers: { authorization: `Bearer ${page.token}`, "content-type": "application/json" },
    body: JSON.stringify({
      baseRevision,
      payload: {
        format: "vindra.page.html",
        formatVersion: 1,
        documentId: page.documentId,
        generation: 1,
        schemaVersion: 1,
        html,
      },
    }),
  });
  return answer.status;
}

export interface SessionSite {
  readonly service: TestService;
  readonly browser: BrowserSession;
  /** Opens a path of the client in Portuguese with the stand-in; `before` runs ahead of the page's scripts. */
  open(path: string, options: StandInOptions, before?: () => void): Promise<Page>;
  /** The same in another browser context, for a second person beside the first. */
  openIn(context: BrowserContext, path: string, options: StandInOptions, before?: () => void): Promise<Page>;
  stop(): Promise<void>;
}

const recorded = new WeakMap<Page, StandInCall[]>();

/** The native calls of the page in the order made, across its page loads. */
export const standInCalls = (page: Page): StandInCall[] => [...(recorded.get(page) ?? [])];

export const callsOf = (page: Page, command: string): unknown[] =>
  standInCalls(page)
    .filter((call) => call.command === command)
    .map((call) => call.args);

/** The calls of the page's current load, read in the page itself. */
export const callsInPage = (page: Page): Promise<StandInCall[]> =>
  page.evaluate(() => (window as unknown as { __VINDRA_TEST__: { calls: StandInCall[] } }).__VINDRA_TEST__.calls);

export const deliver = (page: Page, event: string, payload: unknown = null): Promise<void> =>
  page.evaluate(
    ([name, value]) =>
      (window as unknown as { __VINDRA_TEST__: { deliver(e: string, p: unknown): void } }).__VINDRA_TEST__.deliver(
        name as string,
        value,
      ),
    [event, payload] as const,
  );

export const setAnswer = (page: Page, command: string, value: unknown): Promise<void> =>
  page.evaluate(
    ([name, answer]) => {
      (window as unknown as { __VINDRA_TEST__: { answers: Record<string, unknown> } }).__VINDRA_TEST__.answers[name as string] =
        answer;
    },
    [command, value] as const,
  );

/** Serves the built client for a service on a free port, with the program's policy, and opens Chromium. */
export async function startSessionSite(): Promise<SessionSite> {
  const service = await startTestService();
  const site: StaticSite = await serveBuiltClient(service.origin);
  const browser = await launchBrowser();
  const openIn = async (context: BrowserContext, path: string, options: StandInOptions, before?: () => void) => {
    const page = await context.newPage();
    const calls: StandInCall[] = [];
    recorded.set(page, calls);
    await page.exposeFunction("__standInCall", (command: string, args: unknown) => void calls.push({ command, args }));
    await page.addInitScript(() => localStorage.setItem("vindra-locale", "pt-BR"));
    if (before) await page.addInitScript(before);
    await page.addInitScript(installDesktopStandIn, options);
    await page.goto(`${site.origin}${path}`);
    return page;
  };
  return {
    service,
    browser,
    open: (path, options, before) => openIn(browser.context, path, options, before),
    openIn,
    stop: async () => {
      await browser.close();
      await site.close();
      await service.stop();
    },
  };
}

export interface SuiteSetUp {
  /** The service's test tokens, by token, answered with the account's subject. */
  tokens: Record<string, string>;
  /** A workspace fixture in place of the seeded data. */
  fixture?: unknown;
}

/**
 * The set-up the suites of the session site share: one site for the file, handed to `started`; before each
 * test the service reset (with the fixture, if any) and the tokens given; after each, no policy violation.
 */
export function useSessionSite(setUp: SuiteSetUp, started: (site: SessionSite) => void): void {
  let site: SessionSite | undefined;
  beforeAll(async () => {
    site = await startSessionSite();
    started(site);
  });
  afterAll(async () => {
    await site?.stop();
  });
  beforeEach(async () => {
    await site?.service.control("/reset");
    if (setUp.fixture !== undefined) await site?.service.control("/api/reset", { fixture: setUp.fixture });
    await site?.service.control("/api/tokens", { tokens: setUp.tokens });
  });
  afterEach(() => site?.browser.assertNoViolations());
}
