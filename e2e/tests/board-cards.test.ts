// The board's custom cards in Chromium: link cards that refuse unsafe stored addresses, and a structured card
// edited through its dialog and merged with a change made meanwhile by someone else.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { fileURLToPath } from "node:url";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { serveStatic, type StaticSite } from "../src/browser-static.js";
import { buildProbePage, type BuiltFolder } from "./frame-site";

const ENTRY = fileURLToPath(new URL("./board-cards-probe.tsx", import.meta.url));

let probe: BuiltFolder;
let site: StaticSite;
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  probe = await buildProbePage(ENTRY, "board-cards");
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
  await page.goto(`${site.origin}/`);
  await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
});

afterEach(async () => {
  browser.assertNoViolations();
  await page.close();
});

interface CardView {
  label: string;
  data: { values: Record<string, unknown> };
}

const lead = () =>
  page.evaluate(
    () =>
      (window as unknown as { __board: { getScene(): { elements: { id: string }[] } } }).__board
        .getScene()
        .elements.find((element) => element.id === "lead") as unknown as CardView,
  );

/** Someone else's change to the card's values, landing while the dialog is open. */
const changeElsewhere = (values: Record<string, unknown>) =>
  page.evaluate((next) => {
    const board = (
      window as unknown as {
        __board: {
          getScene(): { elements: { id: string; data: Record<string, unknown> }[] };
          updateElement(id: string, patch: object): void;
        };
      }
    ).__board;
    const card = board.getScene().elements.find((element) => element.id === "lead")!;
    const current = card.data.values as Record<string, unknown>;
    board.updateElement("lead", { data: { ...card.data, values: { ...current, ...next } } });
  }, values);

describe("board custom cards", () => {
  it("a stored script address gets the disabled open button; a host address opens without opener", async () => {
    const bad = page.locator("[data-id=bad-link] [data-external-link]");
    await expect.poll(() => bad.getAttribute("data-invalid")).toBe("true");
    const refused = bad.getByRole("button", { name: "Adicione uma URL válida para abrir o link" });
    expect(await refused.isDisabled()).toBe(true);
    expect(await bad.locator("a").count()).toBe(0);
    expect(await page.locator('a[href^="javascript:"]').count()).toBe(0);

    const good = page.locator("[data-id=good-link]").getByRole("link", { name: "Abrir Docs em nova guia" });
    expect(await good.getAttribute("href")).toBe("https://example.com/docs");
    expect(await good.getAttribute("target")).toBe("_blank");
    expect(await good.getAttribute("rel")).toBe("noopener noreferrer");
  });

  it("a structured card is edited in its dialog and merged with another person's change", async () => {
    const card = page.locator("[data-id=lead]");
    await expect.poll(() => card.locator(".vb-x-title").textContent()).toBe("Lead A");
    await card.getByRole("button", { name: "Editar propriedades" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Título *").fill("Lead B");
    await changeElsewhere({ score: 9 });
    await dialog.getByRole("button", { name: "Salvar" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    expect((await lead()).data.values).toMatchObject({ title: "Lead B", stage: "new", score: 9 });
    expect((await lead()).label).toBe("Lead B");
    await expect.poll(() => card.locator(".vb-x-title").textContent()).toBe("Lead B");
    expect(await card.locator("dd").allTextContents()).toEqual(["Novo", "9"]);

    await card.getByRole("button", { name: "Editar propriedades" }).click();
    await dialog.getByLabel("Título *").fill("");
    await dialog.getByRole("button", { name: "Salvar" }).click();
    expect(await dialog.getByText('Preencha o campo "Título".').count()).toBe(1);
    await dialog.getByLabel("Título *").fill("Lead C");
    await changeElsewhere({ title: "Lead D" });
    await dialog.getByRole("button", { name: "Salvar" }).click();
    await expect
      .poll(() => dialog.getByRole("alert").textContent())
      .toBe("Alguns campos foram alterados por outra pessoa. Revise os valores e tente novamente.");
    expect((await lead()).data.values.title).toBe("Lead D");
  });
});
