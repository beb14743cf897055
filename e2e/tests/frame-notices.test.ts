// The notice service in Chromium on a fake clock: one notice at a time, replaced by the next, gone 6 s
// after it appeared, and closed at once by its button.
import type { Page } from "playwright-core";
import { beforeEach, describe, expect, it } from "vitest";
import { serveFrameProbeInChromium } from "./served-frame-probe";

const probe = serveFrameProbeInChromium();
let page: Page;

beforeEach(async () => {
  await page?.close();
  page = await probe.browser.context.newPage();
  await page.clock.install({ time: new Date("2026-03-02T09:00:00Z") });
  await page.addInitScript(() => localStorage.setItem("vindra-locale", "pt-BR"));
  await page.goto(`${probe.origin}/`);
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
