// A board's screen as a person uses it, in the program's own WebKitGTK web view and in Chromium, against the
// development service: drawing a rectangle, selecting and dragging a shape (the screen itself not rendered
// again at each pointer move), connecting two shapes and writing in a note, each step painted and kept;
// presenting its sections and exporting it as pictures. Screenshots go to out/webkit-board/<engine>/.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { ANA, ENGINES, startEngineSite, type EngineSite, type EngineView, type Point } from "../src/engines.js";
import { boardElement } from "../src/board-fixture.js";
import { inkColumns, type Region } from "../src/pixels.js";

const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c61";
const BOARD = "0a1b2c3d-0000-4000-8000-0000000000c1";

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
          { ...boardElement("shape-a", "rectangle", 0, 0), label: "Ideia" },
          { ...boardElement("shape-b", "rectangle", 420, 0), label: "Entrega" },
          { ...boardElement("note-1", "note", 0, 260), width: 200, height: 180, text: "pauta" },
        ],
        edges: [],
        groups: [],
      },
      by: ANA.sub,
      daysAgo: 1,
    },
  ],
};

/** The same board with two sections, the second one first in the presentation. */
const DECK = {
  ...FIXTURE,
  boards: [
    {
      ...FIXTURE.boards[0]!,
      scene: {
        ...FIXTURE.boards[0]!.scene,
        elements: [
          ...FIXTURE.boards[0]!.scene.elements,
          { ...boardElement("part-1", "frame", -40, -60), width: 700, height: 560, zIndex: -1, label: "Começo" },
          {
            ...boardElement("part-2", "frame", 900, -60),
            width: 500,
            height: 400,
            zIndex: -1,
            label: "Fim",
            presentationOrder: 1,
          },
        ],
      },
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

  it("drags a shape without rendering the board screen again at each pointer move", async () => {
    const view = await openBoard();
    const from = centre(await boxOf(view, "shape-b"));
    // React hands the screen's root element a new props object each time the screen renders: at every pointer
    // move the probe notes whether that happened since the move before.
    await view.evaluate(() => {
      const screen = document.querySelector("[data-document-screen=board]") as unknown as Record<string, unknown>;
      const key = Object.keys(screen).find((name) => name.startsWith("__reactProps$"))!;
      const probe = { moves: 0, renders: 0, props: screen[key] };
      window.addEventListener(
        "pointermove",
        () => {
          probe.moves += 1;
          if (screen[key] !== probe.props) probe.renders += 1;
          probe.props = screen[key];
        },
        true,
      );
      (window as unknown as { screenProbe: typeof probe }).screenProbe = probe;
    });
    const probe = () =>
      view.evaluate(() => {
        const { moves, renders } = (window as unknown as { screenProbe: { moves: number; renders: number } }).screenProbe;
        return { moves, renders };
      });
    await view.move(from);
    await view.down();
    // The first steps pick the shape up (its selection is the screen's); the drag proper is counted from there.
    for (let step = 1; step <= 4; step += 1) await view.move({ x: from.x + step * 3, y: from.y + step });
    const picked = await probe();
    for (let step = 1; step <= 30; step += 1) await view.move({ x: from.x + 12 + step * 6, y: from.y + 4 + step * 3 });
    const dragged = await probe();
    await view.up();
    await view.waitFor(
      "shape B moved",
      (x) => document.querySelector('.react-flow__node[data-id="shape-b"]')!.getBoundingClientRect().x > x + 150,
      from.x - 60,
    );
    await view.waitFor("the board saved", () => document.querySelector(".vd-board-state")?.textContent === "Salvo para todos");
    expect(dragged.moves - picked.moves).toBeGreaterThanOrEqual(30);
    expect(dragged.renders - picked.renders).toBe(0);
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
  /** The box of the first element the selector matches whose accessible name or text is the given one. */
  const controlBox = (view: EngineView, selector: string, name: string) =>
    view.waitFor(
      `the control ${name}`,
      ([css, label]) => {
        const found = [...document.querySelectorAll(css)].find(
          (element) => element.getAttribute("aria-label") === label || element.textContent?.trim() === label,
        );
        const box = found?.getBoundingClientRect();
        return box && box.width > 0 ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
      },
      [selector, name] as const,
    );
  const nodeWith = (view: EngineView, text: string) =>
    view.waitFor(
      `an element reading ${text}`,
      (label) => [...document.querySelectorAll(".react-flow__node")].some((node) => node.textContent?.includes(label)),
      text,
    );

  it("finds a library item with an accented search, inserts one with a click and drags another onto the board", async () => {
    const view = await openBoard();
    await view.click(centre(await controlBox(view, "button", "Bibliotecas")));
    await view.waitFor("the panel's search focused", () => document.activeElement?.id === "vd-libraries-search");
    await view.type("decisão");
    await view.click(centre(await controlBox(view, "button", "Inserir Fluxo com decisão da biblioteca Fluxograma")));
    await nodeWith(view, "Aprovar?");
    await site.shoot(view, "library-inserted");

    await view.click(centre(await controlBox(view, "button", "Limpar busca")));
    await view.waitFor("the search emptied and focused", () => {
      const field = document.activeElement as HTMLInputElement | null;
      return field?.id === "vd-libraries-search" && field.value === "";
    });
    await view.type("banco");
    // The results follow the typed query a render later; a tile measured before they caught up may move.
    await view.waitFor("the results of the typed query", () => {
      const field = document.getElementById("vd-libraries-search") as HTMLInputElement | null;
      const results = document.querySelector("[data-testid=library-results]");
      return field?.value === "banco" && results !== null && !results.hasAttribute("aria-busy") ? true : null;
    });
    const tile = await controlBox(view, "button", "Inserir Banco de dados da biblioteca Fluxograma");
    const target = await emptyPoint(view);
    if (engine === "Chromium") {
      await view.drag(centre(tile), target, { steps: 12 });
    } else {
      // WebKitWebDriver's pointer actions never start the toolkit's drag session, so the drag's events are sent
      // in the page: the tile fills the data, the board takes the drop, as a person's drag would have them do.
      await view.evaluate(
        ({ from, to }) => {
          const data = new DataTransfer();
          const at = (point: { x: number; y: number }) => ({
            clientX: point.x,
            clientY: point.y,
            bubbles: true,
            cancelable: true,
            dataTransfer: data,
          });
          const source = document.elementFromPoint(from.x, from.y)!;
          const drop = document.elementFromPoint(to.x, to.y)!;
          source.dispatchEvent(new DragEvent("dragstart", at(from)));
          drop.dispatchEvent(new DragEvent("dragover", at(to)));
          drop.dispatchEvent(new DragEvent("drop", at(to)));
          source.dispatchEvent(new DragEvent("dragend", at(to)));
        },
        { from: centre(tile), to: target },
      );
    }
    await nodeWith(view, "Banco de dados");
    await site.shoot(view, "library-dropped");
    await view.waitFor("the board saved", () => document.querySelector(".vd-board-state")?.textContent === "Salvo para todos");
  });

  it("places a template from the add menu, selected", async () => {
    const view = await openBoard();
    await view.click(centre(await controlBox(view, "button", "Adicionar um modelo ao quadro")));
    const option = "Mapa mentalUma ideia central e cinco ramos para problema, pessoas, solução, riscos e métricas.";
    await view.click(centre(await controlBox(view, "button", option)));
    await view.click(await emptyPoint(view));
    await view.waitFor("the mind map placed and selected", () =>
      [...document.querySelectorAll(".react-flow__node.selected")].some((node) => node.textContent?.includes("Métricas")),
    );
    await site.shoot(view, "template");
  });

  it("presents the sections in their order with the keys, gives the view back, and exports the board as pictures", async () => {
    await site.load(DECK);
    const view = await openBoard();
    const viewport = () =>
      view.evaluate(() => document.querySelector<HTMLElement>(".react-flow__viewport")?.style.transform ?? "");
    const before = await viewport();
    const title = () => view.evaluate(() => document.querySelector(".vb-presentation-title")?.getAttribute("aria-label") ?? null);
    const present = await view.waitFor("the present button", () => {
      const box = document.querySelector("[aria-label='Apresentar']")?.getBoundingClientRect();
      return box ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
    });
    await view.click(present);
    await view.waitFor(
      "the first slide",
      () => document.querySelector(".vb-presentation-title")?.getAttribute("aria-label") === "Escolher seção: Fim (1 de 2)",
    );
    expect(await view.evaluate(() => document.querySelector("[aria-label='Ferramentas do quadro']") === null)).toBe(true);
    await view.press("ArrowRight");
    await view.waitFor(
      "the second slide",
      () => document.querySelector(".vb-presentation-title")?.getAttribute("aria-label") === "Escolher seção: Começo (2 de 2)",
    );
    // The slide is fitted (animated): the section fills the board's width or height.
    await view.waitFor("the section fitted", () => {
      const area = document.querySelector(".react-flow")!.getBoundingClientRect();
      const part = document.querySelector('.react-flow__node[data-id="part-1"]')?.getBoundingClientRect();
      return part !== undefined && (part.width >= 0.85 * area.width || part.height >= 0.75 * area.height);
    });
    const section = await boxOf(view, "part-1");
    const shot = await site.shoot(view, "presenting");
    // Its border, its three elements and their texts are painted.
    expect(inkColumns(shot, section, await view.evaluate(() => devicePixelRatio))).toBeGreaterThan(60);
    expect(await title()).toBe("Escolher seção: Começo (2 de 2)");
    await view.press("Escape");
    await view.waitFor("the presentation left", () => document.querySelector(".vb-presentation") === null);
    await view.waitFor(
      "the view given back",
      (was) => document.querySelector<HTMLElement>(".react-flow__viewport")?.style.transform === was,
      before,
    );
    expect(await viewport()).toBe(before);

    for (const [entry, notice] of [
      ["Imagem PNG", "Imagem PNG exportada."],
      ["Imagem SVG", "Imagem SVG exportada."],
    ] as const) {
      await view.click(
        await view.waitFor("the export menu", () => {
          const button = [...document.querySelectorAll("button")].find((b) => b.textContent === "Exportar");
          const box = button?.getBoundingClientRect();
          return box ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
        }),
      );
      await view.click(
        await view.waitFor(
          `the entry ${entry}`,
          (name) => {
            const item = [...document.querySelectorAll("[role=menuitem]")].find((b) => b.textContent === name);
            const box = item?.getBoundingClientRect();
            return box ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
          },
          entry,
        ),
      );
      await view.waitFor(
        `the notice ${notice}`,
        (text) => [...document.querySelectorAll(".vb-notice")].some((n) => n.textContent === text),
        notice,
      );
    }
  });
});
