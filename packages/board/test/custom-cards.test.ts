import { describe, expect, it } from "vitest";
import {
  BoardStructuredCardError,
  blankStructuredCardDescriptor,
  boardCustomElementTypes,
  createElementTypeRegistry,
  createInfrastructureServiceElement,
  createStructuredCardElement,
  exportDocumentReference,
  exportInfrastructureService,
  exportStructuredCard,
  externalLinkParts,
  formatUptime,
  mergeStructuredCardValues,
  normaliseExternalUrl,
  pagePreviewBlocks,
  parseDocumentReference,
  parseInfrastructureService,
  parseScene,
  parseStructuredCardDescriptor,
  parseStructuredCardPayload,
  parseUmlClass,
  structuredCardLook,
  structuredCardSummary,
  structuredCardTitle,
  structuredCardValueText,
  umlAttributeText,
  umlMethodText,
  validateStructuredCardValue,
  validateStructuredCardValues,
  type StructuredCardField,
} from "../src/index.ts";

const base = { formatVersion: 1, id: "acme.crm.lead", version: 1, name: "Lead" };
const field = (extra: Record<string, unknown> = {}) => ({ id: "title", label: "Título", kind: "text", ...extra });
const descriptor = (extra: Record<string, unknown> = {}) => ({ ...base, fields: [field()], ...extra });

function failure(run: () => unknown): string {
  try {
    run();
  } catch (error) {
    expect(error).toBeInstanceOf(BoardStructuredCardError);
    expect((error as BoardStructuredCardError).code).toBe("BOARD_STRUCTURED_CARD_INVALID");
    return (error as Error).message;
  }
  throw new Error("accepted");
}

describe("structured card descriptors", () => {
  it.each([
    ["not an object", [], "O descritor do cartão precisa ser um objeto."],
    ["format 0", descriptor({ formatVersion: 0 }), "A versão de formato do descritor precisa ser um inteiro positivo."],
    ["long id", descriptor({ id: `a.${"b".repeat(119)}` }), "O identificador do descritor precisa ter até 120 caracteres."],
    ["id without a dot", descriptor({ id: "acme" }), "O identificador do descritor precisa estar em reverse-DNS minúsculo."],
    ["id with capitals", descriptor({ id: "Acme.lead" }), "O identificador do descritor precisa estar em reverse-DNS minúsculo."],
    [
      "id with a double hyphen",
      descriptor({ id: "acme.a--b" }),
      "O identificador do descritor precisa estar em reverse-DNS minúsculo.",
    ],
    ["version 1.5", descriptor({ version: 1.5 }), "A versão do descritor precisa ser um inteiro positivo."],
    ["name not a text", descriptor({ name: 3 }), "O nome do descritor precisa ser um texto."],
    ["blank name", descriptor({ name: "  " }), "O nome do descritor precisa ter entre 1 e 120 caracteres."],
    ["icon not a text", descriptor({ icon: 1 }), "O ícone do descritor precisa ser um texto."],
    [
      "script icon",
      descriptor({ icon: "data:text/html;base64,PHNjcmlwdD4=" }),
      "O ícone data: do descritor excede o limite permitido ou não é uma imagem base64.",
    ],
    [
      "absolute icon",
      descriptor({ icon: "https://evil.example/x.png" }),
      "O ícone do descritor precisa ser um caminho relativo seguro ou uma imagem data:image em base64.",
    ],
    [
      "climbing icon",
      descriptor({ icon: "icons/%2e%2e/secret.png" }),
      "O ícone do descritor precisa ser um caminho relativo seguro ou uma imagem data:image em base64.",
    ],
    [
      "rooted icon",
      descriptor({ icon: "%2Fetc/x.png" }),
      "O ícone do descritor precisa ser um caminho relativo seguro ou uma imagem data:image em base64.",
    ],
    ["presentation", descriptor({ presentation: "grid" }), 'A apresentação do descritor precisa ser "card" ou "node".'],
    ["fields missing", { ...base }, "O descritor precisa declarar uma lista de campos."],
    ["no fields", descriptor({ fields: [] }), "O descritor precisa ter entre 1 e 32 campos."],
    [
      "33 fields",
      descriptor({ fields: Array.from({ length: 33 }, (_, i) => field({ id: `f${i}` })) }),
      "O descritor precisa ter entre 1 e 32 campos.",
    ],
    ["field not an object", descriptor({ fields: ["x"] }), "O descritor contém um campo inválido."],
    [
      "field id",
      descriptor({ fields: [field({ id: "Title" })] }),
      "O campo precisa de um identificador em camelCase, kebab-case ou snake_case.",
    ],
    [
      "field label",
      descriptor({ fields: [field({ label: "x".repeat(81) })] }),
      "O rótulo do campo precisa ter entre 1 e 80 caracteres.",
    ],
    ["field kind", descriptor({ fields: [field({ kind: "date" })] }), "O campo usa um tipo desconhecido."],
    ["required", descriptor({ fields: [field({ required: "yes" })] }), 'A propriedade "required" do campo precisa ser booleana.'],
    [
      "help",
      descriptor({ fields: [field({ help: "x".repeat(301) })] }),
      "A ajuda do campo precisa ser um texto de até 300 caracteres.",
    ],
    [
      "placeholder",
      descriptor({ fields: [field({ placeholder: 1 })] }),
      "O placeholder do campo precisa ser um texto de até 120 caracteres.",
    ],
    [
      "min",
      descriptor({ fields: [field({ kind: "number", min: Infinity })] }),
      "O mínimo do campo precisa ser um número finito.",
    ],
    [
      "min above max",
      descriptor({ fields: [field({ kind: "number", min: 5, max: 1 })] }),
      "O mínimo do campo não pode ser maior que o máximo.",
    ],
    [
      "maxLength of a number",
      descriptor({ fields: [field({ kind: "number", maxLength: 3 })] }),
      "O maxLength do campo excede o limite permitido para o tipo.",
    ],
    [
      "maxLength too long",
      descriptor({ fields: [field({ maxLength: 2001 })] }),
      "O maxLength do campo excede o limite permitido para o tipo.",
    ],
    [
      "select without options",
      descriptor({ fields: [field({ kind: "select" })] }),
      "Um campo de seleção precisa ter entre 1 e 50 opções.",
    ],
    [
      "option not an object",
      descriptor({ fields: [field({ kind: "select", options: ["a"] })] }),
      "Uma opção de seleção precisa ser um objeto.",
    ],
    [
      "option value",
      descriptor({ fields: [field({ kind: "select", options: [{ value: " ", label: "A" }] })] }),
      "O valor da opção precisa ter entre 1 e 120 caracteres.",
    ],
    [
      "repeated option",
      descriptor({
        fields: [
          field({
            kind: "select",
            options: [
              { value: "a", label: "A" },
              { value: " a", label: "B" },
            ],
          }),
        ],
      }),
      "Um campo de seleção não pode repetir valores de opção.",
    ],
    ["options on text", descriptor({ fields: [field({ options: [] })] }), "Apenas campos de seleção podem declarar opções."],
    [
      "select default not an option",
      descriptor({ fields: [field({ kind: "select", options: [{ value: "a", label: "A" }], default: "b" })] }),
      'O valor padrão do campo "title" é inválido: O campo "Título" precisa ser uma opção válida.',
    ],
    ["repeated field", descriptor({ fields: [field(), field()] }), 'O descritor repete o campo "title".'],
    ["title field", descriptor({ titleField: "name" }), "O título do cartão precisa referenciar um campo existente."],
    [
      "four summary fields",
      descriptor({ summaryFields: ["title", "title", "title", "title"] }),
      "O resumo do cartão aceita até 3 campos.",
    ],
    [
      "repeated summary field",
      descriptor({ summaryFields: ["title", "title"] }),
      "O resumo do cartão precisa referenciar campos existentes e únicos.",
    ],
    ["not JSON", descriptor({ extra: 1n }), "O descritor precisa ser serializável em JSON."],
  ])("refuses %s", (_case, value, message) => {
    expect(failure(() => parseStructuredCardDescriptor(value))).toBe(message);
  });

  it("accepts 32 fields and refuses a JSON text one byte over 16384", () => {
    const fields = Array.from({ length: 32 }, (_, i) => field({ id: `f${i}` }));
    expect(parseStructuredCardDescriptor(descriptor({ fields })).fields).toHaveLength(32);
    const size = (padding: string) =>
      new TextEncoder().encode(JSON.stringify(parseStructuredCardDescriptor(descriptor({ padding })))).length;
    const fill = 16384 - size("");
    expect(size(`${"x".repeat(fill - 2)}é`)).toBe(16384);
    expect(failure(() => parseStructuredCardDescriptor(descriptor({ padding: `${"x".repeat(fill - 1)}é` })))).toBe(
      "O descritor excede 16384 bytes em JSON.",
    );
  });

  it("normalises what it keeps and keeps unknown members", () => {
    const parsed = parseStructuredCardDescriptor({
      ...base,
      name: "  Lead  ",
      presentation: "uml-class",
      custom: { a: 1 },
      icon: "data:image/PNG;base64,iVBORw0KGgo=",
      fields: [
        field({ label: " Nome ", extra: true }),
        { id: "stage", label: "Etapa", kind: "select", options: [{ value: " a ", label: " A ", colour: "red" }] },
      ],
    });
    expect(parsed).toMatchObject({ name: "Lead", presentation: "node", custom: { a: 1 } });
    expect(parsed.fields[0]).toEqual({ id: "title", label: "Nome", kind: "text", extra: true });
    expect(parsed.fields[1]!.options).toEqual([{ value: "a", label: "A", colour: "red" }]);
    expect(parseStructuredCardDescriptor(descriptor({ icon: "icons/lead.png" })).icon).toBe("icons/lead.png");
  });

  it("keeps a descriptor of a newer format unchanged after checking who it is", () => {
    const newer = { ...base, formatVersion: 2, fields: [{ id: "when", kind: "date" }], layout: "x" };
    expect(parseStructuredCardDescriptor(newer)).toEqual(newer);
    expect(failure(() => parseStructuredCardDescriptor({ ...newer, id: "bad" }))).toMatch(/reverse-DNS/);
    expect(validateStructuredCardValues(parseStructuredCardDescriptor(newer), { when: 3 }).valid).toBe(true);
  });
});

describe("structured card values", () => {
  const text = { id: "t", label: "Texto", kind: "text", maxLength: 3 } as StructuredCardField;
  const number = { id: "n", label: "Nota", kind: "number", min: 0, max: 10 } as StructuredCardField;
  const url = { id: "u", label: "Site", kind: "url" } as StructuredCardField;
  const select = { id: "s", label: "Etapa", kind: "select", options: [{ value: "a", label: "Aberto" }] } as StructuredCardField;
  it.each([
    [{ ...text, required: true }, "  ", 'Preencha o campo "Texto".'],
    [text, null, null],
    [text, 3, 'O campo "Texto" precisa ser um texto.'],
    [text, "abcd", 'O campo "Texto" excede 3 caracteres.'],
    [{ ...text, kind: "textarea", maxLength: undefined }, "x".repeat(10001), 'O campo "Texto" excede 10000 caracteres.'],
    [number, Number.NaN, 'O campo "Nota" precisa ser um número finito.'],
    [number, -1, 'O campo "Nota" precisa ser maior ou igual a 0.'],
    [number, 11, 'O campo "Nota" precisa ser menor ou igual a 10.'],
    [number, 0, null],
    [{ ...number, kind: "boolean" }, "sim", 'O campo "Nota" precisa ser verdadeiro ou falso.'],
    [select, "b", 'O campo "Etapa" precisa ser uma opção válida.'],
    [url, 1, 'O campo "Site" precisa ser uma URL.'],
    [url, `https://a.example/${"x".repeat(2048)}`, 'O campo "Site" excede 2048 caracteres.'],
    [url, "not a url", 'O campo "Site" precisa ser uma URL válida.'],
    [url, "javascript:alert(1)", 'O campo "Site" precisa usar http ou https.'],
    [url, "https://a.example/x", null],
    [{ ...text, kind: "date" }, "x", 'O campo "Texto" usa um tipo desconhecido.'],
  ])("%o with %o", (rule, value, message) => {
    expect(validateStructuredCardValue(rule as StructuredCardField, value)).toBe(message);
  });

  it("reads values as text and builds title and summary", () => {
    expect(structuredCardValueText(select, "a")).toBe("Aberto");
    expect(structuredCardValueText(select, "z")).toBe("z");
    expect(structuredCardValueText(url, "https://www.example.com/a?b")).toBe("www.example.com");
    expect(structuredCardValueText(url, "relative/path?x#y")).toBe("relative/path");
    expect(structuredCardValueText({ ...text, kind: "boolean" }, false)).toBe("Não");
    expect(structuredCardValueText(number, Infinity)).toBe("");
    const card = parseStructuredCardDescriptor(
      descriptor({
        fields: [
          field(),
          { id: "stage", label: "Etapa", kind: "select", options: [{ value: "a", label: "Aberto" }] },
          field({ id: "note" }),
        ],
        titleField: "title",
        summaryFields: ["stage", "note"],
      }),
    );
    expect(structuredCardTitle(card, { title: " " }, "Etiqueta")).toBe("Etiqueta");
    expect(structuredCardTitle(card, {}, "")).toBe("Lead");
    expect(structuredCardSummary(card, { stage: "a", note: "  " })).toEqual([{ field: card.fields[1], text: "Aberto" }]);
  });

  it("fills defaults of missing values and refuses malformed payloads", () => {
    const card = descriptor({ fields: [field({ default: "Novo" }), field({ id: "n", kind: "number" })] });
    expect(parseStructuredCardPayload({ descriptor: card, extra: 1 })).toMatchObject({ values: { title: "Novo" }, extra: 1 });
    expect(parseStructuredCardPayload({ descriptor: card, values: { title: "" } }).values.title).toBe("");
    expect(failure(() => parseStructuredCardPayload(null))).toBe("O payload do cartão estruturado precisa ser um objeto.");
    expect(failure(() => parseStructuredCardPayload({ descriptor: card, values: [] }))).toBe(
      "Os valores do cartão estruturado precisam ser um objeto.",
    );
    const checked = validateStructuredCardValues(
      parseStructuredCardDescriptor(descriptor({ fields: [field({ required: true })] })),
      {},
    );
    expect(checked).toEqual({ valid: false, errors: { title: 'Preencha o campo "Título".' } });
  });

  it.each([
    ["the other side's change and this one's", { a: 2, b: 1 }, { a: 1, b: 3 }, { a: 2, b: 3 }, ["b"], []],
    ["a field both changed", { a: 2, b: 1 }, { a: 3 }, { a: 2, b: 1 }, [], ["a"]],
    ["objects equal by JSON", { a: { x: 1 } }, { a: { x: 1 } }, { a: { x: 1 } }, [], []],
    ["a new field", { a: 1, b: 1 }, { c: "x" }, { a: 1, b: 1, c: "x" }, ["c"], []],
  ])("merges %s", (_case, current, edited, values, applied, conflicts) => {
    expect(
      mergeStructuredCardValues(current, edited, { a: 1, b: 1, ...(_case.startsWith("objects") ? { a: { x: 1 } } : {}) }),
    ).toEqual({
      values,
      applied,
      conflicts,
    });
  });

  it("creates elements, exports them and picks a lasting look", () => {
    const element = createStructuredCardElement(blankStructuredCardDescriptor("  Ideia  "), {
      values: { title: "https://example.com/x" },
    });
    expect(element).toMatchObject({
      customType: "board.structured-card",
      width: 240,
      height: 110,
      zIndex: 1,
      label: "https://example.com/x",
    });
    expect(element.id.startsWith("board.structured-card_")).toBe(true);
    expect(element.style).toMatchObject({ fill: "#f4f1ff", stroke: "#5b46c4", borderRadius: 12 });
    const texts = exportStructuredCard(element).filter((primitive) => primitive.kind === "text");
    expect(texts.map((primitive) => primitive.kind === "text" && primitive.text)).toEqual(["example.com"]);
    expect(exportStructuredCard({ ...element, data: {}, label: "" })[1]).toMatchObject({ text: "Card estruturado" });
    expect(structuredCardLook("board.structured-card.blank")).toEqual(structuredCardLook("board.structured-card.blank"));
    expect(structuredCardLook("a").tone).toBe(["violet", "blue", "emerald", "amber", "rose", "slate"][97 % 6]);
  });
});

describe("UML classes and infrastructure services", () => {
  it("reads UML data by its rules", () => {
    const attributes = [
      { name: "" },
      "x",
      ...Array.from({ length: 60 }, (_, i) => ({ name: `a${i}`, visibility: "?", static: "yes" })),
    ];
    const parsed = parseUmlClass({
      name: "x".repeat(130),
      stereotype: "record",
      attributes,
      methods: [{ name: " run ", parameters: " ctx ", returnType: "void", abstract: true }],
    });
    expect(parsed.name).toHaveLength(120);
    expect(parsed.stereotype).toBe("class");
    expect(parsed.attributes).toHaveLength(48);
    expect(parsed.attributes[0]).toEqual({ id: "attr-3", visibility: "+", name: "a0", type: "", static: false });
    expect(umlAttributeText({ id: "a", visibility: "-", name: "count", type: "int", static: true })).toBe(
      "- {static} count: int",
    );
    expect(umlMethodText(parsed.methods[0]!)).toBe("+ {abstract} run(ctx): void");
    expect(() => parseUmlClass(null)).toThrow("Os dados da classe UML precisam ser um objeto.");
  });

  it("reads service data by its rules", () => {
    const parsed = parseInfrastructureService({
      port: 70000,
      uptime: 123.456,
      runbookUrl: "ftp://x.example",
      tags: ["a", " a ", "", "b"],
      status: "on",
    });
    expect(parsed).toMatchObject({
      port: null,
      uptime: 100,
      runbookUrl: "",
      tags: ["a", "b"],
      status: "unknown",
      environment: "dev",
    });
    expect(parseInfrastructureService({ uptime: 99.456 }).uptime).toBe(99.46);
    expect(formatUptime(99.456, "pt-BR")).toBe("99,46%");
    expect(() => parseInfrastructureService([])).toThrow("Os dados do serviço de infraestrutura precisam ser um objeto.");
  });

  it("exports the uptime bar and the description only on cards tall enough", () => {
    const data = { name: "api", uptime: 99.5, description: "Serve tudo" };
    const texts = (height: number) =>
      exportInfrastructureService(createInfrastructureServiceElement(data, { height })).flatMap((primitive) =>
        primitive.kind === "text" ? [primitive.text] : [],
      );
    expect(texts(95)).not.toContain("Uptime 99,5%");
    expect(texts(100)).toContain("Uptime 99,5%");
    expect(texts(119)).not.toContain("Serve tudo");
    expect(texts(120)).toContain("Serve tudo");
  });
});

describe("external addresses and references", () => {
  it.each([
    ["example.com/docs", "https://example.com/docs"],
    ["  HTTP://Example.com  ", "http://example.com/"],
    ["localhost:3000", "https://localhost:3000/"],
    ["example.com:8080/a?b", "https://example.com:8080/a?b"],
    ["mailto:ana@example.com", null],
    ["javascript:alert(1)", null],
    ["ftp://example.com", null],
    ["data:text/html,x", null],
    ["https://", null],
    ["   ", null],
  ])("normalises %j", (text, expected) => {
    expect(normaliseExternalUrl(text)).toBe(expected);
  });

  it("splits a link into target, host and title", () => {
    expect(externalLinkParts(" ", "www.example.com/a")).toEqual({
      href: "https://www.example.com/a",
      host: "example.com",
      title: "example.com",
    });
    expect(externalLinkParts("Guia", "javascript:alert(1)")).toEqual({ href: null, host: "", title: "Guia" });
    expect(externalLinkParts("", "")).toEqual({ href: null, host: "", title: "Link externo" });
  });

  it("reads references and exports the unavailable text for a deleted document", () => {
    expect(parseDocumentReference({ documentId: 3, kind: "doc", showPreview: "yes" })).toEqual({ documentId: "", kind: "page" });
    expect(parseDocumentReference({ documentId: "d", kind: "board", showPreview: true })).toEqual({
      documentId: "d",
      kind: "board",
      showPreview: true,
    });
    const element = {
      x: 0,
      y: 0,
      width: 240,
      height: 56,
      label: "",
      data: { documentId: "gone" },
      style: { fontFamily: "Inter" },
    };
    expect(exportDocumentReference(element as never, () => undefined)[1]).toMatchObject({
      text: "Documento indisponível",
      fontFamily: "Inter",
    });
  });

  it("registers the six types in order and loads a scene of them", () => {
    expect(boardCustomElementTypes.map((type) => type.type)).toEqual([
      "vindra.document-reference",
      "vindra.external-link",
      "vindra.collection-view",
      "vindra.infrastructure.service",
      "board.structured-card",
      "vindra.uml.class",
    ]);
    const registry = createElementTypeRegistry(boardCustomElementTypes);
    const card = createStructuredCardElement(blankStructuredCardDescriptor(), { values: { title: "Oi" } });
    const scene = parseScene({ version: 1, elements: [card], edges: [] }, { registry });
    expect(scene.elements[0]).toMatchObject({ customType: "board.structured-card", data: { values: { title: "Oi" } } });
  });
});

describe("page previews", () => {
  const paragraph = (text: string) => ({ type: "paragraph", content: [{ type: "text", text }] });
  const doc = (...content: unknown[]) => ({ type: "doc", content });

  it("takes typed blocks from the tree, walking lists and tables", () => {
    const tree = doc(
      { type: "heading", attrs: { level: 5 }, content: [{ type: "text", text: " Plano  de voo " }] },
      {
        type: "bulletList",
        content: [
          { type: "listItem", content: [paragraph("um")] },
          { type: "listItem", content: [paragraph("dois")] },
        ],
      },
      { type: "callout", content: [paragraph("Atenção")] },
      { type: "codeBlock", content: [{ type: "text", text: "let x = 1;" }] },
      { type: "paragraph" },
      { type: "table", content: [{ type: "tableRow", content: [{ type: "tableHeader", content: [paragraph("Col")] }] }] },
      { type: "image", attrs: { src: "x" } },
    );
    expect(pagePreviewBlocks(tree, "")).toEqual([
      { kind: "heading", level: 2, text: "Plano de voo" },
      { kind: "list-item", text: "um" },
      { kind: "list-item", text: "dois" },
      { kind: "quote", text: "Atenção" },
      { kind: "code", text: "let x = 1;" },
      { kind: "list-item", text: "Col" },
    ]);
  });

  it("stops at ten blocks, 1,500 characters and twelve levels", () => {
    expect(pagePreviewBlocks(doc(...Array.from({ length: 14 }, (_, i) => paragraph(`p${i}`))), "")).toHaveLength(10);
    const long = pagePreviewBlocks(doc(paragraph("a".repeat(1000)), paragraph("b".repeat(1000)), paragraph("c")), "");
    expect(long).toHaveLength(2);
    expect(long[1]!.text).toBe(`${"b".repeat(499)}…`);
    let deep: unknown = { type: "text", text: "fundo" };
    for (let i = 0; i < 13; i++) deep = { type: "mark", content: [deep] };
    expect(pagePreviewBlocks(doc({ type: "paragraph", content: [deep] }), "")).toEqual([]);
    expect(
      pagePreviewBlocks(doc({ type: "paragraph", content: [{ type: "mark", content: [{ type: "text", text: "raso" }] }] }), ""),
    ).toEqual([{ kind: "paragraph", text: "raso" }]);
  });

  it("falls back to the HTML as text lines, never markup", () => {
    const html =
      "<h1>T&iacute;tulo &amp; mais</h1><ul><li>um</li><li>dois</li></ul><p>a<br>b&nbsp;&lt;script&gt;</p><img src=x onerror=alert(1)>";
    expect(pagePreviewBlocks(null, html).map((block) => block.text)).toEqual([
      "T&iacute;tulo & mais",
      "• um",
      "• dois",
      "a",
      "b <script>",
    ]);
    expect(pagePreviewBlocks(doc(), "   ")).toEqual([]);
  });
});
