// The UI kit and the context-menu service in Chromium: the typed confirmation, popups above the dialog that
// opened them, the menu's skip rule, keyboard and focus return.
import type { Page } from "playwright-core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { serveFrameProbeInChromium } from "./served-frame-probe";

const probe = serveFrameProbeInChromium();
let page: Page;

beforeEach(async () => {
  page = await probe.browser.context.newPage();
  await page.addInitScript(() => {
    localStorage.setItem("vindra-locale", "pt-BR");
    // What reached the document: a right click the service took stops before it.
    document.addEventListener("contextmenu", (event) => {
      (window as unknown as { __browserMenu: boolean }).__browserMenu = !event.defaultPrevented;
    });
  });
  await page.goto(`${probe.origin}/`);
  await page.locator("[data-probe=open-confirm]").waitFor();
});

afterEach(async () => {
  probe.browser.assertNoViolations();
  await page.close();
});

const probeState = () =>
  page.evaluate(() => (window as unknown as { __frameProbe: { confirmed: number; selected: string[] } }).__frameProbe);
const focusedText = () => page.evaluate(() => document.activeElement?.textContent?.trim() ?? "");

describe("ConfirmDialog", () => {
  it.each([
    { typed: " Equipe Norte  ", enabled: true },
    { typed: "Equipe Nort", enabled: false },
  ])("typing “$typed” enables the confirm button: $enabled; Enter confirms at most once", async ({ typed, enabled }) => {
    await page.locator("[data-probe=open-confirm]").click();
    const dialog = page.getByRole("alertdialog");
    const confirm = dialog.locator("[data-slot=alert-dialog-action]");
    expect(await confirm.isDisabled()).toBe(true);
    await dialog.getByLabel("Digite o nome do espaço").fill(typed);
    expect(await confirm.isEnabled()).toBe(enabled);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    expect((await probeState()).confirmed).toBe(enabled ? 1 : 0);
    if (enabled) {
      await expect.poll(() => dialog.count()).toBe(0);
      await page.locator("[data-probe=open-confirm]").click();
      expect(await dialog.getByLabel("Digite o nome do espaço").inputValue()).toBe("");
    }
  });
});

describe("popups inside a dialog", () => {
  it("a select opened in a dialog lies above it and can be chosen", async () => {
    await page.locator("[data-probe=open-dialog]").click();
    await page.locator("[data-probe=select-trigger]").click();
    const option = page.locator("[data-probe=option-b]");
    await option.waitFor();
    const onTop = await option.evaluate((element) => {
      const box = element.getBoundingClientRect();
      return element.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
    });
    expect(onTop).toBe(true);
    await option.click();
    expect(await page.locator("[data-probe=select-trigger]").textContent()).toBe("Opção B");
    expect(await page.locator("[data-slot=dialog-content]").count()).toBe(1);
  });
});

describe("context menu", () => {
  const popup = () => page.locator("[data-vindra-context-menu-popup=true]");

  it.each([
    { name: "inside a text field", target: "[data-probe=menu-input]", shift: false },
    { name: "inside an area that keeps the browser's menu", target: "[data-probe=menu-native]", shift: false },
    { name: "inside editable text", target: "[data-probe=menu-editable]", shift: false },
    { name: "with Shift held", target: "[data-probe=menu-plain]", shift: true },
    { name: "for a list of only headings and separators", target: "[data-probe=menu-empty]", shift: false },
  ])("leaves the browser's menu $name", async ({ target, shift }) => {
    await page.locator(target).click({ button: "right", modifiers: shift ? ["Shift"] : [], position: { x: 4, y: 4 } });
    expect(await page.evaluate(() => (window as unknown as { __browserMenu?: boolean }).__browserMenu)).toBe(true);
    expect(await popup().count()).toBe(0);
  });

  it("opens normalised, walks by keyboard into the submenu and back, and returns focus", async () => {
    await page.locator("[data-probe=menu-plain]").click({ button: "right", position: { x: 200, y: 10 } });
    const menu = page.getByRole("menu", { name: "Menu de contexto do Vindra" });
    await menu.waitFor();
    expect(await page.evaluate(() => (window as unknown as { __browserMenu?: boolean }).__browserMenu)).toBeUndefined();
    expect(await menu.locator(".vd-context-menu-separator").count()).toBe(1);
    expect(await menu.locator("[data-vd-cm-item=true]").allTextContents()).toEqual(["CopiarCtrl+C", "Mais"]);

    await page.keyboard.press("ArrowDown");
    expect(await focusedText()).toBe("CopiarCtrl+C");
    await page.keyboard.press("ArrowDown");
    expect(await focusedText()).toBe("Mais");
    await page.keyboard.press("ArrowRight");
    await expect.poll(focusedText).toBe("Renomear");
    await page.keyboard.press("End");
    expect(await focusedText()).toBe("Excluir");

    await page.keyboard.press("Escape");
    expect(await popup().count()).toBe(1);
    expect(await focusedText()).toBe("Mais");
    await page.keyboard.press("Escape");
    expect(await popup().count()).toBe(0);
    // The right click focused the area it was made on; focus goes back there.
    await expect.poll(focusedText).toBe("área");
  });

  it("runs an entry after closing, and a right click elsewhere replaces the menu", async () => {
    await page.locator("[data-probe=menu-plain]").click({ button: "right", position: { x: 200, y: 10 } });
    await page.locator("[data-probe=menu-plain]").click({ button: "right", position: { x: 4, y: 4 } });
    expect(await popup().count()).toBe(1);
    await page.getByRole("menuitem", { name: "Copiar" }).click();
    expect(await popup().count()).toBe(0);
    expect((await probeState()).selected).toEqual(["copy"]);
  });
});
