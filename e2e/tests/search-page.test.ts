// The search window's page in Chromium against the development service, with a stand-in for the program:
// the two-character rule and the query as sent, the workspace it searches, results shown as text, the
// hand-over to the main window, Escape, and what each reveal of the window does.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { startTestService, type TestService } from "../src/browser-service.js";
import { serveBuiltClient, type StaticSite } from "../src/browser-static.js";
import { openPage, type StandInPage } from "./search-site";

const ANA = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";
const OLIVER = "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815";
const PRODUCT = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
const PERSONAL = "7a3e1c90-2b4d-4f6a-8c1e-9d0b2a3c4e5f";
const GONE = "9f8e7d6c-5b4a-4321-8fed-cba987654321";
const DOC = {
  roadmap: "11111111-1111-4111-8111-111111111111",
  goals: "22222222-2222-4222-8222-222222222222",
  markup: "33333333-3333-4333-8333-333333333333",
  diary: "44444444-4444-4444-8444-444444444444",
};

const FIXTURE = {
  workspaces: [
    { id: PRODUCT, name: "Produto" },
    { id: PERSONAL, name: "Pessoal", kind: "personal" },
  ],
  members: [
    { workspaceId: PRODUCT, userId: ANA, role: "owner" },
    { workspaceId: PERSONAL, userId: ANA, role: "owner" },
    { workspaceId: PERSONAL, userId: OLIVER, role: "owner" },
  ],
  documents: [
    { id: DOC.roadmap, workspaceId: PRODUCT, kind: "page", title: "", createdBy: ANA },
    { id: DOC.goals, workspaceId: PRODUCT, kind: "page", title: "Metas do ano", parentId: DOC.roadmap, createdBy: ANA },
    { id: DOC.markup, workspaceId: PRODUCT, kind: "page", title: "Notas de formatação", createdBy: ANA },
    { id: DOC.diary, workspaceId: PERSONAL, kind: "page", title: "Metas pessoais", createdBy: ANA },
  ],
  pages: [
    { documentId: DOC.markup, revisions: [{ html: "<p>Escreva &lt;b&gt;x&lt;/b&gt; para negrito.</p>", by: ANA, daysAgo: 1 }] },
  ],
};

const session = (sub: string) => ({ user: { sub, name: null, email: null, picture: null } });
const SIGNED_IN = {
  desktop_auth_session: session(ANA),
  desktop_auth_access_token: "ana-token",
  desktop_auth_refresh: "ana-token",
  desktop_auth_logout: null,
  sync_desktop_locale: null,
  open_desktop_document: null,
  hide_desktop_search: null,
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
  await service.control("/api/tokens", { tokens: { "ana-token": ANA, "oliver-token": OLIVER } });
});

afterEach(() => browser.assertNoViolations());

interface Logged {
  method: string;
  path: string;
  query: Record<string, string>;
  status: number | null;
}

async function searches(): Promise<Logged[]> {
  const log = (await service.log()) as unknown as Logged[];
  return log.filter((entry) => entry.method === "GET" && entry.path.endsWith("/search"));
}

const input = (search: StandInPage) => search.page.locator("#vindra-global-search");
const options = (search: StandInPage) => search.page.locator("#vindra-search-results [role=option]");

async function openSignedIn(storage: Record<string, string> = {}): Promise<StandInPage> {
  const search = await openPage(browser, `${site.origin}/desktop-search.html`, SIGNED_IN, storage);
  await input(search).waitFor();
  return search;
}

describe("searching from the search window", () => {
  it.each([
    { name: "one character asks for two and sends nothing", typed: "a", hint: true, sent: null },
    { name: "blanks around two letters search for the two letters", typed: " ab ", hint: false, sent: "ab" },
    {
      name: "a query longer than the service takes is cut to 200 characters",
      typed: `${"m".repeat(199)}e${"z".repeat(60)}`,
      hint: false,
      sent: `${"m".repeat(199)}e`,
    },
  ])("$name", async ({ typed, hint, sent }) => {
    const search = await openSignedIn();
    await input(search).fill(typed);
    const hintText = search.page.getByText("Digite ao menos 2 caracteres para buscar documentos.");
    if (hint) {
      // The hint follows the deferred query, so the search saw "a" too and sent nothing.
      await hintText.waitFor();
      expect(await searches()).toEqual([]);
    } else {
      const [request] = await expect
        .poll(searches)
        .toHaveLength(1)
        .then(() => searches());
      expect(request).toMatchObject({ path: `/api/workspaces/${PRODUCT}/search`, query: { q: sent }, status: 200 });
      expect(await hintText.count()).toBe(0);
    }
    await search.page.close();
  });

  it("searches the first listed workspace when the stored one is no longer listed, and stores that one", async () => {
    const search = await openSignedIn({ "vindra:desktop:last-workspace": GONE });
    await expect.poll(() => search.page.evaluate(() => localStorage.getItem("vindra:desktop:last-workspace"))).toBe(PRODUCT);
    await input(search).fill("metas");
    await expect.poll(() => options(search).allInnerTexts()).toEqual([expect.stringContaining("Metas do ano")]);
    expect((await searches()).map((entry) => entry.path)).toEqual([`/api/workspaces/${PRODUCT}/search`]);

    // The path names the untitled parent "Sem título".
    expect(await options(search).first().innerText()).toContain("Sem título");

    await search.page.getByRole("combobox", { name: "Espaço da busca" }).click();
    await search.page.getByRole("option", { name: "Pessoal" }).click();
    await expect.poll(() => options(search).allInnerTexts()).toEqual([expect.stringContaining("Metas pessoais")]);
    expect(await search.page.evaluate(() => localStorage.getItem("vindra:desktop:last-workspace"))).toBe(PERSONAL);
    await search.page.close();
  });

  it("shows markup in a snippet as text, with the query marked", async () => {
    const search = await openSignedIn();
    await input(search).fill("negrito");
    const hit = options(search).first();
    await expect.poll(() => hit.innerText()).toContain("Escreva <b>x</b> para negrito.");
    expect(await hit.locator("b").count()).toBe(0);
    expect(await hit.locator("mark").allInnerTexts()).toEqual(["negrito"]);
    await search.page.close();
  });

  it("hands the active hit to the main window, and says so when the main window cannot take it", async () => {
    const search = await openSignedIn();
    await search.answer("open_desktop_document", { reject: "A janela principal do Vindra não está disponível." });
    await input(search).fill("metas");
    await options(search).first().waitFor();
    await input(search).press("Enter");
    const alert = search.page.getByRole("alert");
    await expect.poll(() => alert.innerText()).toBe("Não foi possível abrir o documento na janela principal.");
    expect(await input(search).inputValue()).toBe("metas");

    await search.answer("open_desktop_document", null);
    await input(search).press("Enter");
    await expect.poll(() => alert.count()).toBe(0);
    const opened = (await search.calls()).filter((call) => call.command === "open_desktop_document");
    expect(opened.map((call) => call.args)).toEqual([
      { workspaceId: PRODUCT, documentId: DOC.goals },
      { workspaceId: PRODUCT, documentId: DOC.goals },
    ]);
    await search.page.close();
  });

  it("hides the window on Escape, unless an open list took that press", async () => {
    const search = await openSignedIn();
    const hides = async () => (await search.calls()).filter((call) => call.command === "hide_desktop_search").length;
    await search.page.getByRole("combobox", { name: "Espaço da busca" }).click();
    await search.page.getByRole("listbox").waitFor();
    await search.page.keyboard.press("Escape");
    await expect.poll(() => search.page.getByRole("listbox").count()).toBe(0);
    expect(await hides()).toBe(0);
    await search.page.keyboard.press("Escape");
    await expect.poll(hides).toBe(1);
    await search.page.close();
  });
});

describe("revealing the search window", () => {
  it("starts afresh: empty query, default filters, closed filter panel, the input focused", async () => {
    const search = await openSignedIn();
    await input(search).fill("metas");
    await search.page.getByRole("button", { name: "Filtros" }).click();
    await search.page.getByRole("combobox", { name: "Tipo: Todos" }).click();
    await search.page.getByRole("option", { name: "Quadros" }).click();
    await expect.poll(() => search.page.getByText("Nenhum documento para “metas” com os filtros atuais.").count()).toBe(1);
    await search.page.locator("body").click({ position: { x: 5, y: 300 } });

    await search.emit("desktop:search-opened");
    await expect.poll(() => input(search).inputValue()).toBe("");
    await expect.poll(() => search.page.evaluate(() => document.activeElement?.id)).toBe("vindra-global-search");
    await input(search).fill("metas");
    await expect.poll(() => options(search).count()).toBe(1);
    expect(await search.page.getByRole("button", { name: "Filtros" }).getAttribute("aria-expanded")).toBe("false");
    await search.page.close();
  });

  it("takes the language and theme chosen in another window", async () => {
    const search = await openSignedIn();
    await search.page.evaluate(() => {
      localStorage.setItem("vindra-locale", "en");
      localStorage.setItem("vindra-theme", "dark");
    });
    await search.emit("desktop:search-opened");
    await expect.poll(() => input(search).getAttribute("placeholder")).toBe("Search pages, boards and collections…");
    expect(await search.page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(true);
    await search.page.close();
  });

  it.each([
    {
      name: "a sign-in in the main window is followed",
      before: null,
      after: session(ANA),
      shows: (search: StandInPage) => input(search),
    },
    {
      name: "a sign-out in the main window leaves nothing of the earlier session",
      before: session(ANA),
      after: null,
      shows: (search: StandInPage) => search.page.getByText("Entre no Vindra para buscar seus documentos."),
    },
  ])("$name", async ({ before, after, shows }) => {
    const search = await openPage(browser, `${site.origin}/desktop-search.html`, { ...SIGNED_IN, desktop_auth_session: before });
    await search.page.getByRole("heading", { name: "Busca no Vindra" }).or(input(search)).waitFor();
    if (before !== null) {
      await input(search).fill("metas");
      await options(search).first().waitFor();
    }
    await search.setNativeSession(after);
    await search.emit("desktop:search-opened");
    await shows(search).waitFor();
    expect(await options(search).count()).toBe(0);
    // The page loaded again once and stays put at the next reveal.
    expect(await search.loads()).toBe(2);
    await search.emit("desktop:search-opened");
    await shows(search).waitFor();
    expect(await search.loads()).toBe(2);
    await search.page.close();
  });
});
