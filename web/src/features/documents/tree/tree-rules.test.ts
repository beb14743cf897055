import { describe, expect, it } from "vitest";
import { placeMenu } from "./document-actions-menu";
import { treeKeyCommand, type KeyPress } from "./keyboard";

const press = (key: string, mods: Partial<Omit<KeyPress, "key">> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe("tree keyboard map", () => {
  it.each([
    { press: press("d", { ctrlKey: true }), want: "duplicate" },
    { press: press("D", { metaKey: true }), want: "duplicate" },
    { press: press("d", { ctrlKey: true, shiftKey: true }), want: null },
    { press: press("v", { ctrlKey: true, altKey: true }), want: null },
    { press: press("Backspace", { ctrlKey: true }), want: "remove" },
    { press: press("ArrowUp", { altKey: true }), want: "move-up" },
    { press: press("ArrowDown", { altKey: true, shiftKey: true }), want: null },
    { press: press("N", { altKey: true, shiftKey: true }), want: "create-board" },
    { press: press("n", { altKey: true }), want: "create-page" },
    { press: press("M", { altKey: true, shiftKey: true }), want: null },
    { press: press("F10", { shiftKey: true }), want: "actions-menu" },
    { press: press("F10"), want: null },
    { press: press("Delete", { shiftKey: true }), want: null },
    { press: press(" "), want: "toggle" },
    { press: press("*"), want: "expand-siblings" },
    { press: press("/"), want: "focus-search" },
    { press: press("k", { ctrlKey: true }), want: null },
    { press: press("a"), want: null },
  ])("$press.key with ctrl $press.ctrlKey meta $press.metaKey alt $press.altKey shift $press.shiftKey: $want", ({ press: pressed, want }) => {
    expect(treeKeyCommand(pressed)).toBe(want);
  });
});

describe("actions menu placement", () => {
  const viewport = { width: 1000, height: 800 };
  const menu = { width: 200, height: 300 };
  it.each([
    { name: "right-aligned under the anchor", anchor: { left: 500, right: 530, top: 100, bottom: 124 }, want: { left: 330, top: 130 } },
    { name: "kept 8 px from the left edge", anchor: { left: 20, right: 50, top: 100, bottom: 124 }, want: { left: 8, top: 130 } },
    { name: "kept inside the right edge", anchor: { left: 980, right: 1200, top: 100, bottom: 124 }, want: { left: 792, top: 130 } },
    { name: "above the anchor when it would end too low", anchor: { left: 500, right: 530, top: 600, bottom: 624 }, want: { left: 330, top: 294 } },
    { name: "never above 8 px", anchor: { left: 500, right: 530, top: 200, bottom: 600 }, want: { left: 330, top: 8 } },
    { name: "left-aligned when asked", anchor: { left: 500, right: 530, top: 100, bottom: 124 }, align: "left", want: { left: 500, top: 130 } },
    { name: "left-aligned, kept inside the right edge", anchor: { left: 900, right: 930, top: 100, bottom: 124 }, align: "left", want: { left: 792, top: 130 } },
  ] as const)("$name", (test) => {
    expect(placeMenu(test.anchor, menu, viewport, "align" in test ? test.align : undefined)).toEqual(test.want);
  });
});
