// The page's structured blocks in Chromium against the development service: a reference, a timeline, a flow
// diagram and a mind map inserted from the slash menu stay after a reload; a flow refuses a connection that
// closes a cycle; a full timeline offers no more events; an image whose asset is gone shows its error picture; a
// collection created from the page is embedded there and its record opens beside it.
import { fileURLToPath } from "node:url";
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { openEditablePage, PATIENCE, SEEDED, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c81";
const PAGE = "0a1b2c3d-0000-4000-8000-0000000000d1";
const TARGET = "0a1b2c3d-0000-4000-8000-0000000000d2";
const STRUCTURED = "0a1b2c3d-0000-4000-8000-0000000000d3";

/** JSON put in an HTML attribute. */
const attribute = (value: unknown) => JSON.stringify(value).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");

const FULL_TIMELINE = {
  events: Array.from({ length: 100 }, (_, i) => ({
    id: `e${i}`,
    date: `2030-01-${String((i % 28) + 1).padStart(2, "0")}`,
    title: `Marco ${i + 1}`,
    description: "",
  })),
};
const FLOW = {
  nodes: [
    { id: "a", kind: "start", text: "Pedido" },
    { id: "b", kind: "process", text: "Entrega" },
  ],
  edges: [{ id: "ab", from: "a", to: "b" }],
};

const FIXTURE = {
  workspaces: [{ id: WS, name: "Blocos da página" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: PAGE, workspaceId: WS, kind: "page", title: "Ata", createdBy: ANA },
    { id: TARGET, workspaceId: WS, kind: "page", title: "Roteiro", createdBy: ANA },
    { id: STRUCTURED, workspaceId: WS, kind: "page", title: "Estruturas", createdBy: ANA },
  ],
  pages: [
    { documentId: PAGE, revisions: [{ html: "<p>Pauta</p>", by: ANA, daysAgo: 1 }] },
    { documentId: TARGET, revisions: [{ html: "<p>Passos</p>", by: ANA, daysAgo: 1 }] },
    {
      documentId: STRUCTURED,
      revisions: [
        {
          html:
            `<p>Antes</p><div data-type="timeline" data-timeline="${attribute(FULL_TIMELINE)}"></div>` +
            `<div data-type="flowDiagram" data-flow="${attribute(FLOW)}"></div>` +
            `<img class="vd-image" data-asset-id="0a1b2c3d-0000-4000-8000-0000000000ff" alt=""><p>Depois</p>`,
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

/** Scrolls the page (down, or up for a negative step) until `target` is drawn: blocks far from the view are stand-ins. */
async function scrollUntilDrawn(page: Page, target: Locator, step = 400): Promise<void> {
  const editor = await page.locator(".vindra-editor").boundingBox();
  await page.mouse.move((editor?.x ?? 0) + 40, (editor?.y ?? 0) + 40);
  for (let tries = 0; tries < 40; tries += 1) {
    if (
      await target.waitFor({ state: "attached", timeout: 1_000 }).then(
        () => true,
        () => false,
      )
    )
      break;
    await page.mouse.wheel(0, step);
  }
  await target.scrollIntoViewIfNeeded();
}

const shot = (page: Page, name: string) =>
  page.screenshot({ path: fileURLToPath(new URL(`../../out/page-embeds/${name}.png`, import.meta.url)), fullPage: true });
const pageSaved = (page: Page) => page.locator('[data-meta-line] [data-save-state="saved"]');

async function slash(page: Page, query: string, title: string): Promise<void> {
  await page.locator(".vindra-editor > p").last().click();
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await page.keyboard.type(`/${query}`);
  await page.locator("[data-slash-menu] [role=option]", { hasText: title }).click();
}

/** The top-level blocks of the page, by their type. */
const blockTypes = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll(".vindra-editor > *")].map(
      (element) =>
        element.getAttribute("data-type") ??
        (element.hasAttribute("data-vindra-reference") ? "documentReference" : element.tagName.toLowerCase()),
    ),
  );

describe("the page's structured blocks", () => {
  it("inserts a reference, a timeline, a flow diagram and a mind map that stay after a reload", async () => {
    const page = await openPage(PAGE);
    await slash(page, "refer", "Referência");
    const picker = page.getByRole("dialog", { name: "Inserir referência" });
    await picker.getByText("Escolha um documento para conectar a esta página.").waitFor(PATIENCE);
    await picker.getByRole("button", { name: /Roteiro/ }).click();
    const reference = page.locator(".vindra-editor [data-reference-state=present]");
    await reference.waitFor(PATIENCE);
    expect(await reference.textContent()).toContain("Página referenciada");

    await slash(page, "linha do tempo", "Linha do tempo");
    await page.locator(".vindra-editor .vd-timeline-view").waitFor(PATIENCE);
    await slash(page, "diagrama de fluxo", "Diagrama de fluxo");
    await page.locator(".vindra-editor .vd-flow-view [data-flow-node]").first().waitFor(PATIENCE);
    await slash(page, "mapa mental", "Mapa mental");
    await page.locator(".vindra-editor .vd-mindmap-view").waitFor(PATIENCE);
    await pageSaved(page).waitFor(PATIENCE);
    const before = await blockTypes(page);
    expect(before.filter((type) => type !== "p")).toEqual(["documentReference", "timeline", "flowDiagram", "mindMap"]);

    await page.reload();
    await page.locator(".vindra-editor .vd-flow-view [data-flow-node]").first().waitFor(PATIENCE);
    expect(await blockTypes(page)).toEqual(before);
    await page.locator(".vindra-editor .vd-mindmap-view [role=tree]").waitFor(PATIENCE);
    await shot(page, "inserted-blocks");
    expect(await page.locator(".vindra-editor .vd-flow-view [data-flow-count]").textContent()).toBe("3 nós · 2 conexões");
    await page.locator(".vindra-editor [data-reference-state=present]").getByRole("button", { name: "Abrir" }).click();
    await page.waitForURL(new RegExp(`/d/${TARGET}`), PATIENCE);
    await page.close();
  });

  it("dates a timeline event from the program's calendar, shown day/month/year, in a form without a list number", async () => {
    const page = await openPage(TARGET);
    await slash(page, "linha do tempo", "Linha do tempo");
    const timeline = page.locator(".vindra-editor .vd-timeline-view");
    await timeline.getByRole("button", { name: "Adicionar evento" }).first().click();
    const form = timeline.locator("[data-timeline-form]");
    await form.waitFor(PATIENCE);
    expect(await timeline.locator("[data-timeline-track]").evaluate((track) => getComputedStyle(track).listStyleType)).toBe(
      "none",
    );

    await form.getByRole("button", { name: "Data do evento" }).click();
    const calendar = page.getByRole("dialog", { name: "Data do evento" });
    await calendar.locator("button", { hasText: /^24$/ }).click();
    await calendar.waitFor({ ...PATIENCE, state: "detached" });
    const date = await form.getByRole("button", { name: "Data do evento" }).textContent();
    expect(date).toMatch(/^24\/\d{2}\/\d{4}$/);
    await form.getByRole("textbox", { name: "Título" }).fill("Entrega");
    await form.getByRole("button", { name: "Salvar" }).click();
    await timeline
      .locator("[data-timeline-event]")
      .getByText(date ?? "")
      .waitFor(PATIENCE);
    await shot(page, "timeline-event");
    await page.close();
  });

  it("embeds a collection created from the page, whose record opens beside it and which stays after a reload", async () => {
    const page = await openPage(TARGET);
    await slash(page, "nova colecao", "Nova coleção");
    await page.getByText("Coleção criada e incorporada nesta página.").waitFor(PATIENCE);
    const block = page.locator(".vindra-editor [data-collection-block]");
    await block.getByRole("button", { name: "Renomear coleção Nova coleção" }).waitFor(PATIENCE);
    await block.getByText("0 registros").waitFor(PATIENCE);

    await block.getByRole("button", { name: "Novo registro" }).click();
    const title = block.getByRole("textbox", { name: "Título de registro" });
    await title.waitFor(PATIENCE);
    await title.fill("Primeiro registro");
    await page.keyboard.press("Enter");
    await block.getByRole("button", { name: "Abrir detalhes de Primeiro registro" }).click();
    const panel = page.getByRole("dialog", { name: "Detalhes do registro" });
    await panel.getByText("Nova coleção").waitFor(PATIENCE);
    await expect
      .poll(() => panel.getByRole("textbox", { name: "Título do registro" }).inputValue(), PATIENCE)
      .toBe("Primeiro registro");
    await shot(page, "collection-embed");
    await panel.getByRole("button", { name: "Fechar detalhes" }).click();

    await pageSaved(page).waitFor(PATIENCE);
    await page.reload();
    await page.locator(".vindra-editor [data-collection-block]").getByText("1 registro").waitFor(PATIENCE);
    expect((await blockTypes(page)).filter((type) => type !== "p")).toEqual(["collectionView"]);
    await page.close();
  });

  it("refuses a connection that closes a cycle, offers no event past the limit and keeps an image whose asset is gone", async () => {
    const page = await openPage(STRUCTURED);
    const flow = page.locator(".vindra-editor .vd-flow-view");
    await scrollUntilDrawn(page, flow);
    await flow.locator('[data-flow-node="b"]').click();
    await flow.getByRole("button", { name: "Conectar dois nós" }).click();
    await flow.getByText("Origem selecionada. Clique no nó de destino.").waitFor(PATIENCE);
    await flow.locator('[data-flow-node="a"]').click();
    await flow.getByText("Essa conexão criaria um ciclo no fluxo.").waitFor(PATIENCE);
    expect(await flow.locator("[data-flow-edge]").count()).toBe(1);
    expect(await flow.locator("[data-flow-count]").textContent()).toBe("2 nós · 1 conexão");
    // The status gives way to the hint again on its own.
    await flow.getByText("Selecione a origem e o destino. Escolha o mesmo nó para cancelar a origem.").waitFor(PATIENCE);

    const add = page.locator(".vindra-editor .vd-timeline-view").getByRole("button", { name: "Adicionar evento" });
    await scrollUntilDrawn(page, add, -400);
    expect(await add.isDisabled()).toBe(true);
    expect(await add.getAttribute("title")).toBe("Limite de 100 eventos atingido");

    const image = page.locator(".vindra-editor img.vd-image");
    await scrollUntilDrawn(page, image);
    await expect.poll(() => image.getAttribute("data-asset-error"), PATIENCE).toBe("true");
    expect(await image.getAttribute("class")).toContain("is-error");
    expect(await image.getAttribute("alt")).toBe("Imagem indisponível");
    expect(await image.evaluate((img) => (img as HTMLImageElement).src.startsWith("data:image/svg+xml"))).toBe(true);
    // The image keeps its node: the page still holds its five blocks (those far from the view drawn as stand-ins).
    expect(await page.locator(".vindra-editor > *").count()).toBe(5);
    await shot(page, "refusals-and-missing-image");
    await page.close();
  });
});
