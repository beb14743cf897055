// The main page's routes in Chromium, signed out: the session gate's splash and the login page with the
// address first asked for, and the return addresses the login page may go back to.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { serveStatic, WEB_DIST, type StaticSite } from "../src/browser-static.js";

const WORKSPACE = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
const DOCUMENT = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";

let site: StaticSite;
let browser: BrowserSession;

beforeAll(async () => {
  site = await serveStatic([WEB_DIST], "http://127.0.0.1:9");
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

afterEach(() => browser.assertNoViolations());

/** Opens a path in Portuguese, keeping every text the page showed along the way. */
async function openRecording(path: string): Promise<Page> {
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    localStorage.setItem("vindra-locale", "pt-BR");
    const seen: string[] = [];
    Object.defineProperty(window, "__seen", { value: seen });
    new MutationObserver(() => {
      const text = document.body?.innerText.trim() ?? "";
      if (text && seen.at(-1) !== text) seen.push(text);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  await page.goto(`${site.origin}${path}`);
  return page;
}

const seen = (page: Page) => page.evaluate(() => (window as unknown as { __seen: string[] }).__seen);
const pathAndSearch = (page: Page) => {
  const url = new URL(page.url());
  return url.pathname + url.search;
};

describe("signed out", () => {
  it.each([
    {
      name: "a document route, its comment trimmed",
      path: `/w/${WORKSPACE}/d/${DOCUMENT}?comment=%20c-7%20`,
      login: `/login?returnTo=${encodeURIComponent(`/w/${WORKSPACE}/d/${DOCUMENT}?comment=c-7`)}`,
    },
    {
      name: "workspace settings with an unknown tab",
      path: `/w/${WORKSPACE}/settings?tab=billing`,
      login: `/login?returnTo=${encodeURIComponent(`/w/${WORKSPACE}/settings?tab=overview`)}`,
    },
    { name: "the workspace list", path: "/", login: `/login?returnTo=${encodeURIComponent("/")}` },
  ])("$name: nothing but the session splash, then the login page that returns there", async ({ path, login }) => {
    const page = await openRecording(path);
    await page.waitForURL((url) => url.pathname === "/login");
    expect(pathAndSearch(page)).toBe(login);
    await expect.poll(() => page.locator("h1").textContent()).toBe("Entrar no Vindra");
    const texts = await seen(page);
    // A session known signed out by the first render goes straight to the login page; anything drawn before it
    // is the gate's splash.
    const beforeLogin = texts.slice(
      0,
      texts.findIndex((text) => text.includes("Entrar no Vindra")),
    );
    expect(beforeLogin.every((text) => text === "Verificando sua sessão…")).toBe(true);
    expect(texts.some((text) => text.includes("Seus espaços") || text.includes("Documento"))).toBe(false);
    await page.close();
  });

  it.each([
    { name: "a public page stays open", path: "/termos", heading: "Termos de uso" },
    // The invitation page keeps its token in memory only, taking it out of the address.
    { name: "an invitation stays open", path: "/invite?token=0042", heading: "Entre para aceitar o convite", address: "/invite" },
    { name: "an unknown address shows the not-found screen", path: "/nada/aqui", heading: "Página não encontrada" },
  ])("$name", async ({ path, heading, address }) => {
    const page = await openRecording(path);
    await expect.poll(() => page.locator("h1").textContent()).toBe(heading);
    expect(pathAndSearch(page)).toBe(address ?? path);
    await page.close();
  });
});
