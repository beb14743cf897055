import { describe, expect, it } from "vitest";
import {
  BoardParseError,
  clipboardFromSelection,
  createCardElement,
  createCustomElement,
  createEdge,
  createEmptyScene,
  createFrameElement,
  createImageElement,
  createMindMapElement,
  createNoteElement,
  createPenElement,
  createShapeElement,
  createTextElement,
  parseClipboard,
  parseClipboardJson,
  parseSceneJson,
  serializeScene,
  toStoredElement,
  type BoardScene,
} from "../src/index.ts";

function fullScene(): BoardScene {
  const elements = [
    createShapeElement("rectangle", { label: "Início", shape: "terminator" }),
    createTextElement({ text: "Olá", zIndex: 4 }),
    createNoteElement({ text: "Nota" }),
    createPenElement({
      points: [
        [0, 0, 0.5],
        [4, 5, 1],
      ],
    }),
    createImageElement({ src: "https://example.test/a.png", caption: "Legenda" }),
    createCardElement({ data: { k: [1, 2] } }),
    createFrameElement({ label: "Seção", presentationOrder: 1 }),
    createMindMapElement(),
    createCustomElement("vendor.box", { data: { name: "X", style: { extra: 1 } }, label: "Rótulo" }),
  ];
  const [a, b, c] = elements;
  return {
    ...createEmptyScene(),
    elements,
    edges: [createEdge(a!.id, b!.id, { bendPoints: [{ x: 1, y: 1 }] }), createEdge(b!.id, c!.id)],
    groups: [{ id: "group_1", memberIds: [a!.id, b!.id] }],
    edgeStyle: createEdge("x", "y").style,
  };
}

describe("board JSON form", () => {
  it("round-trips every element type", () => {
    const scene = fullScene();
    const text = serializeScene(scene);
    const read = parseSceneJson(text);
    expect(read.elements.slice(0, 7)).toEqual(scene.elements.slice(0, 7));
    // The mind-map factory's stroke width of 0 reads back at the style's floor.
    const mindMap = scene.elements[7]!;
    expect(read.elements[7]).toEqual({ ...mindMap, style: { ...mindMap.style, strokeWidth: 0.5 } });
    expect(read.edges).toEqual(scene.edges);
    expect(read.groups).toEqual(scene.groups);
    expect(read.edgeStyle).toEqual(scene.edgeStyle);
    expect(read.elements[8]).toMatchObject({ type: "custom", customType: "vendor.box", label: "Rótulo" });
    const again = serializeScene(read);
    expect(serializeScene(parseSceneJson(again))).toBe(again);
  });

  it("leaves out groups and edge style when there are none", () => {
    const text = serializeScene(createEmptyScene());
    expect(JSON.parse(text)).toEqual({ version: 1, elements: [], edges: [], background: "#fbfaf7" });
  });

  it("flattens a custom element: data keys first, own fields over them, style overlaid", () => {
    const element = createCustomElement("vendor.box", { data: { id: "stale", name: "X", style: { extra: 1, fill: "red" } } });
    const stored = toStoredElement(element);
    expect(Object.keys(stored)).toEqual([
      "id",
      "name",
      "style",
      "type",
      "x",
      "y",
      "width",
      "height",
      "rotation",
      "zIndex",
      "locked",
      "schemaVersion",
      "label",
    ]);
    expect(stored).toMatchObject({ id: element.id, type: "vendor.box", style: { ...element.style, extra: 1 } });
    const plain = createNoteElement();
    expect(toStoredElement(plain)).toBe(plain);
  });
});

describe("clipboard form", () => {
  it("copies the selection by zIndex with its inner edges and whole groups", () => {
    const scene = fullScene();
    const [a, b, c] = scene.elements;
    const clip = clipboardFromSelection(scene, [b!.id, a!.id]);
    expect(clip.elements.map((e) => e.id)).toEqual([a!.id, b!.id]);
    expect(clip.elements[0]?.style).not.toBe(a!.style);
    expect(clip.edges.map((e) => e.source)).toEqual([a!.id]);
    expect(clip.groups).toEqual(scene.groups);
    expect(clipboardFromSelection(scene, [a!.id, c!.id])).not.toHaveProperty("groups");
    const read = parseClipboardJson(
      JSON.stringify(
        clipboardFromSelection(
          scene,
          scene.elements.map((e) => e.id),
        ),
      ),
    );
    expect(read.elements).toHaveLength(9);
    expect(read.elements.find((e) => e.type === "custom")).toMatchObject({ customType: "vendor.box", data: { name: "X" } });
  });

  it.each<[string, unknown, string]>([
    ["not a board", { version: 2, elements: [], edges: [] }, "A área de transferência não contém um quadro compatível."],
    ["no lists", { version: 1, elements: [] }, "A área de transferência não contém elementos e conexões."],
    [
      "a bad element",
      { version: 1, elements: [{ type: "pen", id: "p", x: 0, y: 0, width: 1, height: 1 }], edges: [] },
      "Um traço livre precisa de pontos.",
    ],
  ])("refuses %s", (_name, value, message) => {
    expect(() => parseClipboard(value)).toThrow(new BoardParseError(message));
  });

  it("refuses text that is not JSON", () => {
    expect(() => parseClipboardJson("nope")).toThrow("A área de transferência não contém JSON válido.");
  });

  it("drops edges leaving the fragment and reads groups leniently", () => {
    const el = (id: string) => ({ id, type: "text", x: 0, y: 0, width: 1, height: 1 });
    const clip = parseClipboard({
      version: 1,
      elements: [el("a"), el("b"), el("a")],
      edges: [
        { id: "e1", source: "a", target: "b" },
        { id: "e2", source: "a", target: "outside" },
      ],
      groups: [
        { id: "g1", memberIds: ["a", "b", "b"] },
        { id: "", memberIds: ["a", "b"] },
        { id: "g2", memberIds: ["a", 7] },
        { id: "g3", memberIds: ["a", "outside"] },
        { id: "g4", memberIds: ["a", "a"] },
        "junk",
      ],
    });
    expect(clip.elements).toHaveLength(3);
    expect(clip.edges.map((e) => e.id)).toEqual(["e1"]);
    expect(clip.groups).toEqual([{ id: "g1", memberIds: ["a", "b"] }]);
  });
});
