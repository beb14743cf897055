// Dragging rows of the sidebar's tree with the pointer, in the program's own WebKitGTK web view and in Chromium,
// against the development service: the drop lands where its hint showed and is kept.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { ANA, ENGINES, startEngineSite, type EngineSite, type EngineView, type Point } from "../src/engines.js";

const WS = "5c2e8a10-3b4d-4e6f-9a1b-2c3d4e5f6a71";
const id = (n: number) => `5c2e8a10-0000-4000-8000-00000000000${n}`;
const TITLES = ["Agenda", "Briefing", "Contratos", "Diário"];

const FIXTURE = {
  workspaces: [{ id: WS, name: "Arrastos" }],
  members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
  documents: TITLES.map((title, index) => ({
    id: id(index + 1),
    workspaceId: WS,
    kind: "page",
    title,
    parentId: null,
    visibility: "workspace",
    createdBy: ANA.sub,
  })),
};

const row = (n: number) => `[role=treeitem][data-row-id="${id(n)}"]`;

/** Where a row sits: its level and its place among its siblings. */
const placeOf = (view: EngineView, n: number) =>
  view.evaluate((selector) => {
    const item = document.querySelector(selector);
    return item ? { level: item.getAttribute("aria-level"), position: item.getAttribute("aria-posinset") } : null;
  }, row(n));

/** A point of a row, `fraction` of its height from its top. */
const pointIn = (view: EngineView, n: number, fraction: number) =>
  view.waitFor(
    "the row",
    ([selector, part]) => {
      const box = document.querySelector(`${selector} > [data-row]`)?.getBoundingClientRect();
      return box ? { x: box.x + box.width / 2, y: box.y + box.height * part } : null;
    },
    [row(n), fraction] as const,
  );

/** Drags the first row onto the fourth, `fraction` of its height from its top, until the hint shows `zone`. */
async function dragFirstOntoFourth(view: EngineView, zone: string, fraction: number, level: string): Promise<void> {
  const from: Point = await pointIn(view, 1, 0.5);
  await view.move(from);
  await view.down();
  await view.move({ x: from.x, y: from.y + 12 }, 4);
  await view.waitFor("the drag under way", (selector) => document.querySelector(`${selector} [data-dragging]`) !== null, row(1));
  await view.move(await pointIn(view, 4, fraction), 4);
  await view.waitFor(
    "the drop's hint",
    ([selector, where]) => document.querySelector(`${selector} > [data-row]`)?.getAttribute("data-drop") === where,
    [row(4), zone] as const,
  );
  await view.up();
  await view.waitFor(
    "the row moved",
    ([selector, wanted]) => document.querySelector(selector)?.getAttribute("aria-level") === wanted,
    [row(1), level] as const,
  );
}

describe.each(ENGINES)("the sidebar's tree in %s", (engine) => {
  let site: EngineSite;

  beforeAll(async () => {
    site = await startEngineSite(engine, { shots: "webkit-tree" });
  });
  afterAll(async () => {
    await site?.stop();
  });
  beforeEach(async () => {
    await site.load(FIXTURE);
  });

  async function openTree(): Promise<EngineView> {
    const view = await site.open(`/w/${WS}`);
    await view.waitFor("the tree's rows", (selector) => document.querySelector(selector) !== null, row(4));
    return view;
  }

  it.each([
    { zone: "inside", fraction: 0.5, level: "2", position: "1" },
    { zone: "before", fraction: 0.1, level: "1", position: "3" },
  ])(
    "drops the first row $zone the fourth where the hint shows, and keeps it there",
    async ({ zone, fraction, level, position }) => {
      const view = await openTree();
      expect(await view.evaluate(() => document.querySelector("[data-drop]") !== null)).toBe(false);
      await dragFirstOntoFourth(view, zone, fraction, level);
      expect(await placeOf(view, 1)).toEqual({ level, position });
      // Kept by the service: the tree read anew shows it in the same place.
      await view.goto(`/w/${WS}`);
      await view.waitFor("the tree's rows", (selector) => document.querySelector(selector) !== null, row(4));
      await view.evaluate((selector) => {
        document.querySelector<HTMLElement>(`${selector}[aria-expanded=false] button[aria-label^=Expandir]`)?.click();
      }, row(4));
      await view.waitFor("the moved row", (selector) => document.querySelector(selector) !== null, row(1));
      expect(await placeOf(view, 1)).toEqual({ level, position });
    },
  );

  it("drags a row that a search typed and erased drew again, and drops it where the hint shows", async () => {
    const view = await openTree();
    await view.evaluate(() => document.querySelector<HTMLInputElement>("[data-sidebar-search]")!.focus());
    // "Briefing" and "Diário" hold "ri"; "Agenda", "Contratos" and "Diário" hold "a": the rows that come in take
    // over the elements of the rows that went out, and the first row is dragged from one of them.
    await view.type("ri");
    await view.waitFor("the filter", (selector) => document.querySelector(selector) === null, row(1));
    await view.press("Control+a");
    await view.type("a");
    await view.waitFor(
      "the next filter",
      ([first, second]) => document.querySelector(first) !== null && document.querySelector(second) === null,
      [row(1), row(2)] as const,
    );
    await view.press("Backspace");
    await view.waitFor("every row back", () => document.querySelectorAll("[role=treeitem]").length === 4);
    await dragFirstOntoFourth(view, "inside", 0.5, "2");
    expect(await placeOf(view, 1)).toEqual({ level: "2", position: "1" });
  });
});
