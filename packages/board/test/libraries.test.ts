import { describe, expect, it } from "vitest";
import {
  boardCustomElementTypes,
  createBoardController,
  createCardElement,
  createElementTypeRegistry,
  createEmptyScene,
  createImageElement,
  createShapeElement,
  createStructuredCardElement,
  createEdge,
  DOCUMENT_REFERENCE_TYPE,
  INFRASTRUCTURE_SERVICE_TYPE,
  insertFragment,
  type BoardFragment,
  type BoardScene,
} from "../src/index.ts";
import {
  BUILT_IN_LIBRARIES,
  BoardLibraryError,
  assertLibraryCompatible,
  buildLibraryManifest,
  createLibraryIndex,
  insertLibraryItem,
  libraryItemContent,
  parseLibraryCatalog,
  parseLibraryFile,
  parseLibraryManifest,
  satisfiesVersionRange,
  selectionToLibraryItem,
  serializeLibraryManifest,
  validateLibraryItem,
  validateLibraryManifest,
  type LibraryItem,
} from "../src/libraries/index.ts";

const shapeItem = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  title: `Item ${id}`,
  entry: {
    kind: "fragment",
    content: { elements: [{ id: "a", type: "rectangle", x: 0, y: 0, width: 100, height: 60, style: {}, label: "A" }] },
  },
  ...extra,
});
const manifest = (extra: Record<string, unknown> = {}) => ({
  formatVersion: 1,
  id: "acme.shapes",
  version: "1.0.0",
  name: "Formas",
  license: "MIT",
  items: [shapeItem("one")],
  ...extra,
});

function refusal(run: () => unknown): { message: string; code: string } {
  try {
    run();
  } catch (error) {
    if (error instanceof BoardLibraryError) return { message: error.message, code: error.code };
    throw error;
  }
  throw new Error("nothing was refused");
}

describe("library manifests", () => {
  it("keep the built-in libraries exactly as validation answers them", () => {
    expect(BUILT_IN_LIBRARIES.map((library) => library.id)).toEqual(["vindra.flow", "vindra.uml", "vindra.infrastructure"]);
    expect(BUILT_IN_LIBRARIES.map((library) => library.items.length)).toEqual([25, 21, 13]);
    for (const library of BUILT_IN_LIBRARIES) expect(validateLibraryManifest(library)).toEqual(library);
  });

  it.each([
    [
      "a nested __proto__",
      { items: [shapeItem("one", { extra: [{ deep: JSON.parse('{"__proto__": 1}') }] })] },
      'A biblioteca não pode usar a chave reservada "__proto__".',
    ],
    [
      "an assetId inside a list",
      { items: [shapeItem("one", { extra: [[{ assetId: "x" }]] })] },
      'A biblioteca não pode referenciar "assetId"; o host resolve esses vínculos.',
    ],
    [
      "a documentId at the top",
      { documentId: "d" },
      'A biblioteca não pode referenciar "documentId"; o host resolve esses vínculos.',
    ],
    ["another format", { formatVersion: 2 }, "A versão do manifesto de biblioteca não é reconhecida."],
    ["an id in capitals", { id: "Acme.Shapes" }, "O identificador da biblioteca precisa estar em reverse-DNS minúsculo."],
    ["one word", { id: "acme" }, "O identificador da biblioteca precisa estar em reverse-DNS minúsculo."],
    ["a version with a leading zero", { version: "1.02.0" }, "A versão da biblioteca precisa usar SemVer (por exemplo, 1.2.3)."],
    ["a blank name", { name: "  " }, "O nome da biblioteca precisa ter entre 1 e 120 caracteres."],
    ["compatibility as a text", { compatibility: ">=1" }, "A compatibilidade da biblioteca precisa ser um objeto."],
    ["no item list", { items: {} }, "O manifesto precisa declarar uma lista de itens."],
    ["a repeated item", { items: [shapeItem("one"), shapeItem("one")] }, 'O manifesto repete o item "one".'],
    [
      "an item id with a colon",
      { items: [shapeItem("a:b")] },
      'O item precisa de um identificador de até 120 caracteres sem ":".',
    ],
    [
      "only an unknown kind",
      { items: [{ id: "x", title: "X", entry: { kind: "video" } }] },
      "O manifesto precisa ter ao menos um item suportado.",
    ],
    [
      "an edge leaving the fragment",
      {
        items: [
          shapeItem("one", {
            entry: { kind: "fragment", content: { elements: [{ id: "a" }], edges: [{ source: "a", target: "z" }] } },
          }),
        ],
      },
      "As conexões do fragmento precisam ligar elementos do próprio fragmento.",
    ],
    [
      "a group of one",
      {
        items: [
          shapeItem("one", {
            entry: { kind: "fragment", content: { elements: [{ id: "a" }], groups: [{ id: "g", memberIds: ["a"] }] } },
          }),
        ],
      },
      "Os grupos do fragmento precisam de ao menos 2 membros.",
    ],
    [
      "a built-in registered type",
      { items: [{ id: "x", title: "X", entry: { kind: "registeredType", type: "note" } }] },
      'O tipo "note" é embutido; use um fragmento para itens nativos.',
    ],
    [
      "a card value for no field",
      {
        items: [
          {
            id: "x",
            title: "X",
            entry: {
              kind: "structuredCard",
              descriptor: { formatVersion: 1, id: "a.b", version: 1, name: "B", fields: [{ id: "t", label: "T", kind: "text" }] },
              initialValues: { z: 1 },
            },
          },
        ],
      },
      'O valor inicial "z" não corresponde a um campo do descritor.',
    ],
  ])("refuse %s", (_name, extra, message) => {
    expect(refusal(() => validateLibraryManifest(manifest(extra)))).toEqual({ message, code: "BOARD_LIBRARY_INVALID" });
  });

  it.each([
    [
      "101 items",
      manifest({ items: Array.from({ length: 101 }, (_, i) => shapeItem(`i${i}`)) }),
      "Uma biblioteca aceita até 100 itens.",
    ],
    [
      "21 tags",
      manifest({ items: [shapeItem("one", { tags: Array.from({ length: 21 }, (_, i) => `t${i}`) })] }),
      "Uma biblioteca aceita até 20 tags por item.",
    ],
    [
      "51 elements and connectors",
      manifest({
        items: [
          shapeItem("one", {
            entry: { kind: "fragment", content: { elements: Array.from({ length: 51 }, (_, i) => ({ id: `e${i}` })) } },
          }),
        ],
      }),
      "Um fragmento aceita até 50 elementos e conexões.",
    ],
    [
      "16 KiB of type data",
      manifest({
        items: [
          {
            id: "x",
            title: "X",
            entry: { kind: "registeredType", type: "acme.widget", initialData: { text: "x".repeat(16_400) } },
          },
        ],
      }),
      'Os dados iniciais do tipo "acme.widget" excedem 16384 bytes.',
    ],
  ])("mark passing a limit of %s", (_name, value, message) => {
    expect(refusal(() => validateLibraryManifest(value))).toEqual({ message, code: "BOARD_LIBRARY_LIMIT" });
  });

  it("keep an item id with blanks around it, trim texts and turn unknown kinds into warnings", () => {
    const result = validateLibraryManifest(
      manifest({
        name: "  Formas  ",
        items: [shapeItem(" one "), { id: "v", title: "V", entry: { kind: "video" } }],
        extra: true,
      }),
    );
    expect(result.items.map((item) => item.id)).toEqual([" one "]);
    expect(result.name).toBe("Formas");
    expect(result.warnings).toEqual(['Item "v" ignorado: tipo de entrada "video" não é suportado.']);
    expect(Object.keys(result)).toEqual(["formatVersion", "id", "version", "name", "license", "items", "warnings"]);
  });

  it("keep an image by web address as an image of the fragment", () => {
    const picture = { id: "i", type: "image", x: 0, y: 0, width: 90, height: 60, src: "https://example.org/a.png" };
    const result = validateLibraryManifest(
      manifest({ items: [shapeItem("photo", { entry: { kind: "fragment", content: { elements: [picture] } } })] }),
    );
    const entry = result.items[0]?.entry;
    expect(
      entry?.kind === "fragment"
        ? entry.content.elements.map((element) => [element.type, "src" in element && element.src])
        : null,
    ).toEqual([["image", "https://example.org/a.png"]]);
  });

  it("read files: the size before anything, then JSON, then the manifest; the text form is stable", () => {
    for (const [text, fileBytes] of [["x".repeat(1_048_577), undefined] as const, ["{}", 1_048_577] as const]) {
      expect(refusal(() => parseLibraryFile(text, fileBytes))).toEqual({
        message: "O arquivo excede 1048576 bytes.",
        code: "BOARD_LIBRARY_LIMIT",
      });
    }
    expect(refusal(() => parseLibraryManifest("{"))).toMatchObject({
      message: "O manifesto de biblioteca não está em JSON válido.",
    });
    expect(refusal(() => parseLibraryManifest("[]"))).toMatchObject({
      message: "O manifesto de biblioteca precisa ser um objeto.",
    });
    const text = serializeLibraryManifest(validateLibraryManifest(manifest()));
    expect(text.endsWith("}\n")).toBe(true);
    expect(serializeLibraryManifest(parseLibraryFile(text))).toBe(text);
    expect(refusal(() => buildLibraryManifest({ id: "a.b", version: "1.0.0", name: "N", license: "L" }))).toMatchObject({
      message: "O manifesto precisa ter ao menos um item suportado.",
    });
  });

  // The file's size is counted in UTF-8 bytes from its text: two-byte letters, surrogate pairs (four bytes) and
  // lone surrogates (three, as their replacement) right at the limit and one byte past it.
  it.each([
    ["two-byte letters", "é".repeat(524_288)],
    ["surrogate pairs", "😀".repeat(262_144)],
    ["lone surrogates", "\ud800".repeat(349_525) + "x"],
  ])("measure a file of %s in UTF-8 bytes", (_, atLimit) => {
    expect(refusal(() => parseLibraryFile(atLimit)).message).toBe("O manifesto de biblioteca não está em JSON válido.");
    expect(refusal(() => parseLibraryFile(`${atLimit}x`))).toEqual({
      message: "O arquivo excede 1048576 bytes.",
      code: "BOARD_LIBRARY_LIMIT",
    });
  });

  it("refuse a library whose compatibility leaves this board out", () => {
    expect(() =>
      assertLibraryCompatible(validateLibraryManifest(manifest({ compatibility: { board: ">=0.1 <1" } }))),
    ).not.toThrow();
    expect(refusal(() => assertLibraryCompatible(manifest({ compatibility: { board: "^2" } }) as never)).message).toBe(
      'A biblioteca "Formas" não é compatível com este quadro: ela pede a versão ^2 e o quadro está na versão 0.1.0.',
    );
  });
});

describe("version ranges", () => {
  it.each([
    ["^1.2.3", "1.9.0", true],
    ["^1.2.3", "2.0.0", false],
    ["^0.2.3", "0.2.9", true],
    ["^0.2.3", "0.3.0", false],
    ["^0.0.3", "0.0.3", true],
    ["^0.0.3", "0.0.4", false],
    ["~1.2", "1.2.9", true],
    ["~1.2", "1.3.0", false],
    ["~1", "1.9.0", true],
    ["~1", "2.0.0", false],
    [">=0.1 <1", "0.1.0", true],
    [">=0.1 <1", "1.0.0", false],
    [">= 0.1   < 1", "0.5.0", true],
    ["<1.0.0", "1.0.0-alpha", true],
    [">1.0.0-alpha.2", "1.0.0-alpha.10", true],
    [">1.0.0-alpha", "1.0.0-alpha.1", true],
    [">1.0.0-alpha.1", "1.0.0-alpha.beta", true],
    ["1.2.3", "1.2.3+build.7", true],
    ["=1.2", "1.2.0", true],
    ["", "9.9.9", true],
    ["*", "0.0.1", true],
    ["^1", "banana", false],
    ["^banana", "1.0.0", false],
  ])("%s with %s: %s", (range, version, expected) => {
    expect(satisfiesVersionRange(range, version)).toBe(expected);
  });
});

describe("catalogue indexes", () => {
  const entry = (extra: Record<string, unknown> = {}) => ({
    id: "acme.shapes",
    version: "1.0.0",
    name: "Formas",
    license: "MIT",
    checksum: `sha256-${"A".repeat(64)}`,
    manifestUrl: "acme/shapes.json",
    status: "published",
    publisher: "community",
    ...extra,
  });
  const catalog = (...entries: unknown[]) => ({ formatVersion: 1, generatedAt: "2025-01-02T03:04:05.6+01:00", entries });

  it("accept a plain relative path of two segments", () => {
    expect(parseLibraryCatalog(JSON.stringify(catalog(entry()))).entries[0]?.manifestUrl).toBe("acme/shapes.json");
  });

  it.each([["../shapes.json"], ["/shapes.json"], ["https://example.org/shapes.json"], ["a/%2e%2e/b.json"], ["%2Fetc/passwd"]])(
    "refuse the manifest path %s",
    (manifestUrl) => {
      expect(refusal(() => parseLibraryCatalog(catalog(entry({ manifestUrl }))))).toEqual({
        message: "O manifesto do catálogo precisa usar um caminho relativo seguro.",
        code: "BOARD_CATALOG_INVALID",
      });
    },
  );

  it("mark an entry's every error as a catalogue problem and refuse a repeated id and version", () => {
    expect(refusal(() => parseLibraryCatalog(catalog(entry({ name: "" }))))).toEqual({
      message: "O nome do catálogo precisa ter entre 1 e 120 caracteres.",
      code: "BOARD_CATALOG_INVALID",
    });
    expect(refusal(() => parseLibraryCatalog(catalog(entry(), entry())))).toMatchObject({
      message: 'O catálogo repete "acme.shapes@1.0.0".',
    });
    expect(refusal(() => parseLibraryCatalog({ ...catalog(), generatedAt: "2025-13-40T00:00:00Z" }))).toMatchObject({
      message: "A data de geração do catálogo precisa estar em ISO 8601.",
    });
  });
});

describe("the library index", () => {
  const index = createLibraryIndex(BUILT_IN_LIBRARIES);

  it("finds items by library and id and searches words and tags", () => {
    expect(index.size).toBe(59);
    expect(index.getItem("vindra.flow", "decision")?.item.title).toBe("Decisão");
    expect(index.search("banco").map((entry) => entry.key)).toEqual(["vindra.flow:database", "vindra.infrastructure:database"]);
    expect(index.search("fluxo decisão").map((entry) => entry.key)).toEqual(["vindra.flow:decision-flow"]);
    expect(index.search("", []).length).toBe(59);
    const tagged = createLibraryIndex([
      validateLibraryManifest(manifest({ items: [shapeItem("a", { tags: ["Rede"] }), shapeItem("b")] })),
    ]);
    expect(tagged.search("", [" rede "]).map((entry) => entry.item.id)).toEqual(["a"]);
  });

  it("refuses a library given twice", () => {
    expect(refusal(() => createLibraryIndex([BUILT_IN_LIBRARIES[0]!, BUILT_IN_LIBRARIES[0]!])).message).toBe(
      'O índice repete a biblioteca "vindra.flow".',
    );
  });
});

describe("inserting items", () => {
  const registry = createElementTypeRegistry(boardCustomElementTypes);
  const board = (scene: BoardScene = createEmptyScene()) => {
    let current = scene;
    return {
      insertContent(fragment: BoardFragment, options: { at?: { x: number; y: number } } = {}) {
        const result = insertFragment(current, fragment, { at: options.at ?? { x: 0, y: 0 } });
        current = result.scene;
        return result.elementIds;
      },
      scene: () => current,
    };
  };
  const find = (library: string, item: string) => createLibraryIndex(BUILT_IN_LIBRARIES).getItem(library, item)!.item;

  it("places a fragment's copies with their connectors, centred on the point", () => {
    const target = board();
    const ids = insertLibraryItem(target, find("vindra.flow", "flow"), { at: { x: 1000, y: 1000 } });
    expect(ids).toHaveLength(3);
    expect(target.scene().edges).toHaveLength(2);
    expect(target.scene().elements[0]).toMatchObject({ x: 710, y: 960 });
    expect(find("vindra.flow", "flow").entry).toMatchObject({ kind: "fragment" });
  });

  it("makes a registered type's element from the registry, and needs one", () => {
    const service = find("vindra.infrastructure", "service");
    const [element] = libraryItemContent(service, { registry }).elements;
    expect(element).toMatchObject({
      type: "custom",
      customType: INFRASTRUCTURE_SERVICE_TYPE,
      width: 300,
      height: 170,
      label: "Serviço",
    });
    expect(refusal(() => libraryItemContent(service)).message).toBe(
      'O item "Serviço" usa o tipo registrado "vindra.infrastructure.service", mas nenhum registry foi informado.',
    );
    expect(refusal(() => libraryItemContent(service, { registry: createElementTypeRegistry() })).message).toBe(
      'O tipo "vindra.infrastructure.service" não está registrado neste consumidor.',
    );
  });

  it("lays the caller's values over a card's initial values", () => {
    const card: LibraryItem = validateLibraryItem({
      id: "lead",
      title: "Lead",
      size: { width: 300, height: 140 },
      entry: {
        kind: "structuredCard",
        descriptor: {
          formatVersion: 1,
          id: "acme.lead",
          version: 1,
          name: "Lead",
          titleField: "t",
          fields: [
            { id: "t", label: "T", kind: "text" },
            { id: "n", label: "N", kind: "number", default: 3 },
          ],
        },
        initialValues: { t: "Primeiro" },
      },
    });
    const [element] = libraryItemContent(card, { values: { t: "Outro" } }).elements;
    expect(element).toMatchObject({ width: 300, height: 140, label: "Outro", data: { values: { t: "Outro", n: 3 } } });
  });
});

describe("items from a selection", () => {
  const scene = (): BoardScene => {
    const a = { ...createShapeElement("rectangle", { label: "A" }), id: "a" };
    const b = { ...createShapeElement("ellipse", { label: "B", x: 300 }), id: "b" };
    const c = { ...createCardElement({ x: 600 }), id: "c" };
    return {
      ...createEmptyScene(),
      elements: [a, b, c],
      edges: [createEdge("a", "b", { id: "ab" }), createEdge("b", "c", { id: "bc" })],
      groups: [{ id: "g", memberIds: ["a", "b"] }],
    };
  };

  it("keeps the inner connectors and whole groups only", () => {
    const item = selectionToLibraryItem(scene(), ["a", "b"], { id: "par", title: "Par", tags: ["x"] });
    expect(item.entry).toMatchObject({ kind: "fragment", content: { edges: [{ id: "ab" }], groups: [{ id: "g" }] } });
    expect(item.tags).toEqual(["x"]);
  });

  it("makes one structured card a card item of the card's size", () => {
    const card = {
      ...createStructuredCardElement(
        { formatVersion: 1, id: "acme.lead", version: 1, name: "Lead", fields: [{ id: "t", label: "T", kind: "text" }] },
        { width: 280, height: 130, values: { t: "Olá" } },
      ),
      id: "card",
    };
    const item = selectionToLibraryItem({ ...createEmptyScene(), elements: [card] }, ["card"], { id: "lead", title: "Lead" });
    expect(item).toMatchObject({
      size: { width: 280, height: 130 },
      entry: { kind: "structuredCard", initialValues: { t: "Olá" } },
    });
  });

  it.each([
    [
      "an uploaded image",
      { ...createImageElement({ assetId: "asset-1" }), id: "img" },
      'A seleção contém uma imagem com asset privado ["img"]; remova-a antes de salvar como item.',
    ],
    [
      "a document reference",
      {
        ...createEmptyScene().elements[0],
        id: "ref",
        type: "custom",
        customType: DOCUMENT_REFERENCE_TYPE,
        schemaVersion: 1,
        label: "",
        data: {},
        x: 0,
        y: 0,
        width: 9,
        height: 9,
        rotation: 0,
        zIndex: 1,
        locked: false,
        style: createCardElement().style,
      },
      'A seleção contém uma referência ["vindra.document-reference"]; referências pertencem ao workspace e não entram em bibliotecas.',
    ],
    [
      "a private link in custom data",
      {
        ...createCardElement(),
        id: "x",
        type: "custom",
        customType: "acme.view",
        schemaVersion: 1,
        label: "",
        data: { deep: { viewId: "v" } },
      },
      'A seleção contém um vínculo privado ["viewId"]; remova-o antes de salvar como item.',
    ],
  ])("refuses %s", (_name, element, message) => {
    const value = { ...createEmptyScene(), elements: [element] } as BoardScene;
    expect(refusal(() => selectionToLibraryItem(value, [(element as { id: string }).id], { id: "x", title: "X" })).message).toBe(
      message,
    );
  });

  it("refuses an empty selection and an element gone from the scene", () => {
    expect(refusal(() => selectionToLibraryItem(scene(), [], { id: "x", title: "X" })).message).toBe(
      "Selecione ao menos um elemento para salvar como item.",
    );
    expect(refusal(() => selectionToLibraryItem(scene(), ["zz"], { id: "x", title: "X" })).message).toBe(
      'A seleção contém um elemento que não está mais na cena ["zz"].',
    );
  });
});

describe("the board handle", () => {
  it("inserts an item of the board's libraries by its ids, selected as one undo step, and opens and closes the outline", () => {
    const controller = createBoardController({ libraries: BUILT_IN_LIBRARIES, elementTypes: boardCustomElementTypes });
    const ids = controller.handle.insertLibraryItem("vindra.infrastructure", "service", { at: { x: 0, y: 0 } });
    expect(controller.handle.getScene().elements.map((element) => element.id)).toEqual(ids);
    expect(controller.getSnapshot().selection).toEqual(ids);
    expect(refusal(() => controller.handle.insertLibraryItem("vindra.flow", "nope")).message).toBe(
      'O item "vindra.flow:nope" não está disponível nas bibliotecas do quadro.',
    );
    controller.handle.undo();
    expect(controller.handle.getScene().elements).toHaveLength(0);
    controller.handle.openOutline();
    expect(controller.getSnapshot().outlineOpen).toBe(true);
    controller.handle.closeOutline();
    expect(controller.getSnapshot().outlineOpen).toBe(false);
  });
});
