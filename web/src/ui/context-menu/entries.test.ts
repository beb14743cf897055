import { describe, expect, it } from "vitest";
import { normalizeEntries, type ContextMenuEntry, type ContextMenuSubmenuEntry } from "./entries";
import { placeMenu, placeSubmenu } from "./placement";

const item = (id: string): ContextMenuSubmenuEntry => ({ type: "item", id, label: id });
const separator = (id: string): ContextMenuSubmenuEntry => ({ type: "separator", id });
const label = (id: string): ContextMenuSubmenuEntry => ({ type: "label", id, label: id });
const ids = (entries: ContextMenuEntry[]): string[] =>
  entries.map((entry) => (entry.type === "submenu" ? `${entry.id}[${ids(entry.items ?? []).join(",")}]` : entry.id));

describe("normalising a menu's entries", () => {
  it.each<{ name: string; entries: ContextMenuEntry[]; kept: string[] }>([
    {
      name: "leading, doubled and trailing separators and a trailing label",
      entries: [separator("s1"), item("a"), separator("s2"), separator("s3"), label("l")],
      kept: ["a"],
    },
    { name: "only labels and separators", entries: [label("l1"), separator("s"), label("l2")], kept: [] },
    { name: "a separator right after a label", entries: [label("l"), separator("s"), item("a")], kept: ["l", "a"] },
    { name: "a separator between items stays", entries: [item("a"), separator("s"), item("b")], kept: ["a", "s", "b"] },
    { name: "an empty quick bar", entries: [{ type: "quick-bar", id: "q", ariaLabel: "q", items: [] }, item("a")], kept: ["a"] },
    {
      name: "a submenu whose entries all go away, and the separator it leaves at the end",
      entries: [item("a"), separator("s"), { type: "submenu", id: "sub", label: "sub", items: [separator("x"), label("y")] }],
      kept: ["a"],
    },
    {
      name: "a submenu's entries are normalised too",
      entries: [{ type: "submenu", id: "sub", label: "sub", items: [separator("x"), item("b"), separator("y")] }],
      kept: ["sub[b]"],
    },
    {
      name: "a submenu with custom content and no entries stays",
      entries: [{ type: "submenu", id: "colors", label: "colors", renderContent: () => null }],
      kept: ["colors[]"],
    },
  ])("$name", ({ entries, kept }) => {
    expect(ids(normalizeEntries(entries))).toEqual(kept);
  });
});

const viewport = { width: 1000, height: 800 };

describe("placing the main popup", () => {
  it.each([
    { name: "room to the right and below", x: 100, y: 100, width: 250, height: 300, at: { left: 100, top: 100 } },
    {
      name: "100 px from the right edge opens to the left",
      x: 900,
      y: 100,
      width: 250,
      height: 300,
      at: { left: 650, top: 100 },
    },
    { name: "near the bottom opens above", x: 100, y: 700, width: 250, height: 300, at: { left: 100, top: 400 } },
    { name: "near the top-left corner keeps 8 px away", x: 2, y: 3, width: 250, height: 300, at: { left: 8, top: 8 } },
    {
      name: "too tall either way is clamped into the viewport",
      x: 100,
      y: 400,
      width: 250,
      height: 700,
      at: { left: 100, top: 92 },
    },
    { name: "wider than the viewport sticks to the margin", x: 500, y: 100, width: 1200, height: 300, at: { left: 8, top: 100 } },
  ])("$name", ({ x, y, width, height, at }) => {
    expect(placeMenu({ x, y }, { width, height }, viewport)).toEqual(at);
  });
});

describe("placing a submenu beside its trigger", () => {
  it.each([
    {
      name: "fits to the right",
      trigger: { left: 100, right: 320, top: 200 },
      width: 200,
      height: 100,
      at: { left: 324, top: 196 },
    },
    {
      name: "fits only to the left",
      trigger: { left: 700, right: 920, top: 200 },
      width: 200,
      height: 100,
      at: { left: 496, top: 196 },
    },
    {
      name: "fits neither side: 8 px from the right edge",
      trigger: { left: 150, right: 850, top: 200 },
      width: 200,
      height: 100,
      at: { left: 792, top: 196 },
    },
    {
      name: "near the bottom is lifted inside",
      trigger: { left: 100, right: 320, top: 780 },
      width: 200,
      height: 100,
      at: { left: 324, top: 692 },
    },
    {
      name: "wider than the viewport keeps the left margin",
      trigger: { left: 100, right: 320, top: 0 },
      width: 1100,
      height: 100,
      at: { left: 8, top: 8 },
    },
  ])("$name", ({ trigger, width, height, at }) => {
    expect(placeSubmenu(trigger, { width, height }, viewport)).toEqual(at);
  });
});
