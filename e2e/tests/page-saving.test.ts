// Saving a page in Chromium against the development service, with no shared room to take over: a burst of
// keys makes one write based on the loaded revision, what was typed is sent at once when the window is left
// or hidden or another page is opened, a write refused as stale stops saving with the conflict notice and a
// backup, and a page too large for the service says so without offering a retry.
import type { Page, Request } from "playwright-core";
import { beforeEach, describe, expect, it } from "vitest";
import {
  deliver,
  holdClock,
  PATIENCE,
  savePageElsewhere,
  SEEDED,
  signedIn,
  useSessionSite,
  type SessionSite,
} from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4e";
const DOC = "0a1b2c3d-0000-4000-8000-0000000000b1";
const OTHER = "0a1b2c3d-0000-4000-8000-0000000000b2";
const CONTENT = `/api/workspaces/${WS}/documents/${DOC}/page-content`;

const FIXTURE = {
  workspaces: [{ id: WS, name: "Salvar" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: DOC, workspaceId: WS, kind: "page", title: "Diário", createdBy: ANA },
    { id: OTHER, workspaceId: WS, kind: "page", title: "Outra", createdBy: ANA },
  ],
  pages: [
    { documentId: DOC, revisions: [{ html: "<p>início</p>", by: ANA, daysAgo: 1 }] },
    { documentId: OTHER, revisions: [{ html: "<p>outra</p>", by: ANA, daysAgo: 1 }] },
  ],
};

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));
// Without a shared room the page stays in the saving mode these cases are about.
beforeEach(async () => {
  await site.service.control("/faults", {
    method: "POST",
    path: `/api/workspaces/${WS}/documents/${DOC}/collaboration-ticket`,
    status: 503,
    count: 1000,
  });
});

interface Put {
  baseRevision: number;
  payload: { format: string; formatVersion: number; html: string };
}

/**
 * The browser keeps its storage from case to case: a page opened for a case starts without the drafts an
 * earlier case left (reloads keep them).
 */
function forgetEarlierDrafts(): void {
  if (sessionStorage.getItem("test:drafts-forgotten") !== null) return;
  sessionStorage.setItem("test:drafts-forgotten", "1");
  for (const key of Object.keys(localStorage)) if (key.startsWith("vindra:poc:page:")) localStorage.removeItem(key);
}

/** Opens the page with the caret at the end of its text, recording every write of its content. */
async function openPage(): Promise<{ page: Page; puts: Put[] }> {
  const page = await site.open(`/w/${WS}/d/${DOC}`, { answers: signedIn(SEEDED.ana, "ana-token") }, forgetEarlierDrafts);
  const puts: Put[] = [];
  page.on("request", (request: Request) => {
    if (request.method() === "PUT" && new URL(request.url()).pathname === CONTENT) puts.push(request.postDataJSON() as Put);
  });
  const editor = page.locator(".vindra-editor[contenteditable=true]");
  await editor.waitFor(PATIENCE);
  await editor.locator("p").first().click();
  await page.keyboard.press("End");
  return { page, puts };
}

const draftKey = `vindra:poc:page:${ANA}:${DOC}`;

/** The page's content as the service holds it. */
async function storedHtml(): Promise<string> {
  const answer = await fetch(`${site.service.origin}${CONTENT}`, { headers: { authorization: "Bearer ana-token" } });
  return ((await answer.json()) as { html: string }).html;
}
const storage = (page: Page, key: string) => page.evaluate((name) => localStorage.getItem(name), key);

describe("saving a page", () => {
  it("sends five quick keys as one write based on the loaded revision", async () => {
    const { page, puts } = await openPage();
    await page.keyboard.type("abcde", { delay: 40 });
    await page.locator('[data-save-state="saved"]').waitFor(PATIENCE);
    expect(puts).toHaveLength(1);
    expect(puts[0]).toMatchObject({
      baseRevision: 1,
      payload: { format: "vindra.page.html", formatVersion: 1, html: expect.stringMatching(/^<p[^>]*>inícioabcde<\/p>$/) },
    });
    expect(await storage(page, `${draftKey}:dirty`)).toBeNull();
    await page.close();
  });

  // With the clock held, the half-second pause after typing never ends: only leaving the window, hiding it or
  // opening another page can send what was typed.
  it.each([
    {
      trigger: "the window is left",
      word: "saída",
      leave: (page: Page) => page.reload(),
    },
    {
      trigger: "the window is hidden",
      word: "oculta",
      leave: (page: Page) =>
        page.evaluate(() => {
          Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
          document.dispatchEvent(new Event("visibilitychange"));
        }),
    },
    {
      // Chosen in the search window: the editor keeps the focus while its screen goes.
      trigger: "another page is opened",
      word: "trocada",
      leave: (page: Page) => deliver(page, "desktop:open-document", { workspaceId: WS, documentId: OTHER }),
    },
  ])("saves what was typed at once when $trigger", async ({ word, leave }) => {
    const { page } = await openPage();
    await holdClock(page);
    try {
      await page.keyboard.type(` ${word}`);
      await leave(page);
      await expect.poll(storedHtml).toMatch(new RegExp(`^<p[^>]*>início ${word}</p>$`));
    } finally {
      await page.clock.resume();
      await page.close();
    }
  });

  it("stops saving when the page changed elsewhere, keeping the text as a backup", async () => {
    const { page, puts } = await openPage();
    // Another session saves revision 2 meanwhile.
    expect(
      await savePageElsewhere(site.service, { workspaceId: WS, documentId: DOC, token: "ana-token" }, 1, "<p>de outro lugar</p>"),
    ).toBe(200);
    await page.keyboard.type("xyz");
    const notice = page.getByRole("alert", { name: "Esta página mudou em outro dispositivo ou sessão" });
    await notice.waitFor(PATIENCE);
    await expect.poll(() => notice.evaluate((element) => element === document.activeElement)).toBe(true);
    expect(await storage(page, `${draftKey}:backup`)).toMatch(/^<p[^>]*>inícioxyz<\/p>$/);
    await page.locator(".vindra-editor p").first().click();
    await holdClock(page);
    try {
      await page.keyboard.type(" mais");
      // Well past the pause after typing: a save planned for then would have gone.
      await page.clock.runFor(2_000);
      expect(await storage(page, draftKey)).toMatch(/^<p[^>]*>inícioxyz mais<\/p>$/);
      expect(puts).toHaveLength(1);
      expect(await page.locator("[data-save-state]").getAttribute("data-save-state")).toBe("conflict");
    } finally {
      await page.clock.resume();
      await page.close();
    }
  });

  it("says the page is too large for the service, without a retry", async () => {
    await site.service.control("/faults", { method: "PUT", path: CONTENT, status: 413, code: "CONTENT_TOO_LARGE" });
    const { page } = await openPage();
    await page.keyboard.type("grande");
    await page.getByText("A página excedeu o limite do servidor", { exact: true }).waitFor(PATIENCE);
    expect(await page.locator("[data-save-error]").getByRole("button", { name: "Tentar novamente" }).count()).toBe(0);
    await page.getByRole("button", { name: "Dispensar" }).click();
    expect(await page.locator("[data-save-error]").count()).toBe(0);
    await page.close();
  });
});
