// Editing one page together in Chromium against the development service: two people in two browsers see each
// other's text, presence and carets, and the toolbar's undo and redo take back one's own typing; a connection closed as revoked leaves the page read-only without a new ticket; one
// closed as timed out comes back after the first backoff step; edits made while disconnected arrive after; an
// earlier version restored by one of them reaches both, the readers' copy and the room, and outlives a reload;
// the room's work then shows in the history as a version of its own.
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { holdClock, PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4f";
const DOC = "0a1b2c3d-0000-4000-8000-0000000000c1";
const MINUTES = "0a1b2c3d-0000-4000-8000-0000000000c2";
const DRAFT = "0a1b2c3d-0000-4000-8000-0000000000c3";
const TICKET = `/api/workspaces/${WS}/documents/${DOC}/collaboration-ticket`;

const FIXTURE = {
  workspaces: [{ id: WS, name: "Juntos" }],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: WS, userId: OLIVER, role: "editor" },
  ],
  documents: [
    { id: DOC, workspaceId: WS, kind: "page", title: "Ata", createdBy: ANA },
    { id: MINUTES, workspaceId: WS, kind: "page", title: "Minuta", createdBy: ANA },
    { id: DRAFT, workspaceId: WS, kind: "page", title: "Rascunho", createdBy: ANA },
  ],
  pages: [
    { documentId: DOC, revisions: [{ html: "<p>pauta</p>", by: ANA, daysAgo: 1 }] },
    { documentId: DRAFT, revisions: [{ html: "<p>rascunho</p>", by: ANA, daysAgo: 1 }] },
    {
      documentId: MINUTES,
      revisions: [
        { html: "<p>minuta antiga</p>", by: ANA, daysAgo: 2 },
        { html: "<p>minuta nova</p>", by: OLIVER, daysAgo: 1 },
      ],
    },
  ],
};

let site: SessionSite;
let second: BrowserSession;
useSessionSite({ tokens: { "ana-token": ANA, "oliver-token": OLIVER }, fixture: FIXTURE }, (started) => (site = started));
beforeAll(async () => {
  second = await launchBrowser();
});
afterAll(async () => {
  await second?.close();
});

const editorOf = (page: Page) => page.locator(".vindra-editor");
/** The page's text without the others' carets and their name labels. */
const textOf = (page: Page) =>
  editorOf(page).evaluate((element) => {
    const copy = element.cloneNode(true) as HTMLElement;
    copy.querySelectorAll(".collaboration-carets__caret").forEach((caret) => caret.remove());
    return copy.textContent ?? "";
  });

/** Opens the page and waits until it edits the shared document. */
async function openShared(who: "ana" | "oliver", documentId = DOC): Promise<Page> {
  const path = `/w/${WS}/d/${documentId}`;
  const page =
    who === "ana"
      ? await site.open(path, { answers: signedIn(SEEDED.ana, "ana-token") })
      : await site.openIn(second.context, path, { answers: signedIn(SEEDED.oliver, "oliver-token") });
  await sharedAndSaved(page);
  return page;
}

async function sharedAndSaved(page: Page): Promise<void> {
  await page.locator("[data-page-screen][data-collaborative]").waitFor(PATIENCE);
  await page.locator(".vindra-editor[contenteditable=true]").waitFor(PATIENCE);
  await page.locator('[data-save-state="saved"]').waitFor(PATIENCE);
}

async function typeAtEnd(page: Page, text: string): Promise<void> {
  await editorOf(page).locator("p").last().click();
  await page.keyboard.press("End");
  await page.keyboard.type(text);
}

/** The collaboration tickets the page asks for from now on, as it sends each request. */
function ticketRequests(page: Page): string[] {
  const asked: string[] = [];
  page.on("request", (request) => {
    if (request.method() === "POST" && new URL(request.url()).pathname === TICKET) asked.push(request.url());
  });
  return asked;
}

describe("editing a page together", () => {
  it("shows each person the other's text and presence", async () => {
    const ana = await openShared("ana");
    const oliver = await openShared("oliver");
    expect(await textOf(oliver)).toBe("pauta");
    await typeAtEnd(ana, " de Ana");
    await expect.poll(() => textOf(oliver), PATIENCE).toBe("pauta de Ana");
    await typeAtEnd(oliver, " e de Oliver");
    await expect.poll(() => textOf(ana), PATIENCE).toBe("pauta de Ana e de Oliver");
    await expect
      .poll(() => ana.locator("[data-presence-summary]").textContent(), PATIENCE)
      .toBe("2 pessoas neste documento: você e Oliver Bennett");
    await expect
      .poll(() => oliver.locator("[data-presence-summary]").textContent(), PATIENCE)
      .toBe("2 pessoas neste documento: você e Ana Souza");
    // The toolbar's undo and redo follow the room's history, which takes back only Ana's own typing.
    const control = (name: string) => ana.getByRole("toolbar", { name: "Editor" }).getByRole("button", { name, exact: true });
    await expect.poll(() => control("Desfazer").isEnabled(), PATIENCE).toBe(true);
    expect(await control("Refazer").isEnabled()).toBe(false);
    // Typing slower than the room's history gathers it (a loaded machine) makes several steps: each click
    // takes one back or brings it again, and Oliver sees the text change with each.
    const step = async (name: string, before: string) => {
      await control(name).click();
      await expect.poll(() => textOf(oliver), PATIENCE).not.toBe(before);
      return textOf(oliver);
    };
    let steps = 0;
    for (let text = "pauta de Ana e de Oliver"; text !== "pauta e de Oliver"; steps++) {
      expect(steps).toBeLessThan(" de Ana".length);
      text = await step("Desfazer", text);
    }
    await expect.poll(() => control("Refazer").isEnabled(), PATIENCE).toBe(true);
    for (let text = "pauta e de Oliver"; steps > 0; steps--) text = await step("Refazer", text);
    expect(await textOf(oliver)).toBe("pauta de Ana e de Oliver");
    await oliver.close();
    await expect.poll(() => ana.locator("[data-presence-summary]").count(), PATIENCE).toBe(0);
    await ana.close();
  });

  it("shows the caret of someone who typed alone before the other came in, without their moving it", async () => {
    const ana = await openShared("ana", DRAFT);
    await typeAtEnd(ana, " de Ana");
    const oliver = await openShared("oliver", DRAFT);
    await expect.poll(() => oliver.locator(".collaboration-carets__label").textContent(), PATIENCE).toContain("Ana");
    await oliver.close();
    await ana.close();
  });

  it("turns read-only without a new ticket when the connection is closed as revoked", async () => {
    const ana = await openShared("ana");
    const asked = ticketRequests(ana);
    await holdClock(ana);
    try {
      await site.service.control("/api/collaboration/close", { code: 4403 });
      await ana.getByText("Seu acesso de edição foi removido. A página está em somente leitura.").waitFor(PATIENCE);
      await ana.locator(".vindra-editor[contenteditable=false]").waitFor(PATIENCE);
      // Past every wait of the reconnect policy.
      await ana.clock.runFor(30_000);
      expect(asked).toEqual([]);
    } finally {
      await ana.clock.resume();
    }
    await ana.close();
  });

  it("reconnects 1.6 s after the connection is closed as timed out", async () => {
    const ana = await openShared("ana");
    const asked = ticketRequests(ana);
    await holdClock(ana);
    try {
      await site.service.control("/api/collaboration/close", { code: 4408 });
      await ana.locator('[data-save-state="offline"]').waitFor(PATIENCE);
      await ana.clock.runFor(1_599);
      expect(asked).toEqual([]);
      await ana.clock.runFor(1);
      await expect.poll(() => asked.length, PATIENCE).toBe(1);
    } finally {
      await ana.clock.resume();
    }
    await ana.locator('[data-save-state="saved"]').waitFor(PATIENCE);
    await ana.close();
  });

  it("sends edits made while disconnected once the connection is back", async () => {
    const ana = await openShared("ana");
    const oliver = await openShared("oliver");
    // Ana's next ticket is refused once, so she stays away for two backoff steps.
    await site.service.control("/faults", { method: "POST", path: TICKET, status: 503, count: 1 });
    await site.service.control("/api/collaboration/close", { code: 1012 });
    await ana.locator('[data-save-state="offline"]').waitFor(PATIENCE);
    await typeAtEnd(ana, " longe");
    expect(await textOf(oliver)).toBe("pauta");
    await expect.poll(() => textOf(oliver), PATIENCE).toBe("pauta longe");
    await ana.locator('[data-save-state="saved"]').waitFor(PATIENCE);
    await ana.close();
    await oliver.close();
  });
});

describe("restoring a version while the page is shared", () => {
  const stored = async (path = "") => {
    const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${MINUTES}/page-content${path}`, {
      headers: { authorization: "Bearer ana-token" },
    });
    return (await answer.json()) as { html: string; currentRevision: number };
  };

  it("puts the restored version in the room for everyone, the readers' copy and the next visit", async () => {
    const ana = await openShared("ana", MINUTES);
    const oliver = await openShared("oliver", MINUTES);
    expect(await textOf(oliver)).toBe("minuta nova");

    await ana.getByRole("button", { name: "Histórico de versões" }).first().click();
    const dialog = ana.locator("[data-history-dialog]");
    await dialog.locator("[data-version-revision='2']", { hasText: "atual" }).waitFor(PATIENCE);
    await dialog.locator("[data-version-revision='1']").click();
    await dialog.getByText("minuta antiga").waitFor(PATIENCE);
    await dialog.getByRole("button", { name: "Restaurar esta versão" }).click();
    await ana
      .getByRole("alertdialog", { name: "Restaurar esta versão?" })
      .getByRole("button", { name: "Restaurar versão" })
      .click();
    await dialog.waitFor({ state: "detached" });
    await ana.getByText("Versão restaurada. A partir daqui, novas edições continuam normalmente.").waitFor(PATIENCE);

    await expect.poll(() => textOf(ana), PATIENCE).toBe("minuta antiga");
    await expect.poll(() => textOf(oliver), PATIENCE).toBe("minuta antiga");
    // The history keeps the restore as its own revision.
    expect((await stored("/versions")).currentRevision).toBe(3);

    // The next change in the room builds on the restored version, and so does the readers' copy it writes.
    await typeAtEnd(oliver, " revista");
    await expect.poll(() => textOf(ana), PATIENCE).toBe("minuta antiga revista");
    await expect.poll(async () => (await stored()).html, PATIENCE).toContain("minuta antiga revista");
    await ana.locator('[data-save-state="saved"]').waitFor(PATIENCE);
    await oliver.locator('[data-save-state="saved"]').waitFor(PATIENCE);

    // The room's work is a version of the history, the current one, beside the restore it built on.
    await ana.getByRole("button", { name: "Histórico de versões" }).first().click();
    const history = ana.locator("[data-history-dialog]");
    await history.locator("[data-version-revision='4']", { hasText: "atual" }).waitFor(PATIENCE);
    await history.getByText("minuta antiga revista").waitFor(PATIENCE);
    await history.locator("[data-version-revision='3']").waitFor(PATIENCE);
    await ana.screenshot({
      path: fileURLToPath(new URL("../../out/page-collaboration/history-of-the-room.png", import.meta.url)),
    });
    await ana.getByRole("button", { name: "Fechar histórico" }).click();
    await history.waitFor({ state: "detached" });

    for (const page of [ana, oliver]) {
      await page.reload();
      await sharedAndSaved(page);
      await expect.poll(() => textOf(page), PATIENCE).toBe("minuta antiga revista");
    }
    expect((await stored()).html).not.toContain("nova");
    await ana.close();
    await oliver.close();
  });
});
