// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { panelTakesEscape } from "./record-surfaces";

afterEach(() => {
  document.body.innerHTML = "";
});

describe("Escape in the record panel", () => {
  const press = (target: Element, key = "Escape", extra: Partial<{ defaultPrevented: boolean; isComposing: boolean }> = {}) =>
    panelTakesEscape({ key, defaultPrevented: false, isComposing: false, target, ...extra }, document);

  it("closes the panel from its own buttons, not from its fields, editors or an open menu", () => {
    document.body.innerHTML = `<aside role="dialog" data-record-panel=""><button id="close"></button><input id="title" /><div contenteditable="true" id="body"></div></aside>`;
    const at = (id: string) => document.getElementById(id)!;
    expect(press(at("close"))).toBe(true);
    expect(press(at("close"), "Enter")).toBe(false);
    expect(press(at("close"), "Escape", { isComposing: true })).toBe(false);
    expect(press(at("close"), "Escape", { defaultPrevented: true })).toBe(false);
    expect(press(at("title"))).toBe(false);
    expect(press(at("body"))).toBe(false);
    document.body.insertAdjacentHTML("beforeend", `<div role="menu"></div>`);
    expect(press(at("close"))).toBe(false);
  });
});
