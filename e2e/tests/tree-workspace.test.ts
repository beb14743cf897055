// The workspace shell and its document tree in Chromium against the development service: sections, drag and
// drop into the private section, collapsed sections across reloads, the title's save, keyboard moves, the
// rows' tooltip and the refused removal of a document with children.
import type { Page, Request } from "playwright-core";
import { describe, expect, it } from "vitest";
import { holdClock, PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
const ID = {
  roadmap: "11111111-1111-4111-8111-111111111111",
  goals: "22222222-2222-4222-8222-222222222222",
  notes: "33333333-3333-4333-8333-333333333333",
  archive: "44444444-4444-4444-8444-444444444444",
  diary: "55555555-5555-4555-8555-555555555555",
  draft: "66666666-6666-4666-8666-666666666666",
};

// Roteiro (shared) holds Metas (shared) and Notas pessoais (private, so shown at the private root).
const FIXTURE = {
  workspaces: [{ id: WS, name: "Produto" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: ID.roadmap, workspaceId: WS, kind: "page", title: "Roteiro", createdBy: ANA },
    { id: ID.goals, workspaceId: WS, kind: "page", title: "Metas", parentId: ID.roadmap, createdBy: ANA },
    {
      id: ID.notes,
      workspaceId: WS,
      kind: "page",
      title: "Notas pessoais",
      parentId: ID.roadmap,
      visibility: "restricted",
      createdBy: ANA,
    },
    { id: ID.archive, workspaceId: WS, kind: "board", title: "Arquivo", createdBy: ANA },
    { id: ID.diary, workspaceId: WS, kind: "page", title: "Diário", visibility: "restricted", createdBy: ANA },
    { id: ID.draft, workspaceId: WS, kind: "page", title: "Rascunho", createdBy: ANA },
  ],
};

let site: SessionSite;
useSessionSite({ tokens: { "tree-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

/** A page's shared editing asks for tickets and writes its readers' copy; neither is the tree's doing. */
const isPageEditing = (path: string) => path.endsWith("/collaboration-ticket") || path.includes("/page-content");

/**
 * Opens a path of the client signed in as Ana, in Portuguese, recording the writes it sends to the service
 * about documents.
 */
async function openWorkspace(path = `/w/${WS}`, ready = "[data-slot=document-tree]"): Promise<{ page: Page; writes: Sent[] }> {
  const page = await site.open(path, { answers: signedIn(SEEDED.ana, "tree-token") });
  const writes: Sent[] = [];
  page.on("request", (request: Request) => {
    if (request.method() === "GET" || request.method() === "OPTIONS" || !request.url().startsWith(site.service.origin)) return;
    if (isPageEditing(new URL(request.url()).pathname)) return;
    writes.push({ method: request.method(), path: new URL(request.url()).pathname, body: request.postDataJSON() as unknown });
  });
  await page.waitForSelector(ready);
  return { page, writes };
}

const row = (page: Page, title: string) => page.locator(`[role=treeitem]:has(> [data-row] [data-row-open][data-tip="${title}"])`);
const sectionTree = (page: Page, label: string) => page.getByRole("tree", { name: label, exact: true });
const visibleTitles = (page: Page, label: string) =>
  sectionTree(page, label)
    .locator("[role=treeitem] > [data-row] [data-row-open]")
    .evaluateAll((buttons) => buttons.map((b) => b.getAttribute("data-tip")));

describe("document tree", () => {
  it("shows a private page under a shared one at the root of the private section", async () => {
    const { page } = await openWorkspace();
    expect(await visibleTitles(page, "Privados")).toEqual(["Notas pessoais", "Diário"]);
    expect(await row(page, "Notas pessoais").getAttribute("aria-level")).toBe("1");
    // Its shared parent shows no child of its own section to expand into the private page.
    await row(page, "Roteiro").locator("> [data-row] button[aria-label^=Expandir]").click();
    expect(await visibleTitles(page, "Compartilhados")).toEqual(["Roteiro", "Metas", "Arquivo", "Rascunho"]);
    await page.close();
  });

  it("dragging a shared document onto the private section sends the move with the private visibility", async () => {
    const { page, writes } = await openWorkspace();
    const source = row(page, "Arquivo").locator("> [data-row]");
    const box = (await source.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 + 12, { steps: 4 });
    const zone = page.locator("[data-section-drop=private]");
    const target = (await zone.boundingBox())!;
    await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 8 });
    // The zone appears once the drag starts and is measured a moment later: drop only once it says the
    // pointer is over it, as a person would (a busy machine measured it after the release).
    await page.locator("[data-section-drop=private][data-over]").waitFor(PATIENCE);
    await page.mouse.up();
    await page.waitForFunction(() => document.querySelectorAll("[data-section-drop]").length === 0);
    await expect.poll(() => writes.length).toBe(1);
    expect(writes[0]).toEqual({
      method: "PATCH",
      path: `/api/workspaces/${WS}/documents/${ID.archive}`,
      body: { parentId: null, version: 1, visibility: "restricted", clearShares: true },
    });
    await expect.poll(() => visibleTitles(page, "Privados")).toContain("Arquivo");
    await page.close();
  });

  it("keeps a collapsed section collapsed after a reload", async () => {
    const { page } = await openWorkspace();
    const toggle = page.locator("[data-section-heading=private] > button[aria-expanded]");
    await toggle.click();
    expect(await toggle.getAttribute("aria-expanded")).toBe("false");
    await page.reload();
    await page.waitForSelector("[data-slot=document-tree]");
    expect(await page.locator("[data-section-heading=private] > button[aria-expanded]").getAttribute("aria-expanded")).toBe(
      "false",
    );
    expect(await sectionTree(page, "Privados").count()).toBe(0);
    expect(await visibleTitles(page, "Compartilhados")).toEqual(["Roteiro", "Arquivo", "Rascunho"]);
    expect(await page.evaluate((ws) => localStorage.getItem(`vindra:ui:sidebar-sections:v1:${ws}`), WS)).toBe(
      '{"private":true,"shared":false}',
    );
    // The profile is shared by the tests of this file.
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  it("moves a row among its siblings with Alt+ArrowUp and Alt+ArrowDown", async () => {
    const { page, writes } = await openWorkspace();
    // The first answer is held until the second key is pressed: the second move still goes out with the
    // version that answer brings.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(`${site.service.origin}/**`, async (route) => {
      if (route.request().method() === "PATCH") await held;
      await route.continue();
    });
    await row(page, "Rascunho").focus();
    await page.keyboard.press("Alt+ArrowUp");
    await expect.poll(() => visibleTitles(page, "Compartilhados")).toEqual(["Roteiro", "Rascunho", "Arquivo"]);
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute("data-row-id"))).toBe(ID.draft);
    await page.keyboard.press("Alt+ArrowDown");
    release();
    await expect.poll(() => writes.length).toBe(2);
    expect(writes.map((write) => write.body)).toEqual([
      { parentId: null, version: 1, beforeId: ID.archive },
      { parentId: null, version: 2, afterId: ID.archive },
    ]);
    await expect.poll(() => visibleTitles(page, "Compartilhados")).toEqual(["Roteiro", "Arquivo", "Rascunho"]);
    // The private page shown at the private root has no sibling of its section under its parent.
    await row(page, "Notas pessoais").focus();
    await page.keyboard.press("Alt+ArrowUp");
    expect(writes).toHaveLength(2);
    await page.close();
  });

  it("closes a row's tooltip when the row's context menu opens and when the pointer leaves", async () => {
    const { page } = await openWorkspace();
    const title = row(page, "Arquivo").locator("> [data-row] [data-row-open]");
    const tooltip = page.locator("[data-slot=tree-tooltip]");
    await title.hover();
    await expect.poll(() => tooltip.textContent()).toBe("Arquivo");
    await title.click({ button: "right" });
    await page.getByRole("menu").first().waitFor();
    expect(await tooltip.count()).toBe(0);
    await page.keyboard.press("Escape");
    await row(page, "Rascunho").locator("> [data-row] [data-row-open]").hover();
    await expect.poll(() => tooltip.textContent()).toBe("Rascunho");
    await page.mouse.move(900, 500);
    await expect.poll(() => tooltip.count()).toBe(0);
    await page.close();
  });

  it("refuses to move a document with children to the trash, with its notice and no question", async () => {
    const { page, writes } = await openWorkspace();
    await row(page, "Roteiro").focus();
    await page.keyboard.press("Delete");
    await expect
      .poll(() => page.locator("[data-slot=notice]").textContent())
      .toBe("Mova os documentos dentro deste item antes de excluí-lo.");
    expect(await page.getByRole("alertdialog").count()).toBe(0);
    expect(writes).toEqual([]);
    await page.close();
  });
});

describe("document route", () => {
  it("saves a title typed within 700 ms with one request and names the tab after it", async () => {
    const { page, writes } = await openWorkspace(`/w/${WS}/d/${ID.draft}`);
    const title = page.getByRole("textbox", { name: "Título do documento" });
    await expect.poll(() => title.getAttribute("readonly")).toBeNull();
    await holdClock(page);
    try {
      await title.fill("");
      for (const key of "Plano") {
        await title.press(key);
        await page.clock.runFor(60);
      }
      const saved = page.waitForResponse((response) => response.request().method() === "PATCH");
      await page.clock.runFor(700);
      await saved;
      // Another pause passes without a second request.
      await page.clock.runFor(2_000);
      expect(writes).toEqual([
        { method: "PATCH", path: `/api/workspaces/${WS}/documents/${ID.draft}`, body: { title: "Plano", version: 1 } },
      ]);
    } finally {
      await page.clock.resume();
    }
    await expect.poll(() => page.title()).toBe("Plano · Vindra");
    expect(await row(page, "Plano").count()).toBe(1);
    await page.close();
  });
});

describe("workspace that cannot be opened", () => {
  it("goes to the workspace list when the workspace is unknown and not listed", async () => {
    const { page } = await openWorkspace("/w/77777777-7777-4777-8777-777777777777", "body");
    await page.waitForURL((url) => url.pathname === "/");
    await page.close();
  });

  it("shows the offline card while the service cannot be reached, and opens the workspace on retry", async () => {
    const fault = { method: "GET", path: `/api/workspaces/${WS}`, drop: true };
    await site.service.control("/faults", { ...fault, count: 20 });
    const { page } = await openWorkspace(`/w/${WS}`, "[data-unavailable=offline]");
    expect(await page.getByRole("heading", { level: 1 }).textContent()).toBe("Sem conexão com o servidor");
    await site.service.control("/faults", { ...fault, count: 0 });
    await page.getByRole("button", { name: "Tentar novamente" }).click();
    await page.waitForSelector("[data-slot=document-tree]");
    await page.close();
  });
});
