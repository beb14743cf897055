import { describe, expect, it } from "vitest";
import {
  BoardParseError,
  createElementTypeRegistry,
  DEFAULT_BACKGROUND,
  DEFAULT_EDGE_STYLE,
  DEFAULT_ELEMENT_STYLE,
  parseScene,
  parseSceneJson,
  serializeScene,
  type BoardElement,
  type CustomElement,
  type ElementTypeDefinition,
} from "../src/index.ts";

const rect = (over: Record<string, unknown> = {}) => ({ id: "a", type: "rectangle", x: 0, y: 0, width: 10, height: 10, ...over });
const scene = (over: Record<string, unknown> = {}) => ({ version: 1, elements: [rect()], edges: [], ...over });
const edge = (over: Record<string, unknown> = {}) => ({ id: "e", source: "a", target: "a", ...over });

function parseError(run: () => unknown): BoardParseError {
  try {
    run();
  } catch (error) {
    if (error instanceof BoardParseError) return error;
    throw error;
  }
  throw new Error("expected a BoardParseError");
}

function only(value: unknown): BoardElement {
  const [element] = parseScene(scene({ elements: [value] })).elements;
  if (!element) throw new Error("no element");
  return element;
}

describe("parseScene refusals, first failing check wins", () => {
  const cases: [string, unknown, string][] = [
    ["not an object", null, "O quadro salvo não é um objeto válido."],
    ["an array", [], "O quadro salvo não é um objeto válido."],
    ["version 2 with empty lists", { version: 2, elements: [], edges: [] }, "A versão do quadro salvo não é reconhecida."],
    ["wrong version before missing lists", { version: "1" }, "A versão do quadro salvo não é reconhecida."],
    ["no elements list", { version: 1, edges: [] }, "O quadro salvo não contém uma lista de elementos."],
    ["elements but no edges list", { version: 1, elements: [rect()] }, "O quadro salvo não contém uma lista de conexões."],
    ["element not an object", scene({ elements: [5] }), "A cena contém um elemento inválido."],
    ["element without type", scene({ elements: [{ id: "a" }] }), "A cena contém um tipo de elemento desconhecido."],
    ["type too long", scene({ elements: [rect({ type: "t".repeat(201) })] }), "A cena contém um tipo de elemento desconhecido."],
    ["empty id", scene({ elements: [rect({ id: "" })] }), "O campo id do elemento precisa ser um identificador válido."],
    ["x as text", scene({ elements: [rect({ x: "10" })] }), "O campo x precisa ser um número finito."],
    [
      "width checked before x",
      scene({ elements: [rect({ x: "1", width: null })] }),
      "O campo width precisa ser um número finito.",
    ],
    ["height NaN", scene({ elements: [rect({ height: Number.NaN })] }), "O campo height precisa ser um número finito."],
    ["y infinite", scene({ elements: [rect({ y: Infinity })] }), "O campo y precisa ser um número finito."],
    ["pen without points", scene({ elements: [rect({ type: "pen", points: [] })] }), "Um traço livre precisa de pontos."],
    [
      "pen point of one item",
      scene({ elements: [rect({ type: "pen", points: [[1]] })] }),
      "Um traço livre contém pontos inválidos.",
    ],
    [
      "pen point y text",
      scene({ elements: [rect({ type: "pen", points: [[1, "2"]] })] }),
      "O campo y do ponto precisa ser um número finito.",
    ],
    [
      "image from mailto",
      scene({ elements: [rect({ type: "image", src: "mailto:a@b.c" })] }),
      "Uma imagem do quadro usa uma origem não permitida.",
    ],
    [
      "image with no source",
      scene({ elements: [rect({ type: "image", src: "" })] }),
      "Uma imagem do quadro usa uma origem não permitida.",
    ],
    [
      "image javascript source",
      scene({ elements: [rect({ type: "image", src: "javascript:alert(1)", assetId: "x" })] }),
      "Uma imagem do quadro usa uma origem não permitida.",
    ],
    [
      "outside version 0",
      scene({ elements: [rect({ type: "vendor.thing", schemaVersion: 0 })] }),
      "A versão do payload de um elemento externo precisa ser um inteiro positivo.",
    ],
    ["repeated element ids", scene({ elements: [rect(), rect()] }), "O quadro salvo contém elementos com IDs duplicados."],
    ["element fault before edge fault", scene({ elements: [5], edges: [5] }), "A cena contém um elemento inválido."],
    ["edge not an object", scene({ edges: [null] }), "A cena contém uma conexão inválida."],
    ["edge without id", scene({ edges: [edge({ id: 3 })] }), "O campo id da conexão precisa ser um identificador válido."],
    [
      "edge without source",
      scene({ edges: [edge({ source: "" })] }),
      "O campo origem da conexão precisa ser um identificador válido.",
    ],
    [
      "edge without target",
      scene({ edges: [edge({ target: undefined })] }),
      "O campo destino da conexão precisa ser um identificador válido.",
    ],
    ["repeated edge ids", scene({ edges: [edge(), edge()] }), "O quadro salvo contém conexões com IDs duplicados."],
    ["groups not a list", scene({ groups: {} }), "O quadro salvo contém grupos inválidos."],
    ["groups null", scene({ groups: null }), "O quadro salvo contém grupos inválidos."],
    ["group not an object", scene({ groups: [1] }), "O quadro salvo contém um grupo inválido."],
    ["group without id", scene({ groups: [{ memberIds: [] }] }), "O quadro salvo contém um grupo sem identificador válido."],
    [
      "repeated group ids",
      scene({
        groups: [
          { id: "g", memberIds: [] },
          { id: "g", memberIds: [] },
        ],
      }),
      "O quadro salvo contém grupos com IDs duplicados.",
    ],
    ["group without members", scene({ groups: [{ id: "g" }] }), "O quadro salvo contém um grupo sem membros."],
    [
      "group with a bad member",
      scene({ groups: [{ id: "g", memberIds: ["a", ""] }] }),
      "O quadro salvo contém um grupo com membro inválido.",
    ],
  ];
  it.each(cases)("%s", (_name, value, message) => {
    const error = parseError(() => parseScene(value));
    expect(error.message).toBe(message);
    expect(error.code).toBe("BOARD_INVALID_SCENE");
    expect(error.name).toBe("BoardParseError");
  });

  it("refuses text that is not JSON", () => {
    expect(parseError(() => parseSceneJson("{version")).message).toBe("O quadro salvo não está em JSON válido.");
  });
});

describe("parseScene cuts and fallbacks", () => {
  it("defaults the common fields and holds sizes at 1", () => {
    const element = only(rect({ width: 0, height: -5, rotation: "9", locked: "true", zIndex: null }));
    expect(element).toMatchObject({ width: 1, height: 1, rotation: 0, locked: false, zIndex: 1 });
    expect(element.style).toEqual(DEFAULT_ELEMENT_STYLE);
  });

  it("takes valid style fields, clamps numbers and defaults the rest", () => {
    const style = {
      stroke: "not a colour!",
      fill: " rgb(1, 2, 3) ",
      strokeWidth: 100,
      strokeStyle: "wavy",
      opacity: 0,
      fontSize: 4,
      fontFamily: "x".repeat(161),
      textAlign: "center",
      borderRadius: -3,
    };
    expect(only(rect({ style })).style).toEqual({
      ...DEFAULT_ELEMENT_STYLE,
      fill: " rgb(1, 2, 3) ",
      strokeWidth: 24,
      opacity: 0.05,
      fontSize: 8,
      textAlign: "center",
      borderRadius: 0,
    });
  });

  it.each([
    ["transparent", true],
    ["#abc", true],
    ["#12", false],
    ["#123456789", false],
    ["RebeccaPurple", true],
    ["hsla(10deg, 20%, 30%, 0.5)", true],
    ["rgb(1 2 3 / 50%)", false],
    ["url(x)", false],
  ])("colour %s valid: %s", (colour, valid) => {
    expect(only(rect({ style: { stroke: colour } })).style.stroke).toBe(valid ? colour : DEFAULT_ELEMENT_STYLE.stroke);
  });

  it("cuts texts to their limits without splitting a character", () => {
    expect((only(rect({ label: "x".repeat(301) })) as { label: string }).label).toHaveLength(300);
    expect((only(rect({ label: `${"x".repeat(299)}😀` })) as { label: string }).label).toBe("x".repeat(299));
    expect(only(rect({ type: "text", text: "t".repeat(10_001) }))).toMatchObject({ text: "t".repeat(10_000) });
    expect(only(rect({ type: "note", text: 4 }))).toMatchObject({ text: "" });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>, string[]]>([
    ["card title not a text", { type: "card", title: 5, body: "b", data: [] }, { title: "Cartão", body: "b", data: {} }, []],
    ["frame order 2.7", { type: "frame", label: "S", presentationOrder: 2.7 }, { label: "S", presentationOrder: 2 }, []],
    ["frame order 0", { type: "frame", presentationOrder: 0 }, { label: "" }, ["presentationOrder"]],
    ["unknown shape", { shape: "blob", label: "L" }, { label: "L" }, ["shape"]],
    ["catalogue shape kept", { type: "diamond", shape: "decision" }, { shape: "decision" }, []],
    [
      "image with only an asset",
      { type: "image", assetId: "asset-1", caption: "" },
      { src: "", assetId: "asset-1", alt: "" },
      ["caption"],
    ],
    ["image relative path", { type: "image", src: "../pic.png", assetId: "" }, { src: "../pic.png" }, ["assetId"]],
    ["image data URL any case", { type: "image", src: "DATA:image/png;base64,AA" }, { src: "DATA:image/png;base64,AA" }, []],
    [
      "pen pressure",
      {
        type: "pen",
        points: [
          [1, 2],
          [3, 4, 7],
        ],
      },
      {
        points: [
          [1, 2, 0.5],
          [3, 4, 1],
        ],
      },
      [],
    ],
  ])("%s", (_name, fields, expected, absent) => {
    const element = only(rect(fields));
    expect(element).toMatchObject(expected);
    for (const key of absent) expect(element).not.toHaveProperty(key);
  });

  it("reads mind-map data of any shape", () => {
    const element = only(rect({ type: "mindmap", data: "junk" }));
    expect(element.type === "mindmap" && element.data.root.text).toBe("Ideia central");
  });

  it("reads edges leniently and drops those with a missing end", () => {
    const thirty = Array.from({ length: 30 }, (_, i) => ({ x: i, y: i }));
    const parsed = parseScene(
      scene({
        elements: [rect(), rect({ id: "b" })],
        edges: [
          edge({ id: "e1", target: "b", bendPoints: thirty, sourceHandle: 4, targetHandle: "left" }),
          edge({ id: "e2", target: "b", bendPoints: [null, { x: 1 }, { x: 1, y: 2 }], label: 7 }),
          edge({
            id: "e3",
            target: "b",
            bendPoints: [],
            style: {
              strokeWidth: 0,
              startMarker: "true",
              endMarker: null,
              startMarkerType: "zigzag",
              endMarkerType: "dot",
              curve: "wavy",
            },
          }),
          edge({ id: "gone", target: "nowhere" }),
        ],
      }),
    );
    const [e1, e2, e3] = parsed.edges;
    expect(parsed.edges).toHaveLength(3);
    expect(e1?.bendPoints).toEqual(thirty.slice(0, 24));
    expect(e1).toMatchObject({ sourceHandle: null, targetHandle: "left", zIndex: 0, label: "" });
    expect(e2?.bendPoints).toEqual([{ x: 1, y: 2 }]);
    expect(e2?.zIndex).toBe(1);
    expect(e3).not.toHaveProperty("bendPoints");
    expect(e3?.style).toEqual({ ...DEFAULT_EDGE_STYLE, strokeWidth: 0.5, endMarkerType: "dot" });
  });

  it("reads the background and the edge style only when present", () => {
    expect(parseScene(scene({ background: "bad colour!" })).background).toBe(DEFAULT_BACKGROUND);
    expect(parseScene(scene())).not.toHaveProperty("edgeStyle");
    expect(parseScene(scene({ edgeStyle: null })).edgeStyle).toEqual(DEFAULT_EDGE_STYLE);
  });

  it("keeps an element in one group, the earlier group winning", () => {
    const parsed = parseScene(
      scene({
        elements: ["a", "b", "c"].map((id) => rect({ id })),
        groups: [
          { id: "g1", memberIds: ["a", "b", "a"] },
          { id: "g2", memberIds: ["b", "c"] },
          { id: "g3", memberIds: ["c", "c"] },
          { id: "g4", memberIds: ["c", "missing"] },
        ],
      }),
    );
    expect(parsed.groups).toEqual([{ id: "g1", memberIds: ["a", "b"] }]);
  });
});

describe("outside element types", () => {
  const umlRecord = {
    type: "vindra.uml.class",
    id: "u1",
    x: 5,
    y: 6,
    width: 250,
    height: 172,
    name: "Pedido",
    attributes: [{ name: "id" }],
    style: { fill: "#ffffff", shadow: "soft" },
  };

  it("keeps an unregistered type as a custom element and writes it back with the same keys", () => {
    const parsed = parseScene(scene({ elements: [umlRecord] }));
    const element = parsed.elements[0] as CustomElement;
    expect(element).toMatchObject({ type: "custom", customType: "vindra.uml.class", schemaVersion: 1, label: "" });
    expect(element.data).toEqual(umlRecord);
    const stored = JSON.parse(serializeScene(parsed)).elements[0];
    expect(Object.keys(stored).slice(0, Object.keys(umlRecord).length)).toEqual(Object.keys(umlRecord));
    expect(stored).toMatchObject({ name: "Pedido", attributes: [{ name: "id" }], type: "vindra.uml.class" });
    expect(stored).not.toHaveProperty("customType");
    expect(stored.style).toMatchObject({ shadow: "soft", fill: "#ffffff", stroke: DEFAULT_ELEMENT_STYLE.stroke });
    const text = serializeScene(parsed);
    expect(serializeScene(parseSceneJson(text))).toBe(text);
  });

  const definition = (over: Partial<ElementTypeDefinition> = {}): ElementTypeDefinition => ({
    type: "vendor.box",
    name: "Caixa",
    schemaVersion: 3,
    ...over,
  });
  const stored = (version: number, data: Record<string, unknown> = { n: version }) =>
    scene({ elements: [{ ...rect({ id: "x" }), type: "custom", customType: "vendor.box", schemaVersion: version, data }] });

  it("leaves data written by a newer definition alone", () => {
    const registry = createElementTypeRegistry([definition({ schemaVersion: 2 })]);
    const element = parseScene(stored(3, { future: true }), { registry }).elements[0];
    expect(element).toMatchObject({ schemaVersion: 3, data: { future: true } });
  });

  it("migrates step by step and validates the result", () => {
    const registry = createElementTypeRegistry([
      definition({
        migrations: { "1": (d) => ({ ...d, one: true }), "2": (d) => ({ ...d, two: true }) },
        parse: (d) => ({ ...d, parsed: true }),
      }),
    ]);
    const element = parseScene(stored(1), { registry }).elements[0];
    expect(element).toMatchObject({ schemaVersion: 3, data: { n: 1, one: true, two: true, parsed: true } });
  });

  it("runs parse without a migration and keeps the data when it answers nothing", () => {
    const seen: unknown[] = [];
    const registry = createElementTypeRegistry([definition({ parse: (d) => void seen.push(d) })]);
    expect(parseScene(stored(3), { registry }).elements[0]).toMatchObject({ data: { n: 3 } });
    expect(seen).toEqual([{ n: 3 }]);
  });

  it.each<[string, Partial<ElementTypeDefinition>, string, string]>([
    [
      "a missing migration",
      { migrations: { "1": (d) => d } },
      "BOARD_MIGRATION_FAILED",
      'O elemento "vendor.box" está na versão 2, mas a definição atual não declara uma migração para a versão 3.',
    ],
    [
      "a throwing migration",
      {
        migrations: {
          "1": () => {
            throw new Error("x");
          },
          "2": (d) => d,
        },
      },
      "BOARD_MIGRATION_FAILED",
      'A migração do elemento "vendor.box" da versão 1 para 2 falhou.',
    ],
    [
      "a migration answering a list",
      { migrations: { "1": (d) => d, "2": () => [] } },
      "BOARD_MIGRATION_FAILED",
      'A migração do elemento "vendor.box" da versão 2 para 3 falhou.',
    ],
    [
      "a throwing parse",
      {
        migrations: { "1": (d) => d, "2": (d) => d },
        parse: () => {
          throw new Error("x");
        },
      },
      "BOARD_INVALID_PROPS",
      'Não foi possível validar o payload do elemento "vendor.box" na versão 3.',
    ],
  ])("fails on %s", (_name, over, code, message) => {
    const registry = createElementTypeRegistry([definition(over)]);
    const error = parseError(() => parseScene(stored(1), { registry }));
    expect([error.code, error.message]).toEqual([code, message]);
  });
});
