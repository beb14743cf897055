// Board libraries and templates in Chromium against the development service: a selection saved as a library
// item of a new workspace library exports and imports back byte for byte; the palette inserts items selected and
// shows card icons from the program's own icon folder; a hidden built-in stays hidden after a reload, in that
// workspace only; a template enters selected.
import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";
import { rectangleElement } from "../src/board-fixture.js";

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c71";
const OTHER_WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c72";
const BOARD = "0a1b2c3d-0000-4000-8000-0000000001b1";
const OTHER_BOARD = "0a1b2c3d-0000-4000-8000-0000000001b2";

const FIXTURE = {
  workspaces: [
    { id: WS, name: "Arquitetura" },
    { id: OTHER_WS, name: "Outro espaço" },
  ],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: OTHER_WS, userId: ANA, role: "owner" },
  ],
  documents: [
    { id: BOARD, workspaceId: WS, kind: "board", title: "Sistema", createdBy: ANA },
    { id: OTHER_BOARD, workspaceId: OTHER_WS, kind: "board", title: "Rascunho", createdBy: ANA },
  ],
  boards: [
    {
      documentId: BOARD,
      scene: { version: 1, elements: [rectangleElement("api", 0, "API")], edges: [], groups: [] },
      by: ANA,
      daysAgo: 1,
    },
    {
      documentId: OTHER_BOARD,
      scene: { version: 1, elements: [rectangleElement("draft", 0, "Rascunho")], edges: [], groups: [] },
      by: ANA,
      daysAgo: 1,
    },
  ],
};

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

async function openBoard(workspaceId = WS, boardId = BOARD): Promise<Page> {
  const page = await site.open(`/w/${workspaceId}/d/${boardId}`, { answers: signedIn(SEEDED.ana, "ana-token") });
  await page.locator("[data-document-screen=board] .react-flow__node").first().waitFor(PATIENCE);
  await page.getByRole("button", { name: "Adicionar cartão de texto" }).waitFor(PATIENCE);
  return page;
}

async function openLibraries(page: Page) {
  await page.getByRole("button", { name: "Bibliotecas", exact: true }).click();
  const panel = page.getByRole("complementary", { name: "Paleta de bibliotecas" });
  await panel.getByRole("searchbox").waitFor(PATIENCE);
  return panel;
}

async function openManager(page: Page) {
  await page.getByRole("button", { name: "Gerenciar bibliotecas" }).click();
  const dialog = page.getByRole("dialog", { name: "Gerenciar bibliotecas" });
  await dialog.waitFor(PATIENCE);
  return dialog;
}

const selectedNodes = (page: Page) => page.locator(".react-flow__node.selected");
const row = (page: Page, libraryId: string) => page.locator(`[data-library-id="${libraryId}"]`);

async function exportLibrary(page: Page, libraryId: string): Promise<{ name: string; text: string }> {
  const downloading = page.waitForEvent("download");
  await row(page, libraryId).getByRole("button", { name: "Exportar" }).click();
  const download = await downloading;
  return { name: download.suggestedFilename(), text: await readFile(await download.path(), "utf8") };
}

describe("board libraries", () => {
  it("save a selection as an item of a new library, which exports and imports back byte for byte", async () => {
    const page = await openBoard();
    await openLibraries(page);
    await page.locator(".react-flow__node", { hasText: "API" }).click();
    await expect.poll(() => selectedNodes(page).count(), PATIENCE).toBe(1);

    let manager = await openManager(page);
    await manager.getByRole("button", { name: "Salvar seleção (1)" }).click();
    const save = page.getByRole("dialog", { name: "Salvar seleção como item" });
    await save.getByLabel("Nome da nova biblioteca").fill("Minha Infra!");
    await save.getByLabel("Título do item").fill("API com cache");
    expect(await save.getByTestId("new-library-id").innerText()).toBe("Será criada como local.minha-infra v1.0.0 no espaço.");
    await save.getByRole("button", { name: "Salvar item" }).click();
    await save.waitFor({ state: "detached", ...PATIENCE });
    await expect.poll(() => row(page, "local.minha-infra").innerText(), PATIENCE).toContain("v1.0.0 · Do espaço · 1 item");

    const first = await exportLibrary(page, "local.minha-infra");
    expect(first.name).toBe("local.minha-infra-1.0.0.library.json");
    expect(JSON.parse(first.text)).toMatchObject({
      id: "local.minha-infra",
      version: "1.0.0",
      license: "CC-BY-4.0",
      name: "Minha Infra!",
    });

    // Removed, then imported from the file: the library comes back and exports the same bytes.
    await row(page, "local.minha-infra").getByRole("button", { name: "Remover" }).click();
    await page.getByRole("alertdialog", { name: "Remover biblioteca?" }).getByRole("button", { name: "Remover" }).click();
    await row(page, "local.minha-infra").waitFor({ state: "detached", ...PATIENCE });
    await manager.getByRole("button", { name: "Importar biblioteca" }).click();
    const importer = page.getByRole("dialog", { name: "Importar biblioteca" });
    await importer.getByLabel("Arquivo da biblioteca").setInputFiles({
      name: first.name,
      mimeType: "application/json",
      buffer: Buffer.from(first.text),
    });
    await importer.getByTestId("library-file").waitFor(PATIENCE);
    await importer.getByRole("button", { name: "Importar", exact: true }).click();
    await importer.waitFor({ state: "detached", ...PATIENCE });
    await row(page, "local.minha-infra").getByRole("button", { name: "Exportar" }).waitFor(PATIENCE);
    expect((await exportLibrary(page, "local.minha-infra")).text).toBe(first.text);

    // The new library's item is in the palette and inserts selected.
    await page.keyboard.press("Escape");
    manager = page.getByRole("dialog", { name: "Gerenciar bibliotecas" });
    await manager.waitFor({ state: "detached", ...PATIENCE });
    await page.getByRole("tab", { name: "Paleta" }).click();
    await page.getByRole("complementary", { name: "Paleta de bibliotecas" }).getByRole("searchbox").fill("api com cache");
    await page.getByRole("button", { name: "Inserir API com cache da biblioteca Minha Infra!" }).click();
    await expect.poll(() => page.locator(".react-flow__node", { hasText: "API" }).count(), PATIENCE).toBe(2);
    await expect.poll(() => selectedNodes(page).count(), PATIENCE).toBe(1);
    await page.close();
  });

  it("a hidden built-in stays hidden after a reload, in that workspace only", async () => {
    const page = await openBoard();
    const panel = await openLibraries(page);
    await panel.getByRole("tab", { name: /Fluxograma/ }).waitFor(PATIENCE);
    const manager = await openManager(page);
    await row(page, "vindra.flow").getByRole("button", { name: "Ocultar" }).click();
    await row(page, "vindra.flow").getByText("Oculta", { exact: true }).waitFor(PATIENCE);
    await page.keyboard.press("Escape");
    await manager.waitFor({ state: "detached", ...PATIENCE });
    await expect.poll(() => panel.getByRole("tab", { name: /Fluxograma/ }).count(), PATIENCE).toBe(0);

    await page.reload();
    await page.getByRole("button", { name: "Adicionar cartão de texto" }).waitFor(PATIENCE);
    const reloaded = await openLibraries(page);
    await reloaded.getByRole("tab", { name: /UML/ }).waitFor(PATIENCE);
    expect(await reloaded.getByRole("tab", { name: /Fluxograma/ }).count()).toBe(0);
    await page.close();

    const other = await openBoard(OTHER_WS, OTHER_BOARD);
    const otherPanel = await openLibraries(other);
    await otherPanel.getByRole("tab", { name: /Fluxograma/ }).waitFor(PATIENCE);
    // The browser outlives the test: the first workspace shows its built-ins again for the next ones.
    await other.evaluate((key) => localStorage.removeItem(key), `vindra:board-libraries:hidden:${WS}`);
    await other.close();
  });

  it("a catalogue library's card shows its icon from the board icon folder", async () => {
    const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/board-libraries`, {
      method: "POST",
      headers: { authorization: "Bearer ana-token", "content-type": "application/json" },
      body: JSON.stringify({ id: "vindra.produto", version: "1.0.0" }),
    });
    expect(answer.status).toBe(201);
    const page = await openBoard();
    const panel = await openLibraries(page);
    await panel.getByRole("searchbox").fill("bug");
    await panel.getByRole("button", { name: "Inserir Bug da biblioteca Produto" }).click();
    const icon = page.locator(".react-flow__node img").first();
    await icon.waitFor(PATIENCE);
    expect(new URL((await icon.getAttribute("src"))!).pathname).toBe("/board-icons/cards/bug.svg");
    await expect
      .poll(() => icon.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth > 0), PATIENCE)
      .toBe(true);
    await page.close();
  });
});

describe("board templates", () => {
  it("a template placed from the add menu enters selected", async () => {
    const page = await openBoard();
    await page.getByRole("button", { name: "Adicionar um modelo ao quadro" }).click();
    await page.getByRole("button", { name: /^Retrospectiva/ }).click();
    const box = (await page.locator(".react-flow").boundingBox())!;
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.getByText("Ruído de comunicação").waitFor(PATIENCE);
    // Title, subtitle, rule, three columns with their rules, nine notes and the footer, all selected (some off screen).
    await openLibraries(page);
    const manager = await openManager(page);
    await manager.getByRole("button", { name: "Salvar seleção (19)" }).waitFor(PATIENCE);
    await page.close();
  });
});
