// The board's chrome in Chromium: the outline selects what is chosen in it, the dictionaries follow the
// interface language, and the host's context-menu entries sit in their sections; the pictures a person downloads
// from the export menu, and a presentation stepped through with the keys and the section picker.
import { readFile } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { PNG } from "pngjs";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { serveStatic, type StaticSite } from "../src/browser-static.js";
import { buildProbePage, type BuiltFolder } from "./frame-site";

const ENTRY = fileURLToPath(new URL("./board-probe.tsx", import.meta.url));

let probe: BuiltFolder;
let site: StaticSite;
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  probe = await buildProbePage(ENTRY, "board-chrome");
  site = await serveStatic([probe.dir], "http://127.0.0.1:9");
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
  await probe?.remove();
});

beforeEach(async () => {
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
});

afterEach(async () => {
  browser.assertNoViolations();
  await page.close();
});

async function open(query: string): Promise<void> {
  await page.goto(`${site.origin}/?${query}`);
  await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
  await page.mouse.click(1200, 760);
}

const selection = () =>
  page.locator(".react-flow__node.selected").evaluateAll((nodes) => nodes.map((node) => node.getAttribute("data-id")));
const menuTexts = () =>
  page
    .locator(".vb-context-menu .vb-menu-main > *")
    .evaluateAll((rows) =>
      rows.map((row) =>
        row.tagName === "HR" ? "---" : (row.querySelector(".vb-menu-text")?.textContent ?? row.textContent ?? ""),
      ),
    );

describe("board chrome", () => {
  it("the outline lists the board and selects the element chosen in it", async () => {
    await open("scene=sections");
    await page.getByRole("button", { name: "Estrutura do quadro", exact: true }).click();
    const outline = page.getByRole("dialog", { name: "Estrutura do quadro" });
    await outline.waitFor();
    await expect
      .poll(() => outline.locator(".vb-outline-counts").textContent())
      .toBe("5 elemento(s) · 0 conexão(ões) · 1 grupo(s)");
    await outline.getByRole("searchbox", { name: "Filtrar itens" }).fill("seção");
    await outline.getByRole("button", { name: "Seção: Seção" }).click();
    await expect.poll(selection).toEqual(["section"]);
    await expect.poll(() => outline.getByRole("status").textContent()).toBe("Selecionado: Seção: Seção");
    await page.keyboard.press("Escape");
    await outline.waitFor({ state: "detached" });
    expect(await selection()).toEqual(["section"]);
  });

  it("switches every text of the chrome with the interface language", async () => {
    await open("scene=pair");
    const toolbar = page.getByRole("toolbar");
    await expect.poll(() => toolbar.getAttribute("aria-label")).toBe("Ferramentas do quadro");
    await expect
      .poll(() => page.locator(".vb-tool-hint").textContent())
      .toBe("Arraste para selecionar · Espaço + arrastar move · Duplo clique edita texto");
    await page.evaluate(() =>
      (window as unknown as { __boardProbe: { setLocale(l: string): void } }).__boardProbe.setLocale("en"),
    );
    await expect.poll(() => toolbar.getAttribute("aria-label")).toBe("Board tools");
    await page.getByRole("button", { name: "Sticky note (N)" }).click();
    await expect.poll(() => page.locator(".vb-tool-hint").textContent()).toBe("Click to add a note");
    expect(await page.getByRole("group", { name: "Board navigation and snapping" }).count()).toBe(1);
    await page.evaluate(() =>
      (window as unknown as { __boardProbe: { setLocale(l: string): void } }).__boardProbe.setLocale("es"),
    );
    await expect.poll(() => page.locator(".vb-tool-hint").textContent()).toBe("Haz clic para añadir una nota");
  });

  it("puts the host's entries in their sections of the context menu", async () => {
    await open("scene=pair&hostMenu");
    await page.mouse.click(900, 600, { button: "right" });
    await page.locator(".vb-context-menu").waitFor();
    const pane = await menuTexts();
    const at = (text: string) => pane.indexOf(text);
    expect(pane[0]).toBe("Quadro");
    expect(at("Host create pane")).toBe(at("Mapa mental") + 1);
    expect(pane.slice(-3)).toEqual(["---", "Host primary pane", "Host footer pane"]);
    await page.keyboard.press("Escape");
    await page.locator(".vb-context-menu").waitFor({ state: "detached" });

    await page.mouse.click(190, 175, { button: "right" });
    await page.locator(".vb-context-menu").waitFor();
    // The arrow keys move through the menu's entries, not the selected element.
    await page.keyboard.press("ArrowDown");
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toContain("Editar texto");
    expect(await page.locator('.react-flow__node[data-id="shape-a"]').boundingBox()).toMatchObject({ y: 120 });
    const element = await menuTexts();
    expect(element.slice(0, 3)).toEqual(["1 selecionados", "Host primary element", "---"]);
    expect(element).not.toContain("Host create element");
    expect(element.slice(-5)).toEqual(["Grade", "---", "Host footer element", "---", "Excluir"]);
    await page.getByRole("menuitem", { name: "Host footer element" }).click();
    await page.locator(".vb-context-menu").waitFor({ state: "detached" });
    expect(await page.evaluate(() => (window as unknown as { __boardProbe: { chosen: string[] } }).__boardProbe.chosen)).toEqual([
      "footer:element",
    ]);
  });

  it("inserts a template selected without opening the style panel, and tells an empty one", async () => {
    await open("scene=pair&templates");
    const elements = () => page.locator(".react-flow__node").count();
    const before = await elements();
    await page.getByRole("button", { name: "Modelos" }).click();
    await page.getByRole("menuitem", { name: /Ideias/ }).click();
    await expect.poll(() => page.locator(".vb-notice").last().textContent()).toBe("Modelo “Ideias” adicionado e selecionado.");
    const selected = await selection();
    expect(selected).toHaveLength(1);
    expect(selected[0]).not.toMatch(/^shape-/);
    expect(await page.locator(".vb-style-panel").count()).toBe(0);
    // The keys go on reaching the board after the menu: one Ctrl+Z takes the template back, Ctrl+Shift+Z brings it.
    await page.keyboard.press("Control+z");
    await expect.poll(elements).toBe(before);
    await page.keyboard.press("Control+Shift+z");
    await expect.poll(elements).toBe(before + 1);

    await page.getByRole("button", { name: "Modelos" }).click();
    await page.getByRole("menuitem", { name: /Vazio/ }).click();
    await expect
      .poll(() => page.locator(".vb-notice-error").last().textContent())
      .toBe("O modelo “Vazio” não tem conteúdo para inserir.");
    // The next selection opens the style panel again.
    await page.mouse.click(190, 175);
    await page.locator(".vb-style-panel").waitFor();
  });

  it("the style panel opens on a selection, restyles it through its swatches and stays closed once dismissed", async () => {
    await open("scene=pair&locale=en");
    await page.mouse.click(190, 175);
    const panel = page.getByRole("complementary", { name: "Painel de estilo" });
    await panel.waitFor();
    await panel.getByRole("button", { name: "Stroke: Blue" }).click();
    await expect.poll(() => panel.getByRole("button", { name: "Stroke: Blue" }).getAttribute("aria-pressed")).toBe("true");
    const stroke = () =>
      page.evaluate(
        () =>
          (window as unknown as { __board: { getScene(): { elements: { id: string; style: { stroke: string } }[] } } }).__board
            .getScene()
            .elements.find((element) => element.id === "shape-a")?.style.stroke,
      );
    expect(await stroke()).toBe("#2563eb");
    // Escape closes the panel first and keeps the selection; the close button does the same.
    await page.keyboard.press("Escape");
    await panel.waitFor({ state: "detached" });
    expect(await selection()).toEqual(["shape-a"]);
    await page.getByRole("button", { name: "Style panel" }).click();
    await panel.getByRole("button", { name: "Fechar painel de estilo" }).click();
    await panel.waitFor({ state: "detached" });
    await page.mouse.click(610, 175);
    await expect.poll(selection).toEqual(["shape-b"]);
    expect(await page.locator(".vb-style-panel").count()).toBe(0);
    await page.getByRole("button", { name: "Style panel" }).click();
    await panel.waitFor();
  });
});

/** Chooses an entry of the top bar's export menu and answers the download it starts. */
async function exportVia(entry: string) {
  await page.getByRole("button", { name: "Exportar", exact: true }).click();
  const download = page.waitForEvent("download");
  await page.getByRole("menuitem", { name: entry }).click();
  return download;
}

const notices = () => page.locator(".vb-notice").allTextContents();
const title = () => page.locator(".vb-presentation-title");

describe("board export", () => {
  it("downloads the board as a PNG twice its size under the board's name, and says so", async () => {
    await open(`scene=rectangle&name=${encodeURIComponent("Reunião de Ação #1")}`);
    const download = await exportVia("Imagem PNG");
    expect(download.suggestedFilename()).toBe("reuniao-de-acao-1.png");
    const png = PNG.sync.read(await readFile((await download.path()) as string));
    expect([png.width, png.height]).toEqual([616, 476]);
    // The corner is the board's background, the centre the rectangle's fill.
    const pixel = (x: number, y: number) => [...png.data.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 3)];
    expect(pixel(2, 2)).toEqual([0xfb, 0xfa, 0xf7]);
    expect(pixel(308, 238)).toEqual([0xee, 0xe9, 0xff]);
    await expect.poll(notices).toContain("Imagem PNG exportada.");

    const svg = await exportVia("Imagem SVG");
    expect(svg.suggestedFilename()).toBe("reuniao-de-acao-1.svg");
    expect((await readFile((await svg.path()) as string, "utf8")).split("\n")[0]).toBe('<?xml version="1.0" encoding="UTF-8"?>');
  });

  it("tells why an empty board cannot be exported", async () => {
    await open("count=0");
    await page.getByRole("button", { name: "Exportar", exact: true }).click();
    await page.getByRole("menuitem", { name: "Imagem PNG" }).click();
    await expect.poll(notices).toContain("O quadro está vazio; adicione algo antes de exportar.");
  });
});

describe("board presentation", () => {
  it("presents the sections in their order, steps with the keys and the picker, and gives the view back", async () => {
    await open("scene=slides");
    const before = await page.locator(".react-flow__viewport").getAttribute("style");
    const present = page.getByRole("button", { name: "Apresentar", exact: true });
    await present.click();
    await expect.poll(() => title().textContent()).toBe("Fim1 de 3");
    await expect.poll(() => page.getByRole("toolbar", { name: "Ferramentas do quadro" }).count()).toBe(0);
    expect(
      await page.evaluate(() => (window as unknown as { __boardProbe: { presenting: boolean[] } }).__boardProbe.presenting),
    ).toEqual([true]);

    await page.keyboard.press("ArrowRight");
    await expect.poll(() => title().getAttribute("aria-label")).toBe("Escolher seção: Abertura (2 de 3)");
    await page.keyboard.press("Space");
    await expect.poll(() => title().textContent()).toBe("Meio3 de 3");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => title().textContent()).toBe("Meio3 de 3");
    expect(await page.getByRole("button", { name: "Próxima seção" }).isDisabled()).toBe(true);

    await title().click();
    const picker = page.getByRole("dialog", { name: "Seções da apresentação" });
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute("aria-current"))).toBe("step");
    // Escape closes the picker first, then leaves the presentation.
    await page.keyboard.press("Escape");
    await picker.waitFor({ state: "detached" });
    await title().click();
    await picker.getByRole("button", { name: "Mover Abertura para antes" }).click();
    await picker.getByRole("button", { name: /^1\s*Abertura$/ }).click();
    await expect.poll(() => title().textContent()).toBe("Abertura1 de 3");
    await title().click();
    await picker.getByRole("button", { name: "Ordem do quadro" }).click();
    await page.keyboard.press("Escape");
    await picker.waitFor({ state: "detached" });

    await page.keyboard.press("Escape");
    await page.locator(".vb-presentation").waitFor({ state: "detached" });
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Apresentar");
    await expect.poll(() => page.locator(".react-flow__viewport").getAttribute("style")).toBe(before);
    const order = await page.evaluate(() =>
      (window as unknown as { __board: { getScene(): { elements: { id: string; presentationOrder?: number }[] } } }).__board
        .getScene()
        .elements.filter((element) => element.id.startsWith("slide"))
        .map((element) => element.presentationOrder ?? null),
    );
    expect(order).toEqual([null, null, null]);
  });

  it("asks for a section first on a board without one", async () => {
    await open("scene=pair");
    const present = page.getByRole("button", { name: "Apresentar", exact: true });
    expect(await present.getAttribute("aria-disabled")).toBe("true");
    // Marked disabled, it still answers a press with the reason.
    await present.click({ force: true });
    await expect.poll(notices).toContain("Crie uma seção (atalho F ou ferramenta Seção) para apresentar o quadro.");
    expect(await page.locator(".vb-presentation").count()).toBe(0);
  });
});
