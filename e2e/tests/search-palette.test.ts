// The workspace's palette in Chromium against the development service: Ctrl+K opens "Busca e comandos",
// quick actions follow each keystroke with accents folded, and the keyboard opens a hit or runs an action.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { startTestService, type TestService } from "../src/browser-service.js";
import { serveBuiltClient, type StaticSite } from "../src/browser-static.js";
import { openPage, type StandInPage } from "./search-site";

const ANA = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";
const PRODUCT = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
const GOALS = "22222222-2222-4222-8222-222222222222";
const SHARE_TITLE = "Compartilhar";

const FIXTURE = {
  workspaces: [{ id: PRODUCT, name: "Produto" }],
  members: [{ workspaceId: PRODUCT, userId: ANA, role: "owner" }],
  documents: [{ id: GOALS, workspaceId: PRODUCT, kind: "page", title: "Metas do ano", createdBy: ANA }],
};

const SIGNED_IN = {
  desktop_auth_session: { user: { sub: ANA, name: "Ana Souza", email: null, picture: null } },
  desktop_auth_access_token: "ana-token",
  desktop_auth_refresh: "ana-token",
  desktop_auth_logout: null,
  sync_desktop_locale: null,
  take_pending_desktop_document: null,
  clear_pending_desktop_document: null,
};

let service: TestService;
let site: StaticSite;
let browser: BrowserSession;

beforeAll(async () => {
  service = await startTestService();
  site = await serveBuiltClient(service.origin);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
  await service?.stop();
});

beforeEach(async () => {
  await service.control("/reset");
  await service.control("/api/reset", { fixture: FIXTURE });
  await service.control("/api/tokens", { tokens: { "ana-token": ANA } });
});

afterEach(() => browser.assertNoViolations());

async function openPalette(path = `/w/${PRODUCT}`): Promise<StandInPage> {
  const opened = await openPage(browser, `${site.origin}${path}`, SIGNED_IN);
  await opened.page.waitForSelector("[data-slot=document-tree]");
  await opened.page.locator("body").press("Control+k");
  await opened.page.getByRole("dialog", { name: "Busca e comandos" }).waitFor();
  return opened;
}

const options = (opened: StandInPage) => opened.page.locator("#vindra-search-results [role=option]");
const labels = async (opened: StandInPage) => (await options(opened).allInnerTexts()).map((text) => text.split("\n")[0]);

describe("the workspace's search palette", () => {
  it.each(
    [
      { typed: "configuracoes", first: "Configurações do espaço" },
      { typed: "tema alternar", first: "Alternar tema" },
      { typed: "nova", first: "Nova página" },
    ].map((row) => ({ ...row, name: `${row.typed} ranks ${row.first} first` })),
  )("$name", async ({ typed, first }) => {
    const opened = await openPalette();
    const input = opened.page.locator("#vindra-global-search");
    expect(await opened.page.evaluate(() => document.activeElement?.id)).toBe("vindra-global-search");
    await input.fill(typed);
    await expect.poll(async () => (await labels(opened))[0]).toBe(first);
    expect(await input.getAttribute("aria-activedescendant")).toMatch(/^search-command-/);
    await opened.page.close();
  });

  it("runs an action on Enter after closing: the share dialog of the document on screen", async () => {
    const opened = await openPalette(`/w/${PRODUCT}/d/${GOALS}`);
    const input = opened.page.locator("#vindra-global-search");
    await input.fill("compartilhar");
    await expect.poll(async () => (await labels(opened))[0]).toBe("Compartilhar documento");
    await input.press("Enter");
    await opened.page.getByRole("dialog", { name: SHARE_TITLE }).waitFor();
    expect(await opened.page.getByRole("dialog", { name: "Busca e comandos" }).count()).toBe(0);
    await opened.page.close();
  });

  it("opens a hit with the keyboard and closes", async () => {
    const opened = await openPalette();
    const input = opened.page.locator("#vindra-global-search");
    await input.fill("metas");
    await expect.poll(() => labels(opened)).toContain("Metas do ano");
    expect(await input.getAttribute("aria-activedescendant")).toBe(`search-hit-${GOALS}`);
    await input.press("Enter");
    await opened.page.waitForURL((url) => url.pathname === `/w/${PRODUCT}/d/${GOALS}`);
    await expect.poll(() => opened.page.getByRole("dialog", { name: "Busca e comandos" }).count()).toBe(0);
    await opened.page.close();
  });
});
