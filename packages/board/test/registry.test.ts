import { describe, expect, it } from "vitest";
import {
  BoardElementRegistryError,
  createCardElement,
  createCustomElement,
  createEdge,
  createElementTypeRegistry,
  createFrameElement,
  createMindMapElement,
  createRegisteredElement,
  createShapeElement,
  defaultElementTypeRegistry,
  layoutMindMap,
  type ElementTypeDefinition,
} from "../src/index.ts";

const valid: ElementTypeDefinition = { type: "vendor.box", name: "Caixa", schemaVersion: 2 };

function registryError(run: () => unknown): string {
  try {
    run();
  } catch (error) {
    expect(error).toBeInstanceOf(BoardElementRegistryError);
    expect((error as BoardElementRegistryError).code).toMatch(/^BOARD_/);
    return (error as Error).message;
  }
  throw new Error("expected a BoardElementRegistryError");
}

describe("element type registry", () => {
  const fn = (d: Record<string, unknown>) => d;
  it.each<[string, Partial<ElementTypeDefinition> & Record<string, unknown>, string]>([
    ["blank type", { type: " vendor.box" }, "O tipo do elemento precisa de um identificador sem espaços nas pontas."],
    ["empty type", { type: "" }, "O tipo do elemento precisa de um identificador sem espaços nas pontas."],
    ["reserved type", { type: "custom" }, 'O tipo "custom" é reservado para elementos externos.'],
    ["built-in type", { type: "note", name: "" }, 'O tipo "note" é embutido e não pode ser substituído pelo registry.'],
    ["blank name", { name: "  ", schemaVersion: 0 }, 'O tipo "vendor.box" precisa de um nome legível.'],
    ["version 1.5", { schemaVersion: 1.5 }, 'O tipo "vendor.box" precisa de uma schemaVersion inteira e positiva.'],
    ["zero default width", { defaultSize: { width: 0, height: 5 } }, 'O tipo "vendor.box" tem dimensões padrão inválidas.'],
    [
      "migration key 01",
      { migrations: { "01": fn } },
      'O tipo "vendor.box" tem uma versão de origem de migração inválida: "01".',
    ],
    [
      "migration key 0",
      { migrations: { "1": 5, "0": fn } as never },
      'O tipo "vendor.box" tem uma versão de origem de migração inválida: "0".',
    ],
    [
      "migration not a function",
      { migrations: { "1": "x" } as never },
      'A migração da versão 1 do tipo "vendor.box" precisa ser uma função.',
    ],
    [
      "migration at the version",
      { migrations: { "2": fn } },
      'A migração da versão 2 do tipo "vendor.box" precisa ser anterior à schemaVersion 2.',
    ],
  ])("refuses a %s", (_name, over, message) => {
    expect(registryError(() => createElementTypeRegistry([{ ...valid, ...over }]))).toBe(message);
  });

  it("registers into a new value and refuses a second registration", () => {
    const registry = defaultElementTypeRegistry.register(valid);
    expect(defaultElementTypeRegistry.has("vendor.box")).toBe(false);
    expect(registry.get("vendor.box")).toBe(valid);
    expect(registry.get("note")?.name).toBe("Nota adesiva");
    expect(registry.list().map((d) => d.type)).toEqual([
      "rectangle",
      "ellipse",
      "diamond",
      "text",
      "note",
      "pen",
      "image",
      "card",
      "frame",
      "mindmap",
      "vendor.box",
    ]);
    expect(registryError(() => registry.register({ ...valid }))).toBe('O tipo "vendor.box" já está registrado.');
    expect(registry.get("card")?.defaultSize).toEqual({ width: 320, height: 190 });
  });
});

describe("element factories", () => {
  it("creates registered elements from their definition", () => {
    const registry = createElementTypeRegistry([
      { ...valid, defaultSize: { width: 250, height: 172 }, createData: () => ({ a: 1, b: 1 }) },
      { type: "vendor.plain", name: "Simples", schemaVersion: 1 },
    ]);
    const element = createRegisteredElement(registry, "vendor.box", { data: { b: 2 }, x: 4 });
    expect(element).toMatchObject({
      type: "custom",
      customType: "vendor.box",
      schemaVersion: 2,
      label: "Caixa",
      width: 250,
      height: 172,
      x: 4,
      data: { a: 1, b: 2 },
    });
    expect(element.id).toMatch(/^b_/);
    expect(createRegisteredElement(registry, "vendor.plain", { label: "L" })).toMatchObject({
      width: 320,
      height: 180,
      label: "L",
    });
    expect(registryError(() => createRegisteredElement(registry, "vendor.none"))).toBe(
      'O tipo "vendor.none" não está registrado.',
    );
    expect(registryError(() => createRegisteredElement(registry, "card"))).toBe(
      'O tipo "card" é embutido; use a fábrica específica.',
    );
  });

  it("refuses a custom element without a type or with a bad version", () => {
    expect(registryError(() => createCustomElement(""))).toBe("O elemento personalizado precisa de um tipo.");
    expect(registryError(() => createCustomElement("t", { schemaVersion: 0 }))).toBe(
      "A versão do payload precisa ser um inteiro positivo.",
    );
  });

  it("uses each kind's own size and style", () => {
    expect(createCardElement()).toMatchObject({ width: 360, height: 210, title: "Novo cartão", zIndex: 1, rotation: 0 });
    expect(createShapeElement("rectangle", { width: 0, height: 0.2 })).toMatchObject({ width: 1, height: 1 });
    expect(createShapeElement("rectangle", { shape: "decision" })).toMatchObject({
      type: "diamond",
      shape: "decision",
      width: 160,
      style: { fill: "#eee9ff", textAlign: "center", borderRadius: 0 },
    });
    expect(createFrameElement({ presentationOrder: 3.9 }).presentationOrder).toBe(3);
    expect(createFrameElement({ presentationOrder: 0.5 })).not.toHaveProperty("presentationOrder");
  });

  it("sizes a mind map to its layout, at least 320 by 160", () => {
    const element = createMindMapElement();
    const layout = layoutMindMap(element.data.root);
    expect(element.width).toBe(Math.max(320, layout.width));
    expect(element.height).toBe(Math.max(160, layout.height));
    expect(element.data.root.children).toHaveLength(3);
  });

  it("creates edges with copies of their bend points", () => {
    const bends = [{ x: 1, y: 2 }];
    const edge = createEdge("a", "b", { bendPoints: bends, style: { endMarkerType: "dot", strokeWidth: 3 } });
    expect(edge).toMatchObject({ source: "a", target: "b", sourceHandle: null, label: "", zIndex: 0 });
    expect(edge.id).toMatch(/^edge_[0-9a-f-]{36}$/);
    expect(edge.bendPoints).toEqual(bends);
    expect(edge.bendPoints).not.toBe(bends);
    expect(Object.keys(edge.style)).toEqual([
      "stroke",
      "strokeWidth",
      "strokeStyle",
      "startMarker",
      "endMarker",
      "endMarkerType",
      "curve",
    ]);
    expect(createEdge("a", "b", { bendPoints: [], id: "e" })).not.toHaveProperty("bendPoints");
  });
});
