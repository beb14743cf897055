import { describe, expect, it } from "vitest";
import {
  commonFrames,
  createElementTypeRegistry,
  describeElement,
  elementsInFrame,
  frameDropTarget,
  framesAt,
  framesInPresentationOrder,
  hitTest,
  initialFrame,
  moveFrameInPresentation,
  parseScene,
  resetPresentationOrder,
  snapToGrid,
  stepFrame,
  topMostHit,
  type BoardElement,
  type FrameElement,
} from "../src/index.ts";

function elements(raw: Record<string, unknown>[]): BoardElement[] {
  return parseScene({ version: 1, elements: raw, edges: [] }).elements;
}

const at = (
  id: string,
  type: string,
  x: number,
  y: number,
  width: number,
  height: number,
  more: Record<string, unknown> = {},
) => ({
  id,
  type,
  x,
  y,
  width,
  height,
  ...more,
});

describe("sections", () => {
  const scene = elements([
    at("big", "frame", 0, 0, 400, 400, { zIndex: 1 }),
    at("small", "frame", 50, 50, 100, 100, { zIndex: 2 }),
    at("locked", "frame", 0, 0, 400, 400, { zIndex: 3, locked: true }),
    at("n1", "note", 60, 60, 20, 20),
    at("n2", "note", 300, 300, 20, 20),
    at("pinned", "note", 70, 70, 10, 10, { locked: true }),
  ]);
  const get = (id: string) => scene.find((e) => e.id === id)!;

  it("finds the sections around an element, topmost first", () => {
    expect(framesAt(get("n1"), scene).map((f) => f.id)).toEqual(["locked", "small", "big"]);
    expect(framesAt(get("small"), scene).map((f) => f.id)).toEqual(["locked", "big"]);
    expect(commonFrames([get("n1"), get("n2")], scene).map((f) => f.id)).toEqual(["locked", "big"]);
    expect(commonFrames([get("n1"), get("small")], scene).map((f) => f.id)).toEqual(["locked", "big"]);
    expect(commonFrames([], scene)).toEqual([]);
  });

  it("lists the unlocked elements that move with a section", () => {
    expect(elementsInFrame(get("big"), scene)).toEqual(["small", "n1", "n2"]);
    expect(elementsInFrame(get("big"), scene, ["n2"])).toEqual(["small", "n1"]);
  });

  it("picks the drop target, skipping locked, moving and starting sections", () => {
    expect(frameDropTarget([get("n1")], scene)?.id).toBe("small");
    expect(frameDropTarget([get("n1")], scene, { startedInside: ["small"] })?.id).toBe("big");
    expect(frameDropTarget([get("n1"), get("n2")], scene)?.id).toBe("big");
    expect(frameDropTarget([get("n1"), get("small")], scene)?.id).toBe("big");
    expect(frameDropTarget([get("n1")], scene, { exclude: ["small", "big"] })).toBeUndefined();
    expect(frameDropTarget([], scene)).toBeUndefined();
  });
});

describe("presentation order", () => {
  const frames = elements([
    at("f1", "frame", 0, 100, 10, 10),
    at("f2", "frame", 50, 0, 10, 10, { presentationOrder: 2 }),
    at("f3", "frame", 0, 0, 10, 10),
    at("f4", "frame", 0, 0, 10, 10, { presentationOrder: 1 }),
    at("n", "note", 0, 0, 10, 10),
  ]);
  const ordered = framesInPresentationOrder(frames);
  const ids = (list: readonly FrameElement[]) => list.map((f) => f.id);

  it("orders explicit positions first, then by place", () => {
    expect(ids(ordered)).toEqual(["f4", "f2", "f3", "f1"]);
  });

  // Sections without an order: top to bottom, then left to right, then the lower zIndex first.
  it.each([
    [
      "lower before higher, whatever the x",
      [
        ["s", 0, 300],
        ["t", 500, 0],
        ["u", 0, 0],
      ],
      ["u", "t", "s"],
    ],
    [
      "left before right on one row",
      [
        ["r", 500, 0],
        ["l", 0, 0],
      ],
      ["l", "r"],
    ],
    [
      "the lower zIndex first at one place",
      [
        ["top", 0, 0, 7],
        ["bottom", 0, 0, 2],
      ],
      ["bottom", "top"],
    ],
  ] as const)("places %s", (_, places, expected) => {
    const sections = elements(places.map(([id, x, y, zIndex]) => at(id, "frame", x, y, 100, 80, { zIndex: zIndex ?? 0 })));
    expect(ids(framesInPresentationOrder(sections))).toEqual(expected);
  });

  it("chooses and steps through slides", () => {
    expect(initialFrame(ordered, [], undefined)?.id).toBe("f4");
    expect(initialFrame(ordered, ["f1", "f3"], undefined)?.id).toBe("f3");
    expect(initialFrame(ordered, ["f3"], "f1")?.id).toBe("f1");
    expect(initialFrame(ordered, [], "gone")).toBeUndefined();
    expect(initialFrame([], ["f1"])).toBeUndefined();
    expect(stepFrame(ordered, "f2", 1)?.id).toBe("f3");
    expect(stepFrame(ordered, "f2", 10)?.id).toBe("f1");
    expect(stepFrame(ordered, "f2", -10)?.id).toBe("f4");
    expect(stepFrame(ordered, "gone", 1)).toBeUndefined();
  });

  it("answers patches that renumber after a move and clear on reset", () => {
    expect(moveFrameInPresentation(frames, "f1", 0.9)).toEqual([
      { id: "f1", patch: { presentationOrder: 1 } },
      { id: "f4", patch: { presentationOrder: 2 } },
      { id: "f2", patch: { presentationOrder: 3 } },
      { id: "f3", patch: { presentationOrder: 4 } },
    ]);
    expect(moveFrameInPresentation(frames, "f4", 99).map((p) => p.id)).toEqual(["f2", "f3", "f1", "f4"]);
    expect(moveFrameInPresentation(frames, "n", 0)).toEqual([]);
    expect(resetPresentationOrder(frames)).toEqual([
      { id: "f2", patch: { presentationOrder: null } },
      { id: "f4", patch: { presentationOrder: null } },
    ]);
  });
});

describe("hit tests", () => {
  const [box, ellipse, diamond, locked, asCircle] = elements([
    at("box", "rectangle", 0, 0, 100, 50),
    at("ellipse", "ellipse", 0, 0, 100, 50),
    at("diamond", "diamond", 0, 0, 100, 50),
    at("locked", "note", 0, 0, 100, 50, { locked: true }),
    at("asCircle", "rectangle", 0, 0, 100, 50, { shape: "connector" }),
  ]);
  it.each([
    ["corner", { x: 2, y: 2 }, [true, false, false, false, false]],
    ["centre", { x: 50, y: 25 }, [true, true, true, false, true]],
    ["edge midpoint", { x: 100, y: 25 }, [true, true, true, false, true]],
    ["inside ellipse, outside diamond", { x: 80, y: 40 }, [true, true, false, false, true]],
    ["outside the box", { x: 101, y: 25 }, [false, false, false, false, false]],
  ])("%s", (_name, point, expected) => {
    expect([box, ellipse, diamond, locked, asCircle].map((e) => hitTest(e!, point))).toEqual(expected);
  });

  it("answers the topmost hit", () => {
    const stack = elements([
      at("low", "note", 0, 0, 10, 10, { zIndex: 3 }),
      at("high", "note", 0, 0, 10, 10, { zIndex: 3 }),
      at("under", "note", 0, 0, 10, 10, { zIndex: 1 }),
    ]);
    expect(topMostHit(stack, { x: 5, y: 5 })?.id).toBe("high");
    expect(topMostHit(stack, { x: 50, y: 5 })).toBeUndefined();
  });
});

describe("describeElement", () => {
  const registry = createElementTypeRegistry([{ type: "vendor.box", name: "Caixa", schemaVersion: 1 }]);
  it.each<[Record<string, unknown>, string]>([
    [{ type: "text", text: `  ${"a".repeat(100)}` }, `Texto: ${"a".repeat(80)}`],
    [{ type: "text", text: "" }, "Texto vazio"],
    [{ type: "note", text: "Comprar pão" }, "Nota: Comprar pão"],
    [{ type: "note" }, "Nota vazia"],
    [{ type: "card", title: "" }, "Cartão: sem título"],
    [{ type: "card", title: "Plano" }, "Cartão: Plano"],
    [{ type: "image", src: "/a.png", alt: "Logo" }, "Imagem: Logo"],
    [{ type: "image", src: "/a.png" }, "Imagem"],
    [{ type: "pen", points: [[0, 0]] }, "Desenho livre"],
    [{ type: "frame", label: "Fase 1" }, "Seção: Fase 1"],
    [{ type: "frame" }, "Seção"],
    [{ type: "mindmap", data: { root: { text: "Metas" } } }, "Mapa mental: Metas"],
    [{ type: "mindmap", data: { root: { text: " " } } }, "Mapa mental"],
    [{ type: "vendor.box", label: "Pedido" }, "Caixa: Pedido"],
    [{ type: "vendor.other" }, "vendor.other (tipo externo)"],
    [{ type: "rectangle", label: "Início", shape: "terminator" }, "Início, Início ou fim"],
    [{ type: "diamond" }, "Losango"],
    [{ type: "ellipse", label: "Ok" }, "Ok, Elipse"],
  ])("%j", (fields, expected) => {
    const [element] = elements([{ id: "x", x: 0, y: 0, width: 1, height: 1, ...fields }]);
    expect(describeElement(element!, registry)).toBe(expected);
  });
});

describe("snapToGrid", () => {
  it.each([
    [13, 10, 10],
    [15, 10, 20],
    [-4, 10, 0],
    [2.6, 0, 3],
    [2.6, -5, 3],
    [Infinity, 10, Infinity],
  ])("snaps %d on grid %d to %d", (value, grid, expected) => {
    expect(snapToGrid(value, grid)).toBe(expected);
  });

  it("passes NaN through", () => {
    expect(snapToGrid(Number.NaN, 10)).toBeNaN();
  });
});
