// Signing in and out of the main window in Chromium with a stand-in of the program's bridge and the real
// development service: the login page and its return address, an expired session, the identity that
// changes in between, and the sign-out that loads the login page anew.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callsOf, SEEDED, setAnswer, signedIn, useSessionSite, type Account, type SessionSite } from "../src/session-site.js";

const TOKENS = { "ana-token": SEEDED.ana.sub, "lucia-token": SEEDED.lucia.sub };
const DOCUMENT_PATH = `/w/${SEEDED.product}/d/${SEEDED.roadmap}`;
const SETTINGS = { searchShortcut: null, shortcutIssue: null, autostartEnabled: false };

let site: SessionSite;
useSessionSite({ tokens: TOKENS }, (started) => (site = started));

const session = (account: Account) => ({
  user: { sub: account.sub, name: account.name, email: account.email, picture: null },
});
const signedOut = { desktop_auth_session: null, desktop_auth_logout: null, sync_desktop_locale: null };
const pathAndSearch = (page: Page) => {
  const url = new URL(page.url());
  return url.pathname + url.search;
};
const loginButton = (page: Page) => page.getByRole("button", { name: "Continuar com a Kelbor" });

describe("login page", () => {
  it.each([
    { name: "a document address", path: DOCUMENT_PATH, back: DOCUMENT_PATH },
    { name: "the program's page file, which stands for the workspace list", path: "/index.html", back: "/" },
  ])("starting signed out at $name goes to the login page, and signing in comes back", async ({ path, back }) => {
    const page = await site.open(path, {
      answers: { ...signedOut, desktop_auth_login: session(SEEDED.ana), desktop_auth_access_token: "ana-token" },
    });
    await page.waitForURL((url) => url.pathname === "/login");
    expect(pathAndSearch(page)).toBe(`/login?returnTo=${encodeURIComponent(back)}`);
    await loginButton(page).click();
    await page.waitForURL((url) => url.pathname === back);
    expect(callsOf(page, "desktop_auth_login")).toHaveLength(1);
    await page.close();
  });

  it.each([
    {
      name: "a failed sign-in shows the page's own text, never the program's",
      path: "/login",
      answers: { ...signedOut, desktop_auth_login: { reject: "O login demorou demais. Tente novamente." } },
      click: true,
      texts: [
        "Use sua conta Kelbor. Você será redirecionado para o login central e voltará para o Vindra.",
        "Não foi possível iniciar o login Kelbor.",
      ],
      hidden: "O login demorou demais",
    },
    {
      name: "a session that cannot be read shows the session's error",
      path: "/login",
      answers: { ...signedOut, desktop_auth_session: { reject: "Não foi possível falar com a Kelbor: recusado" } },
      click: false,
      texts: ["Não foi possível concluir o login."],
      hidden: "falar com a Kelbor",
    },
    {
      name: "an invitation to return to speaks of accepting it",
      path: `/login?returnTo=${encodeURIComponent("/invite?token=abc")}`,
      answers: signedOut,
      click: false,
      texts: [
        "Use sua conta Kelbor. Depois do login, você volta ao convite para concluir o aceite.",
        "Você volta ao convite após o login. Páginas e quadros têm edição em tempo real e presença.",
      ],
      hidden: "Você será levado ao login central",
    },
  ])("$name", async ({ path, answers, click, texts, hidden }) => {
    const page = await site.open(path, { answers });
    await loginButton(page).waitFor();
    if (click) await loginButton(page).click();
    for (const text of texts) await page.getByText(text, { exact: true }).waitFor();
    expect(await loginButton(page).isEnabled()).toBe(true);
    expect(await page.locator("body").innerText()).not.toContain(hidden);
    await page.close();
  });
});

describe("session", () => {
  it("expires when the service refuses the session after one refresh, back to the login page with the address", async () => {
    const page = await site.open("/conta/plano", {
      answers: {
        ...signedIn(SEEDED.ana, "unknown-token"),
        desktop_auth_refresh: null,
        get_desktop_settings: SETTINGS,
      },
    });
    await page.waitForURL((url) => url.pathname === "/login");
    expect(pathAndSearch(page)).toBe(`/login?returnTo=${encodeURIComponent("/conta/plano?tab=geral")}`);
    await page.getByText("Sua sessão expirou. Entre novamente.").waitFor();
    expect(callsOf(page, "desktop_auth_logout")).toHaveLength(1);
    await page.close();
  });

  it("another identity after an expiry never sees the cache of the one before", async () => {
    const page = await site.open("/conta/plano", {
      answers: {
        ...signedIn(SEEDED.ana, "ana-token"),
        open_sticky_note: null,
        get_desktop_settings: SETTINGS,
        desktop_auth_login: session(SEEDED.lucia),
      },
    });
    // Ana owns the first workspace: her note is created, and her workspaces are cached.
    await page.getByRole("button", { name: "Nova nota adesiva" }).click();
    await expect.poll(() => callsOf(page, "open_sticky_note").length).toBe(1);

    await page.evaluate(() => window.dispatchEvent(new Event("vindra:session-expired")));
    await page.waitForURL((url) => url.pathname === "/login");
    await setAnswer(page, "desktop_auth_access_token", "lucia-token");
    await setAnswer(page, "desktop_auth_refresh", "lucia-token");
    await loginButton(page).click();
    await page.waitForURL((url) => url.pathname === "/conta/plano");

    // Lucía only reads that workspace: with Ana's list she would be offered a note and refused by the service.
    await page.getByRole("button", { name: "Nova nota adesiva" }).click();
    await page.getByText("Você não tem permissão para criar notas neste espaço.").waitFor();
    const posts = (await site.service.log()).filter((entry) => entry.method === "POST" && entry.path.endsWith("/documents"));
    expect(posts).toHaveLength(1);
    expect(callsOf(page, "open_sticky_note")).toHaveLength(1);
    await page.close();
  });

  it("signing out removes the user's drafts and loads the login page anew", async () => {
    const page = await site.open("/", { answers: signedIn(SEEDED.ana, "ana-token") }, () => {
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("vindra:poc:page:0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40:doc-1", "{}");
      localStorage.setItem("vindra:poc:board:0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40:ws:doc:g1", "{}");
      localStorage.setItem("vindra:poc:page:c3f81a6d-2e47-4b95-8d0c-7a1e5f6b9d23:doc-1", "{}");
    });
    // The user menu shows who is signed in and holds the way out.
    await page.getByText(SEEDED.ana.name).click();
    await page.evaluate(() => Object.defineProperty(window, "__before", { value: true }));
    await page.getByRole("button", { name: "Sair da conta" }).click();
    await page.waitForURL((url) => url.pathname === "/login");
    expect(pathAndSearch(page)).toBe("/login");
    expect(await page.evaluate(() => "__before" in window)).toBe(false);
    expect(callsOf(page, "desktop_auth_logout")).toHaveLength(1);
    const drafts = await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith("vindra:poc:")));
    expect(drafts).toEqual(["vindra:poc:page:c3f81a6d-2e47-4b95-8d0c-7a1e5f6b9d23:doc-1"]);
    await page.close();
  });
});
