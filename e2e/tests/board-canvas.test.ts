// The board canvas in Chromium: drawing a rectangle, connecting two shapes by a handle or with the connector
// tool from inside them, typing in a note at once, undo and redo,
// panning and zooming. Screenshots of each step go to out/board-canvas/.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { serveStatic, type StaticSite } from "../src/browser-static.js";
import { buildProbePage, type BuiltFolder } from "./frame-site";

const ENTRY = fileURLToPath(new URL("./board-probe.tsx", import.meta.url));
const SHOTS = fileURLToPath(new URL("../../out/board-canvas/", import.meta.url));

interface SceneView {
  elements: { id: string; type: string; x: number; y: number; width: number; height: number; text?: string; label?: string }[];
  edges: { source: string; target: string; sourceHandle: string | null; targetHandle: string | null }[];
}

let probe: BuiltFolder;
let site: StaticSite;
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  probe = await buildProbePage(ENTRY, "board");
  site = await serveStatic([probe.dir], "http://127.0.0.1:9");
  browser = await launchBrowser();
  mkdirSync(SHOTS, { recursive: true });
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

async function open(query = ""): Promise<void> {
  await page.goto(`${site.origin}/${query ? `?${query}` : ""}`);
  await page.locator("body[data-probe=ready]").waitFor({ state: "attached" });
  // A press on the empty canvas gives the board the keyboard.
  await page.mouse.click(1200, 760);
}

const scene = () => page.evaluate(() => (window as unknown as { __board: { getScene(): SceneView } }).__board.getScene());
const viewport = () =>
  page.evaluate(() =>
    (window as unknown as { __board: { getViewport(): { x: number; y: number; zoom: number } } }).__board.getViewport(),
  );
const shoot = (name: string) => page.screenshot({ path: join(SHOTS, name) });

async function drag(from: [number, number], to: [number, number], button: "left" | "middle" = "left"): Promise<void> {
  await page.mouse.move(...from);
  await page.mouse.down({ button });
  for (let step = 1; step <= 8; step++) {
    await page.mouse.move(from[0] + ((to[0] - from[0]) * step) / 8, from[1] + ((to[1] - from[1]) * step) / 8);
  }
  await page.mouse.up({ button });
}

describe("board canvas", () => {
  it("shows a tool's tooltip while the pointer is on it, and not after a click once the pointer has left", async () => {
    await open();
    const button = page.getByRole("button", { name: "Retângulo (R)" });
    const tip = page.locator(".vb-tip-anchor", { has: button }).locator(".vb-tip");
    await button.hover();
    await expect.poll(() => tip.isVisible()).toBe(true);
    await button.click();
    await page.mouse.move(900, 500);
    await expect.poll(() => tip.isVisible()).toBe(false);
    await page.keyboard.press("Escape");
  });

  it("draws a rectangle with R and a drag, then undoes and redoes it", async () => {
    await open();
    await page.keyboard.press("r");
    await expect.poll(() => page.locator("[data-drawing-layer=rectangle]").count()).toBe(1);
    await drag([300, 200], [500, 320]);
    const [rectangle] = (await scene()).elements;
    expect(rectangle).toMatchObject({ type: "rectangle", x: 300, y: 200, width: 200, height: 120 });
    expect(await page.locator(".vb-board.vb-tool-select").count()).toBe(1);
    await shoot("rectangle.png");
    await page.keyboard.press("Control+z");
    expect((await scene()).elements).toHaveLength(0);
    await page.keyboard.press("Control+Shift+z");
    expect((await scene()).elements).toHaveLength(1);
  });

  it("connects two shapes by dragging from one's handle to the other", async () => {
    await open("scene=pair");
    await page.mouse.move(190, 175);
    await drag([280, 175], [522, 175]);
    await expect
      .poll(async () => (await scene()).edges)
      .toEqual([expect.objectContaining({ source: "shape-a", target: "shape-b", sourceHandle: "right", targetHandle: "left" })]);
    await expect.poll(() => page.locator(".vb-edge").count()).toBe(1);
    await shoot("connector.png");
  });

  it("with the connector tool, connects from inside one shape to inside another without moving either", async () => {
    await open("scene=pair");
    await page.keyboard.press("a");
    await drag([190, 175], [610, 190]);
    await expect
      .poll(async () => (await scene()).edges)
      .toEqual([expect.objectContaining({ source: "shape-a", target: "shape-b", sourceHandle: "right", targetHandle: "left" })]);
    expect((await scene()).elements.map((e) => [e.id, e.x, e.y])).toEqual([
      ["shape-a", 100, 120],
      ["shape-b", 520, 120],
    ]);
    await shoot("connector-tool.png");
  });

  it("a connection dropped on empty canvas asks for the connection menu; a right click on the pane for the pane menu", async () => {
    await open("scene=pair");
    await page.mouse.move(190, 175);
    await drag([280, 175], [400, 500]);
    await expect.poll(() => page.locator(".vb-board").getAttribute("data-menu")).toBe("connection");
    expect((await scene()).edges).toEqual([]);
    await page.mouse.click(900, 600, { button: "right" });
    await expect.poll(() => page.locator(".vb-board").getAttribute("data-menu")).toBe("pane");
    await page.mouse.click(190, 175, { button: "right" });
    await expect.poll(() => page.locator(".vb-board").getAttribute("data-menu")).toBe("element");
    expect(await page.locator(".react-flow__node.selected").getAttribute("data-id")).toBe("shape-a");
  });

  it("a section carries the unlocked elements inside it; a group member brings the other member", async () => {
    await open("scene=sections");
    const positions = async () => Object.fromEntries((await scene()).elements.map((e) => [e.id, [e.x, e.y] as const]));
    const shift = (now: Record<string, readonly [number, number]>, id: string, from: readonly [number, number]) => [
      (now[id]?.[0] ?? 0) - from[0],
      (now[id]?.[1] ?? 0) - from[1],
    ];
    const undo = page.locator(".vb-top-bar").getByRole("button", { name: "Desfazer", exact: true });
    expect(await undo.isDisabled()).toBe(true);
    await drag([130, 470], [230, 520]);
    // The bars keep the board as the drag found it, and catch up on the drop.
    await expect.poll(() => undo.isDisabled()).toBe(false);
    const moved = await positions();
    const sectionShift = shift(moved, "section", [100, 100]);
    expect(sectionShift[0]).toBeGreaterThan(50);
    expect(shift(moved, "inside", [150, 150])).toEqual(sectionShift);
    expect(moved.locked).toEqual([380, 300]);
    await drag([790, 205], [840, 185]);
    const grouped = await positions();
    const groupShift = shift(grouped, "first", [700, 150]);
    expect(groupShift[0]).toBeGreaterThan(20);
    expect(shift(grouped, "second", [700, 350])).toEqual(groupShift);
    await shoot("section.png");
    await page.keyboard.press("Control+z");
    expect(await positions()).toMatchObject({ first: [700, 150], second: [700, 350] });
  });

  it("types in a new note; Escape drops a later edit without an undo step", async () => {
    await open();
    await page.keyboard.press("n");
    await page.mouse.click(300, 300);
    // Typed at once: the keys that come before the note's field are its text too.
    await page.keyboard.type("Olá, quadro");
    const field = page.getByLabel("Texto da nota");
    await page.keyboard.press("Control+Enter");
    await expect.poll(async () => (await scene()).elements[0]?.text).toBe("Olá, quadro");
    await shoot("note.png");
    await page.mouse.dblclick(360, 360);
    await field.waitFor();
    await page.keyboard.type(" e mais");
    await page.keyboard.press("Escape");
    await expect.poll(() => field.count()).toBe(0);
    expect((await scene()).elements[0]?.text).toBe("Olá, quadro");
    expect(await page.locator(".react-flow__node.selected").count()).toBe(1);
    await page.keyboard.press("Control+z");
    expect((await scene()).elements[0]?.text).toBe("");
    await page.keyboard.press("Control+y");
    expect((await scene()).elements[0]?.text).toBe("Olá, quadro");
  });

  it("pans with Space and a drag, and zooms with the wheel around the pointer", async () => {
    await open("scene=pair");
    await page.keyboard.down("Space");
    await drag([700, 500], [800, 560]);
    await page.keyboard.up("Space");
    expect(await viewport()).toEqual({ x: 100, y: 60, zoom: 1 });
    expect((await scene()).elements.map((e) => [e.x, e.y])).toEqual([
      [100, 120],
      [520, 120],
    ]);
    await shoot("panned.png");
    await page.mouse.move(640, 400);
    await page.mouse.wheel(0, 400);
    await expect.poll(async () => (await viewport()).zoom).toBeLessThan(0.9);
    await shoot("zoomed-out.png");
    await page.keyboard.press("Shift+Digit1");
    await expect.poll(async () => (await viewport()).zoom).toBe(1);
  });
});
