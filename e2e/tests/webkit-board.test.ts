// A board's screen as a person uses it, in the program's own WebKitGTK web view and in Chromium, against the
// development service: drawing a rectangle, selecting and dragging a shape, connecting two shapes and writing
// in a note, each step painted and kept. Screenshots go to out/webkit-board/<engine>/.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { ANA, ENGINES, startEngineSite, type EngineSite, type EngineView, type Point } from "../src/engines.js";
import { inkColumns, type Region } from "../src/pixels.js";

const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c61";
const BOARD = "0a1b2c3d-0000-4000-8000-0000000000c1";

const element = (id: string, type: string, x: number, y: number) => ({
  id,
  type,
  x,
  y,
  width: 180,
  height: 110,
  rotation: 0,
  zIndex: 1,
  locked: false,
  style: {},
});

const FIXTURE = {
  workspaces: [{ id: WS, name: "Quadros" }],
  members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
  documents: [{ id: BOARD, workspaceId: WS, kind: "board", title: "Planejamento", createdBy: ANA.sub }],
  boards: [
    {
      documentId: BOARD,
      scene: {
        version: 1,
        elements: [
          { ...element("shape-a", "rectangle", 0, 0), label: "Ideia" },
          { ...element("shape-b", "rectangle", 420, 0), label: "Entrega" },
          { ...element("note-1", "note", 0, 260), width: 200, height: 180, text: "pauta" },
        ],
        edges: [],
        groups: [],
      },
      by: ANA.sub,
      daysAgo: 1,
    },
  ],
};

const boxOf = (view: EngineView, id: string) =>
  view.waitFor(
    `the element ${id}`,
    (nodeId) => {
      const box = document.querySelector(`.react-flow__node[data-id="${nodeId}"]`)?.getBoundingClientRect();
      return box ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
    },
    id,
  );

const centre = (box: Region): Point => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
const nodeIds = (view: EngineView) =>
  view.evaluate(() => [...document.querySelectorAll(".react-flow__node")].map((node) => node.getAttribute("data-id") ?? ""));

describe.each(ENGINES)("a board in %s", (engine) => {
  let site: EngineSite;

  beforeAll(async () => {
    site = await startEngineSite(engine, { shots: "webkit-board" });
  });
  afterAll(async () => {
    await site?.stop();
  });
  beforeEach(async () => {
    await site.load(FIXTURE);
  });

  /** The board open for editing: its elements drawn and its add menu offered (the room is joined). */
  async function openBoard(): Promise<EngineView> {
    const view = await site.open(`/w/${WS}/d/${BOARD}`);
    await view.waitFor(
      "the board open for editing",
      () =>
        document.querySelector("[data-document-screen=board] .react-flow__node[data-id=note-1]") !== null &&
        document.querySelector("[aria-label='Adicionar cartão de texto']") !== null,
    );
    return view;
  }

  /** An empty point of the canvas: under shape B, right of the note. */
  const emptyPoint = (view: EngineView) =>
    view.evaluate(() => {
      const b = document.querySelector('.react-flow__node[data-id="shape-b"]')!.getBoundingClientRect();
      return { x: b.x, y: b.bottom + 60 };
    });

  it("draws a rectangle with R and a drag, selects and drags a shape, and undoes the move", async () => {
    const view = await openBoard();
    const start = await emptyPoint(view);
    // A press on the empty canvas gives the board the keyboard.
    await view.click(start);
    await view.press("r");
    await view.waitFor("the rectangle tool", () => document.querySelector("[data-drawing-layer=rectangle]") !== null);
    const end = { x: start.x + 160, y: start.y + 100 };
    await view.drag(start, end);
    const drawn = await view.waitFor("the drawn rectangle", () => {
      const known = new Set(["shape-a", "shape-b", "note-1"]);
      const node = [...document.querySelectorAll(".react-flow__node")].find((n) => !known.has(n.getAttribute("data-id") ?? ""));
      const box = node?.getBoundingClientRect();
      return box ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
    });
    expect(Math.abs(drawn.x - start.x)).toBeLessThan(6);
    expect(Math.abs(drawn.width - (end.x - start.x))).toBeLessThan(6);
    expect(Math.abs(drawn.height - (end.y - start.y))).toBeLessThan(6);
    await site.shoot(view, "drawn");

    const before = await boxOf(view, "shape-a");
    await view.click(centre(before));
    await view.waitFor(
      "shape A selected",
      () => document.querySelector('.react-flow__node.selected[data-id="shape-a"]') !== null,
    );
    await view.drag(centre(before), { x: centre(before).x + 90, y: centre(before).y + 40 });
    // Moved with the pointer, give or take the snapping to the board's grid.
    await view.waitFor(
      "shape A moved",
      ([x, y]) => {
        const box = document.querySelector('.react-flow__node[data-id="shape-a"]')!.getBoundingClientRect();
        return Math.abs(box.x - x - 90) <= 12 && Math.abs(box.y - y - 40) <= 12;
      },
      [before.x, before.y] as const,
    );
    await site.shoot(view, "dragged");
    await view.press("Control+z");
    await view.waitFor(
      "the move undone",
      ([x, y]) => {
        const box = document.querySelector('.react-flow__node[data-id="shape-a"]')!.getBoundingClientRect();
        return Math.abs(box.x - x) < 3 && Math.abs(box.y - y) < 3;
      },
      [before.x, before.y] as const,
    );
    expect((await nodeIds(view)).length).toBe(4);
    await view.waitFor("the board saved", () => document.querySelector(".vd-board-state")?.textContent === "Salvo para todos");
  });

  it("connects two shapes by dragging from one's side to the other", async () => {
    const view = await openBoard();
    const a = await boxOf(view, "shape-a");
    const b = await boxOf(view, "shape-b");
    // The handles show while the pointer is over the shape.
    await view.move(centre(a));
    await view.drag({ x: a.x + a.width, y: a.y + a.height / 2 }, { x: b.x + 2, y: b.y + b.height / 2 }, { steps: 10 });
    await view.waitFor("the connector drawn", () => document.querySelectorAll(".vb-edge").length === 1);
    await site.shoot(view, "connected");
    await view.waitFor("the board saved", () => document.querySelector(".vd-board-state")?.textContent === "Salvo para todos");
  });

  it("takes what is typed at once into a note just placed, and connects from inside a shape with the connector tool", async () => {
    const view = await openBoard();
    const start = await emptyPoint(view);
    await view.click(start);
    await view.press("n");
    await view.waitFor("the note tool", () => document.querySelector("[data-drawing-layer=note]") !== null);
    await view.click(start);
    // Typed without waiting for the note's field.
    await view.type("logo");
    await view.press("Control+Enter");
    await view.waitFor("the typed text in the new note", () =>
      [...document.querySelectorAll(".react-flow__node")].some(
        (node) => node.getAttribute("data-id") !== "note-1" && node.textContent === "logo",
      ),
    );

    const a = await boxOf(view, "shape-a");
    const b = await boxOf(view, "shape-b");
    await view.press("a");
    await view.waitFor("the connector tool", () => document.querySelector(".vb-board.vb-tool-arrow") !== null);
    await view.drag(centre(a), centre(b), { steps: 10 });
    await view.waitFor("the connector drawn", () => document.querySelectorAll(".vb-edge").length === 1);
    expect(await boxOf(view, "shape-a")).toEqual(a);
    await site.shoot(view, "typed-at-once-and-connected");
    await view.waitFor("the board saved", () => document.querySelector(".vd-board-state")?.textContent === "Salvo para todos");
  });

  it("writes in a note, shows the text painted, and keeps it after a reload", async () => {
    const view = await openBoard();
    const note = await boxOf(view, "note-1");
    await view.click(centre(note), { count: 2 });
    await view.waitFor("the note's text field", () => document.activeElement?.getAttribute("aria-label") === "Texto da nota");
    await view.press("End");
    await view.type(" da semana");
    await view.press("Control+Enter");
    await view.waitFor("the note's new text", () =>
      document.querySelector('.react-flow__node[data-id="note-1"]')?.textContent?.includes("pauta da semana"),
    );
    const shot = await site.shoot(view, "note");
    expect(inkColumns(shot, note, await view.evaluate(() => devicePixelRatio))).toBeGreaterThan(40);
    await view.waitFor("the board saved", () => document.querySelector(".vd-board-state")?.textContent === "Salvo para todos");
    const reopened = await openBoard();
    expect(
      await reopened.evaluate(() => document.querySelector('.react-flow__node[data-id="note-1"]')?.textContent ?? ""),
    ).toContain("pauta da semana");
  });
});
