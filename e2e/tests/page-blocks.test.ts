// Block handles, ranges, columns and images of the page editor in Chromium against the development service:
// a block moved by its handle, a range deleted after the question, a column added by the column chrome, and
// a table row moved from its menu, two pasted images uploaded as two assets and inserted together.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PATIENCE_MS } from "../src/processes.js";
import { openEditablePage, SEEDED, useSessionSite, type SessionSite } from "../src/session-site.js";

const PATIENCE = { timeout: PATIENCE_MS };

const ANA = SEEDED.ana.sub;
const WS = "6c1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4e";
const ID = {
  blocks: "0a1b2c3d-0000-4000-8000-000000000101",
  columns: "0a1b2c3d-0000-4000-8000-000000000102",
  images: "0a1b2c3d-0000-4000-8000-000000000103",
  table: "0a1b2c3d-0000-4000-8000-000000000104",
};

const FIXTURE = {
  workspaces: [{ id: WS, name: "Blocos" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: ID.blocks, workspaceId: WS, kind: "page", title: "Blocos", createdBy: ANA },
    { id: ID.columns, workspaceId: WS, kind: "page", title: "Colunas", createdBy: ANA },
    { id: ID.images, workspaceId: WS, kind: "page", title: "Imagens", createdBy: ANA },
    { id: ID.table, workspaceId: WS, kind: "page", title: "Tabela", createdBy: ANA },
  ],
  pages: [
    { documentId: ID.blocks, revisions: [{ html: "<p>Alfa</p><p>Beta</p><p>Gama</p><p>Delta</p>", by: ANA, daysAgo: 1 }] },
    {
      documentId: ID.columns,
      revisions: [
        {
          html: '<p>Antes</p><div data-type="columnList" class="vd-columns" data-cols="2"><div data-type="column" class="vd-column"><p>Esquerda</p></div><div data-type="column" class="vd-column"><p>Direita</p></div></div><p>Depois</p>',
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
    { documentId: ID.images, revisions: [{ html: "<p>Fotos</p>", by: ANA, daysAgo: 1 }] },
    {
      documentId: ID.table,
      revisions: [
        {
          html: "<table><tr><th><p>A</p></th><th><p>B</p></th></tr><tr><td><p>a1</p></td><td><p>b1</p></td></tr><tr><td><p>a2</p></td><td><p>b2</p></td></tr></table>",
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
  ],
};

let site: SessionSite;
useSessionSite({ tokens: { "blocks-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

const openPage = (documentId: string) => openEditablePage(site, `/w/${WS}/d/${documentId}`, SEEDED.ana, "blocks-token");

const paragraphs = (page: Page) => page.locator(".vindra-editor > p").allTextContents();

/** Hovers a block until the handle stands beside it. */
async function handleOf(page: Page, text: string) {
  await page.locator(".vindra-editor > *", { hasText: text }).first().hover();
  const grip = page.locator("[data-block-grip]");
  await expect.poll(() => grip.isVisible()).toBe(true);
  return grip;
}

describe("block handle", () => {
  it("moves a block by dragging its handle", async () => {
    const page = await openPage(ID.blocks);
    const grip = await handleOf(page, "Alfa");
    const target = page.locator(".vindra-editor > p", { hasText: "Gama" });
    const box = (await target.boundingBox())!;
    await grip.dragTo(target, { targetPosition: { x: box.width / 2, y: box.height - 2 } });
    await expect.poll(() => paragraphs(page)).toEqual(["Beta", "Gama", "Alfa", "Delta"]);
    await page.close();
  });

  it("deletes a range of blocks chosen upwards after asking", async () => {
    const page = await openPage(ID.blocks);
    await (await handleOf(page, "Gama")).click();
    await page.getByRole("menuitem", { name: "Selecionar vários blocos" }).click();
    await (await handleOf(page, "Beta")).click();
    const bar = page.getByRole("toolbar", { name: "Ações dos blocos selecionados" });
    await expect.poll(() => bar.locator("[data-block-range-count]").textContent()).toBe("2 blocos");
    expect(await page.locator(".vindra-editor > .vd-block-range").allTextContents()).toEqual(["Beta", "Gama"]);
    await bar.getByRole("button", { name: "Excluir" }).click();
    const question = page.getByRole("alertdialog");
    await question.getByText("Excluir 2 blocos?").waitFor();
    await question.getByRole("button", { name: "Excluir blocos" }).click();
    await expect.poll(() => paragraphs(page)).toEqual(["Alfa", "Delta"]);
    await page.getByText("Blocos excluídos.").waitFor();
    expect(await bar.count()).toBe(0);
    await page.close();
  });
});

describe("column chrome", () => {
  it("adds a column after the hovered one from the selected list", async () => {
    const page = await openPage(ID.columns);
    await handleOf(page, "Antes");
    await (await handleOf(page, "Esquerda")).click();
    await page.keyboard.press("Escape");
    const chrome = page.locator("[data-column-chrome]");
    await chrome.waitFor({ state: "attached" });
    expect(await chrome.locator("[data-column-separator]").count()).toBe(1);
    await page.locator(".vindra-editor .vd-column", { hasText: "Esquerda" }).hover();
    await chrome.getByRole("button", { name: "Adicionar coluna" }).click();
    const columns = page.locator(".vindra-editor .vd-columns > .vd-column");
    await expect.poll(() => columns.allTextContents()).toEqual(["Esquerda", "", "Direita"]);
    expect(await page.locator(".vindra-editor .vd-columns").getAttribute("data-cols")).toBe("3");
    await page.close();
  });
});

describe("table chrome", () => {
  it("moves a body row down from its menu and keeps the header row in place", async () => {
    const page = await openPage(ID.table);
    await page.locator(".vindra-editor td", { hasText: "a1" }).hover();
    await page.locator("[data-table-row-handle]").click();
    const menu = page.getByRole("menu", { name: "Ações da linha" });
    expect(await menu.getByRole("menuitem", { name: "Mover linha para cima" }).isDisabled()).toBe(true);
    await menu.getByRole("menuitem", { name: "Mover linha para baixo" }).click();
    await expect.poll(() => page.locator(".vindra-editor tr").allTextContents()).toEqual(["AB", "a2b2", "a1b1"]);
    await page.close();
  });
});

describe("pasted images", () => {
  it("uploads two pasted images as two assets and inserts both, shown through the session", async () => {
    const page = await openPage(ID.images);
    await page.locator(".vindra-editor p").click();
    await page.keyboard.press("End");
    await page.evaluate(async () => {
      const image = async (colour: string, name: string) => {
        const canvas = document.createElement("canvas");
        canvas.width = 60;
        canvas.height = 40;
        const context = canvas.getContext("2d")!;
        context.fillStyle = colour;
        context.fillRect(0, 0, 60, 40);
        const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
        return new File([blob], name, { type: "image/png" });
      };
      const data = new DataTransfer();
      data.items.add(await image("#c53030", "vermelha.png"));
      data.items.add(await image("#2b6cb0", "azul.png"));
      document
        .querySelector(".vindra-editor")!
        .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    const images = page.locator(".vindra-editor img.vd-image");
    await expect.poll(() => images.count(), PATIENCE).toBe(2);
    expect(await images.evaluateAll((all) => all.map((img) => img.getAttribute("alt")))).toEqual(["vermelha", "azul"]);
    await expect
      .poll(() => images.evaluateAll((all) => all.map((img) => img.getAttribute("data-load"))))
      .toEqual(["ready", "ready"]);
    // "ready" comes with the picture's address; the element still shows the loading picture until it has
    // loaded and decoded the new one, which a busy machine takes its time over.
    expect(
      await images.evaluateAll(async (all) => {
        await Promise.all(all.map((img) => (img as HTMLImageElement).decode()));
        return all.map((img) => [(img as HTMLImageElement).src.startsWith("blob:"), (img as HTMLImageElement).naturalWidth]);
      }),
    ).toEqual([
      [true, 60],
      [true, 60],
    ]);
    const ids = await page.evaluate(() => {
      const editor = document.querySelector(".vindra-editor") as HTMLElement & { editor?: { getJSON(): unknown } };
      return [...JSON.stringify(editor.editor?.getJSON() ?? null).matchAll(/"assetId":"([^"]+)"/g)].map((match) => match[1]!);
    });
    expect(new Set(ids).size).toBe(2);
    for (const id of ids) {
      const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/assets/${id}/content`, {
        headers: { authorization: "Bearer blocks-token" },
      });
      expect(answer.status).toBe(200);
      expect(answer.headers.get("content-type")).toBe("image/png");
    }
    await page.close();
  });
});
