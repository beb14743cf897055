// Board pictures and presentation in Chromium: the files a person downloads from the export menu, and a
// presentation stepped through with the keys and the section picker.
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
  probe = await buildProbePage(ENTRY, "board-export");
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
}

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
