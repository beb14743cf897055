// The main window's side of the desktop in Chromium with a stand-in of the program's bridge and the real
// development service: documents handed over by the search window, sticky notes created from the tray and
// the settings card, and the card's shortcut and update controls.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callsInPage, callsOf, deliver, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const TOKENS = { "ana-token": SEEDED.ana.sub, "oliver-token": SEEDED.oliver.sub, "lucia-token": SEEDED.lucia.sub };
const SPACE = "CommandOrControl+Shift+Space";
const K = "CommandOrControl+Shift+K";

let site: SessionSite;
useSessionSite({ tokens: TOKENS }, (started) => (site = started));

/** The main window signed in on "/", once its listeners have taken the pending document. */
async function signedInHome(options: Parameters<SessionSite["open"]>[1], before?: () => void): Promise<Page> {
  const page = await site.open("/", options, before);
  await expect.poll(() => callsOf(page, "take_pending_desktop_document").length).toBe(1);
  return page;
}

/** Counts the router's new history entries: one per document opened. */
function countPushes(): void {
  const pushes = { count: 0 };
  Object.defineProperty(window, "__pushes", { value: pushes });
  const push = history.pushState.bind(history);
  history.pushState = (...args: Parameters<History["pushState"]>) => {
    pushes.count += 1;
    push(...args);
  };
}

const pushes = (page: Page) => page.evaluate(() => (window as unknown as { __pushes: { count: number } }).__pushes.count);

describe("documents handed over to the main window", () => {
  const target = { workspaceId: SEEDED.product, documentId: SEEDED.roadmap };
  const documentPath = (documentId: string) => `/w/${SEEDED.product}/d/${documentId}`;

  it.each([
    { name: "a payload with both identifiers opens the document", payload: target, opens: true },
    { name: "a payload without a documentId opens nothing", payload: { workspaceId: SEEDED.product }, opens: false },
    {
      name: "identifiers that are no UUIDs open nothing",
      payload: { workspaceId: "..", documentId: "../../conta" },
      opens: false,
    },
    { name: "no payload opens nothing", payload: null, opens: false },
  ])("$name, and the pending document is cleared", async ({ payload, opens }) => {
    const page = await signedInHome({ answers: signedIn(SEEDED.ana, "ana-token") }, countPushes);
    await deliver(page, "desktop:open-document", payload);
    await expect.poll(() => callsOf(page, "clear_pending_desktop_document").length).toBe(1);
    // A later hand-over that opens a document shows whether the first one opened anything before it.
    await deliver(page, "desktop:open-document", { workspaceId: SEEDED.product, documentId: SEEDED.retro });
    await page.waitForURL((url) => url.pathname === documentPath(SEEDED.retro));
    expect(await pushes(page)).toBe(opens ? 2 : 1);
    expect(callsOf(page, "clear_pending_desktop_document")).toHaveLength(2);
    await page.close();
  });

  it.each([
    { name: "a document left pending before the page listened is opened at mount", early: false },
    { name: "a hand-over that arrived while the page loaded is opened once, not again by the take", early: true },
  ])("$name", async ({ early }) => {
    const page = await signedInHome(
      {
        answers: signedIn(SEEDED.ana, "ana-token"),
        pending: target,
        early: early ? [{ event: "desktop:open-document", payload: target }] : [],
      },
      countPushes,
    );
    await page.waitForURL((url) => url.pathname === documentPath(SEEDED.roadmap));
    const order = (await callsInPage(page))
      .map((call) => call.command)
      .filter((command) => command.endsWith("_pending_desktop_document"));
    expect(order).toEqual(
      early ? ["clear_pending_desktop_document", "take_pending_desktop_document"] : ["take_pending_desktop_document"],
    );
    expect(await pushes(page)).toBe(1);
    await page.close();
  });
});

interface ServiceDocument {
  id: string;
  title: string;
  kind: string;
  parentId: string | null;
  visibility: string;
}

async function documentsOf(workspaceId: string, token: string): Promise<ServiceDocument[]> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${workspaceId}/documents`, {
    headers: { authorization: `Bearer ${token}` },
  });
  return ((await answer.json()) as { documents: ServiceDocument[] }).documents;
}

const documentPosts = async () =>
  (await site.service.log()).filter((entry) => entry.method === "POST" && /\/documents$/.test(entry.path));

describe("sticky notes", () => {
  it("are refused where the user only reads, and no page is created", async () => {
    const page = await signedInHome({ answers: { ...signedIn(SEEDED.lucia, "lucia-token"), open_sticky_note: null } });
    await deliver(page, "desktop:create-sticky-note");
    await expect(page.getByText("Você não tem permissão para criar notas neste espaço.").waitFor()).resolves.toBeUndefined();
    expect(await documentPosts()).toEqual([]);
    expect(callsOf(page, "open_sticky_note")).toEqual([]);
    await page.close();
  });

  it("create a restricted page in the workspace last used and open it as a note", async () => {
    const page = await site.open(
      "/conta/plano",
      {
        answers: {
          ...signedIn(SEEDED.oliver, "oliver-token"),
          open_sticky_note: null,
          get_desktop_settings: { searchShortcut: SPACE, shortcutIssue: null, autostartEnabled: false },
        },
      },
      () => localStorage.setItem("vindra:desktop:last-workspace", "3d291acf-5037-466c-8b66-0754e777a8ba"),
    );
    await page.getByRole("button", { name: "Nova nota adesiva" }).click();
    await expect.poll(() => callsOf(page, "open_sticky_note").length).toBe(1);
    const [opened] = callsOf(page, "open_sticky_note") as { workspaceId: string; documentId: string }[];
    expect(opened?.workspaceId).toBe(SEEDED.product);
    const created = (await documentsOf(SEEDED.product, "oliver-token")).find((document) => document.id === opened?.documentId);
    expect(created).toMatchObject({ kind: "page", parentId: null, visibility: "restricted" });
    expect(created?.title).toMatch(/^Nota adesiva · \d{2}\/\d{2}\/\d{4},? \d{2}:\d{2}$/);
    expect((await documentPosts()).map((entry) => entry.status)).toEqual([201]);
    await page.close();
  });
});

describe("desktop settings card", () => {
  const settings = (searchShortcut: string | null, issue = false) => ({
    searchShortcut,
    shortcutIssue: issue ? "unavailable" : null,
    autostartEnabled: false,
  });

  async function card(answers: Record<string, unknown>): Promise<Page> {
    const page = await site.open("/conta/plano", { answers: { ...signedIn(SEEDED.ana, "ana-token"), ...answers } });
    await page.locator("[data-desktop-settings]").waitFor();
    return page;
  }

  async function choose(page: Page, label: string): Promise<void> {
    await page.locator("#desktop-shortcut:not([disabled])").click();
    await page.getByRole("menuitemradio", { name: label }).click();
    await page.getByRole("menu").waitFor({ state: "detached" });
  }

  it("sends nothing for the accelerator in force, and the other choices as asked", async () => {
    const page = await card({ get_desktop_settings: settings(SPACE), set_search_shortcut: [settings(K), settings(null)] });
    await choose(page, "Ctrl+Shift+Space");
    await choose(page, "Ctrl+Shift+K");
    await expect.poll(() => page.locator("#desktop-shortcut").textContent()).toBe("Ctrl+Shift+K");
    await choose(page, "Desativado");
    await expect.poll(() => callsOf(page, "set_search_shortcut")).toEqual([{ accelerator: K }, { accelerator: null }]);
    await page.close();
  });

  it("retries a refused accelerator with the one asked for, and the one in force when chosen again", async () => {
    // The program keeps the accelerator in force and reports the issue.
    const page = await card({ get_desktop_settings: settings(SPACE), set_search_shortcut: settings(SPACE, true) });
    await choose(page, "Ctrl+Shift+K");
    const alert = page.getByRole("alert").filter({ hasText: "Não foi possível registrar esse atalho." });
    await alert.waitFor();
    await alert.getByRole("button", { name: "Tentar novamente" }).click();
    await expect.poll(() => callsOf(page, "set_search_shortcut")).toEqual([{ accelerator: K }, { accelerator: K }]);
    await choose(page, "Ctrl+Shift+Space");
    await expect
      .poll(() => callsOf(page, "set_search_shortcut"))
      .toEqual([{ accelerator: K }, { accelerator: K }, { accelerator: SPACE }]);
    await page.close();
  });

  const offer = { version: "0.16.0", currentVersion: "0.15.0", notes: "Correções.", pubDate: "2025-04-02T12:00:00Z" };

  it.each([
    { name: "nothing offered", check: null, install: undefined, shown: "Você já está na versão mais recente.", restarts: 0 },
    {
      name: "an offer installed, then the restart",
      check: offer,
      install: offer,
      shown: "Atualização instalada. O app vai reiniciar.",
      restarts: 1,
    },
    {
      name: "an offer gone by the install: up to date, no restart announced",
      check: offer,
      install: null,
      shown: "Você já está na versão mais recente.",
      restarts: 0,
    },
    {
      name: "a failed install",
      check: offer,
      install: { reject: "A assinatura do pacote não confere." },
      shown: "Não foi possível verificar ou instalar a atualização.",
      restarts: 0,
    },
  ])("updates: $name", async ({ check, install, shown, restarts }) => {
    const page = await card({
      get_desktop_settings: settings(SPACE),
      "updater:check": check,
      "updater:download_and_install": install ?? null,
      "process:restart": null,
    });
    await page.getByRole("button", { name: "Verificar atualizações" }).click();
    if (install !== undefined) {
      await page.getByText("Atualização 0.16.0 disponível.").waitFor();
      await page.getByRole("button", { name: "Baixar e instalar" }).click();
    }
    await page.getByText(shown).waitFor();
    await expect.poll(() => callsOf(page, "process:restart").length).toBe(restarts);
    expect(callsOf(page, "updater:download_and_install")).toHaveLength(install === undefined ? 0 : 1);
    await page.close();
  });
});
