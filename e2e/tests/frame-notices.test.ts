// The notice service in Chromium on a fake clock: one notice at a time, replaced by the next, gone 6 s
// after it appeared, and closed at once by its button.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { serveStatic, type StaticSite } from "../src/browser-static.js";
import { buildFrameProbe, type BuiltFolder } from "./frame-site";

let probe: BuiltFolder;
let site: StaticSite;
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  probe = await buildFrameProbe();
  site = await serveStatic([probe.dir], "http://127.0.0.1:9");
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
  await probe?.remove();
});

beforeEach(async () => {
  await page?.close();
  page = await browser.context.newPage();
  await page.clock.install({ time: new Date("2026-03-02T09:00:00Z") });
  await page.addInitScript(() => localStorage.setItem("vindra-locale", "pt-BR"));
  await page.goto(`${site.origin}/`);
  await page.locator("[data-probe=notice-first]").waitFor();
  // From here on time moves only when a test says so.
  await page.clock.pauseAt(new Date("2026-03-02T09:10:00Z"));
});

const shown = () => page.locator("[data-slot=notice]").allTextContents();

describe("notices", () => {
  it("a newer notice replaces the shown one and is shown for a full 6 s from its own start", async () => {
    await page.locator("[data-probe=notice-first]").click();
    expect(await shown()).toEqual(["Primeiro aviso"]);
    await page.clock.runFor(3_000);
    await page.locator("[data-probe=notice-second]").click();
    expect(await shown()).toEqual(["Segundo aviso"]);
    expect(await page.locator("[data-slot=notice]").getAttribute("data-tone")).toBe("success");
    await page.clock.runFor(5_999);
    expect(await shown()).toEqual(["Segundo aviso"]);
    await page.clock.runFor(1);
    await expect.poll(shown).toEqual([]);
  });

  it("an error notice is an alert and its close button removes it at once", async () => {
    await page.locator("[data-probe=notice-first]").click();
    expect(await page.getByRole("alert").textContent()).toBe("Primeiro aviso");
    await page.getByRole("button", { name: "Fechar aviso" }).click();
    await expect.poll(shown).toEqual([]);
  });
});
