// Boards shown inside a page in Chromium against the development service: a board created from the slash menu's
// picker is embedded and edited in place, its tools fitting the embed, its card saved and seen again after a reload while the page saves
// too; an embed whose board is gone shows its missing state and can be removed.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { boxOf, boxesOf, overlaps, within } from "../src/geometry.js";
import { openEditablePage, PATIENCE, SEEDED, useSessionSite, type SessionSite } from "../src/session-site.js";

const SHOTS = fileURLToPath(new URL("../../out/page-board-embed/", import.meta.url));
mkdirSync(SHOTS, { recursive: true });

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c71";
const PAGE = "0a1b2c3d-0000-4000-8000-0000000000c1";
const GONE = "0a1b2c3d-0000-4000-8000-0000000000c2";
const GONE_BOARD = "0a1b2c3d-0000-4000-8000-0000000000c9";

const FIXTURE = {
  workspaces: [{ id: WS, name: "Quadros na página" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: PAGE, workspaceId: WS, kind: "page", title: "Ata", createdBy: ANA },
    { id: GONE, workspaceId: WS, kind: "page", title: "Antiga", createdBy: ANA },
  ],
  pages: [
    { documentId: PAGE, revisions: [{ html: "<p>Pauta</p>", by: ANA, daysAgo: 1 }] },
    {
      documentId: GONE,
      revisions: [
        {
          html: `<p>Antes</p><div data-type="boardEmbed" data-board-id="${GONE_BOARD}" data-board-title="Planejamento antigo"></div><p>Depois</p>`,
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
  ],
};

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

const openPage = (documentId: string) => openEditablePage(site, `/w/${WS}/d/${documentId}`, SEEDED.ana, "ana-token");

const embed = (page: Page) => page.locator(".vindra-editor .vd-board-embed-block");
const embedNodes = (page: Page) => embed(page).locator(".react-flow__node");
const pageSaved = (page: Page) => page.locator('[data-meta-line] [data-save-state="saved"]');
/** Whether the board feature's code has been fetched: it comes with the first board shown, not with the page. */
const boardCodeLoaded = (page: Page) =>
  page.evaluate(() =>
    performance.getEntriesByType("resource").some((entry) => /\/assets\/board-[^/]*\.js$/.test(new URL(entry.name).pathname)),
  );

describe("a board inside a page", () => {
  it("creates a board from the picker, edits it in place and keeps its card and the page after a reload", async () => {
    const page = await openPage(PAGE);
    await page.locator(".vindra-editor p").last().click();
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    expect(await boardCodeLoaded(page)).toBe(false);
    await page.keyboard.type("/quadro");
    await page.locator("[data-slash-menu] [role=option]", { hasText: "Quadro incorporado" }).click();
    const picker = page.getByRole("dialog", { name: "Incorporar quadro" });
    await picker.getByText("Nenhum quadro existente. Crie um novo acima.").waitFor(PATIENCE);
    await picker.getByRole("button", { name: "Novo quadro dentro desta página" }).click();
    await page.getByText("Quadro criado dentro desta página.").waitFor(PATIENCE);
    expect(await picker.count()).toBe(0);
    expect(await page.locator("[data-slash-menu]").count()).toBe(0);

    await embed(page).locator(".vb-board").waitFor(PATIENCE);
    expect(await boardCodeLoaded(page)).toBe(true);
    expect(await embed(page).locator("header").first().textContent()).toContain("Novo quadro");
    // The title is shown whole where the header has room: the buttons wrap below before it is cut.
    const title = embed(page).locator("header .truncate").first();
    expect(await title.evaluate((line) => [line.textContent, line.scrollWidth <= line.clientWidth])).toEqual([
      "Novo quadro",
      true,
    ]);
    const board = await page.evaluate(() => document.querySelector("[data-board-embed]")?.getAttribute("data-board-embed"));
    await pageSaved(page).waitFor(PATIENCE);

    const boardWrite = page.waitForResponse(
      (response) => response.url().includes(`/documents/${board}/content`) && response.request().method() !== "GET",
      PATIENCE,
    );
    await embed(page).getByRole("button", { name: "Nota (N)" }).click();
    const box = (await embed(page).locator(".react-flow").boundingBox())!;
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await expect.poll(() => embedNodes(page).count(), PATIENCE).toBe(1);
    expect((await boardWrite).ok()).toBe(true);
    await embed(page).locator('[data-save-state="saved"]').filter({ hasText: "Salvo" }).waitFor(PATIENCE);
    // The page's text around the board still saves.
    await page.locator(".vindra-editor p", { hasText: "Pauta" }).click();
    await page.keyboard.press("End");
    await page.keyboard.type(" do dia");
    await pageSaved(page).waitFor(PATIENCE);

    await page.reload();
    await page.locator(".vindra-editor p", { hasText: "Pauta do dia" }).waitFor(PATIENCE);
    await embed(page).locator(`[data-board-embed="${board}"] .vb-board`).waitFor(PATIENCE);
    await expect.poll(() => embedNodes(page).count(), PATIENCE).toBe(1);
    // In the embed's height every tool fits, clear of the zoom bar, and the content is fitted clear of the tools.
    const area = await boxOf(embed(page).locator(".vb-board"));
    const tools = embed(page).locator(".vb-toolbar");
    for (const tool of await boxesOf(tools.getByRole("button"))) expect(within(tool, area)).toBe(true);
    expect(overlaps(await boxOf(tools), await boxOf(embed(page).locator(".vb-zoom-bar")))).toBe(false);
    await expect.poll(async () => overlaps(await boxOf(tools), await boxOf(embedNodes(page).first())), PATIENCE).toBe(false);
    await page.screenshot({ path: join(SHOTS, "embedded-board.png") });
    await page.close();
  });

  it("shows an embed whose board is gone as unavailable and removes it", async () => {
    const page = await openPage(GONE);
    const missing = embed(page).locator("[data-board-embed-state=missing]");
    await missing.waitFor(PATIENCE);
    expect(await missing.textContent()).toContain("Planejamento antigo");
    expect(await missing.textContent()).toContain("Quadro indisponível");
    expect(await missing.textContent()).toContain("O quadro pode ter sido excluído ou você não tem mais acesso a ele.");
    await missing.getByRole("button", { name: "Remover quadro incorporado" }).click();
    await expect.poll(() => embed(page).count(), PATIENCE).toBe(0);
    expect(await page.locator(".vindra-editor > p").allTextContents()).toEqual(["Antes", "Depois"]);
    await pageSaved(page).waitFor(PATIENCE);
    await page.close();
  });
});
