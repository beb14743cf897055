import { describe, expect, it } from "vitest";
import { PAGE_TREE_LIMITS } from "../outside";
import {
  buildPortablePageFile,
  parsePortablePageFile,
  portableFileName,
  portableFileText,
  PORTABLE_ERRORS,
  readPortablePageFile,
  PORTABLE_LIMITS,
} from "./portable";
import { collectAssetIds, renderStandaloneHtml, standaloneFileName } from "./standalone-html";
import type { PageNode } from "./tree";

const doc = (...content: PageNode[]): PageNode => ({ type: "doc", content });
const paragraph = (text: string, marks?: PageNode["marks"]): PageNode => ({
  type: "paragraph",
  content: [{ type: "text", text, ...(marks ? { marks } : {}) }],
});
/** Blockquotes `levels` deep around a paragraph: the paragraph sits at depth `levels` + 1 below a doc. */
const nested = (levels: number): PageNode =>
  Array.from({ length: levels }).reduce<PageNode>((inner) => ({ type: "blockquote", content: [inner] }), { type: "paragraph" });
const MENTION_ID = "0f8fad5b-d9cb-469f-a165-70867728950e";

describe("file names", () => {
  it.each([
    ["Reunião de Ação", "reuniao-de-acao.vindra.json"],
    ["  Plano: Q3 / 2026  ", "plano-q3-2026.vindra.json"],
    ["日本語", "pagina.vindra.json"],
    ["", "pagina.vindra.json"],
    ["A".repeat(80), `${"a".repeat(60)}.vindra.json`],
  ])("portable %j → %s", (title, name) => {
    expect(portableFileName(title)).toBe(name);
  });

  it.each([
    ["CON", "pagina-vindra.html"],
    ["lpt1.txt", "pagina-vindra.html"],
    ["  ", "pagina-vindra.html"],
    ["Ata: 3/4 <final>?", "Ata- 3-4 -final--.html"],
    ["Notas...  ", "Notas.html"],
    ["Console", "Console.html"],
    ["x".repeat(120), `${"x".repeat(100)}.html`],
  ])("standalone %j → %s", (title, name) => {
    expect(standaloneFileName(title)).toBe(name);
  });
});

describe("portable file", () => {
  it("writes two-space indentation and a final line feed, and reads back the same tree", () => {
    const tree = doc({ type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: "Título" }] }, paragraph("x"));
    const file = buildPortablePageFile("  Reunião  ", tree, 1);
    const text = portableFileText(file);
    expect(text.startsWith('{\n  "format": "vindra.page.document",\n  "formatVersion": 1,')).toBe(true);
    expect(text.endsWith("}\n")).toBe(true);
    expect(parsePortablePageFile(text)).toEqual(file);
    expect(file.title).toBe("Reunião");
  });

  it.each<[string, unknown, string]>([
    ["not JSON", "{", PORTABLE_ERRORS.notJson],
    [
      "format version 2",
      { format: "vindra.page.document", formatVersion: 2, schemaVersion: 1, document: doc() },
      PORTABLE_ERRORS.formatVersion,
    ],
    [
      "schema version 2",
      { format: "vindra.page.document", formatVersion: 1, schemaVersion: 2, document: doc() },
      PORTABLE_ERRORS.schemaVersion,
    ],
    ["a root that is not a doc", { type: "paragraph" }, PORTABLE_ERRORS.notDocument],
    ["a node without a type", doc({ text: "x" } as PageNode), PORTABLE_ERRORS.invalidNode],
    ["an unknown block", doc({ type: "iframe" }), "Bloco não suportado: iframe"],
    ["an unknown mark below the root", doc(paragraph("x", [{ type: "blink" }])), "Marca não suportada (blink)"],
    ["a mark without a type", doc(paragraph("x", [{} as { type: string }])), "Marca não suportada (desconhecida)"],
    ["nesting deeper than 40", doc(nested(40)), PORTABLE_ERRORS.tooDeep],
    [
      "quotes nested 3,000 deep (written as text: writing the tree out would take that much stack)",
      `{"type":"doc","content":[${'{"type":"blockquote","content":['.repeat(3_000)}{"type":"paragraph"}${"]}".repeat(3_000)}]}`,
      PORTABLE_ERRORS.tooDeep,
    ],
    [
      "a cell spanning 999,999 columns above 19 rows",
      doc({
        type: "table",
        content: [
          { type: "tableRow", content: [{ type: "tableCell", attrs: { colspan: 999_999 }, content: [paragraph("x")] }] },
          ...Array.from({ length: 19 }, () => ({
            type: "tableRow",
            content: [{ type: "tableCell", content: [paragraph("y")] }],
          })),
        ],
      }),
      PORTABLE_ERRORS.tableTooLarge,
    ],
    ["one text of 15 MB", doc(paragraph("a".repeat(15_000_000))), PORTABLE_ERRORS.textTooLarge],
    [
      "attributes nested deeper than 8",
      doc({ type: "paragraph", attrs: { a: [[[[[[[[[]]]]]]]]] } }),
      PORTABLE_ERRORS.attributesTooDeep,
    ],
  ])("refuses %s", (_name, value, message) => {
    expect(() => parsePortablePageFile(typeof value === "string" ? value : JSON.stringify(value))).toThrow(message);
  });

  it("takes a mind map as deep as the mind map allows, beyond the general attribute depth", () => {
    const branch = (levels: number): unknown =>
      levels === 0
        ? { id: "leaf", text: "Folha", children: [] }
        : { id: `n${levels}`, text: "Ramo", children: [branch(levels - 1)] };
    const tree = doc({ type: "mindMap", attrs: { data: { root: branch(8), orientation: "horizontal" } } });
    expect(buildPortablePageFile("t", tree, 1).document).toEqual(tree);
    expect(() => buildPortablePageFile("t", doc({ type: "callout", attrs: { data: { root: branch(8) } } }), 1)).toThrow(
      PORTABLE_ERRORS.attributesTooDeep,
    );
  });

  it("accepts depth 40 exactly", () => {
    expect(() => buildPortablePageFile("t", doc(nested(39)), 1)).not.toThrow();
  });

  it("writes an editor attribute left undefined as JSON would, so the file reads back the same", () => {
    const file = buildPortablePageFile("t", doc({ type: "paragraph", attrs: { textAlign: undefined, list: [undefined, 1] } }), 1);
    expect(file.document.content![0]!.attrs).toEqual({ list: [null, 1] });
    expect(parsePortablePageFile(portableFileText(file))).toEqual(file);
  });

  it("refuses a value that is not plain data", () => {
    expect(() => buildPortablePageFile("t", doc({ type: "paragraph", attrs: { n: Number.NaN } }), 1)).toThrow(
      PORTABLE_ERRORS.invalidAttribute,
    );
  });

  it("writes a page of up to 20,000 nodes, and imports a bare tree of up to what a page takes at once", () => {
    const withNodes = (count: number) => doc(...Array.from({ length: count - 1 }, () => ({ type: "horizontalRule" })));
    expect(buildPortablePageFile("t", withNodes(PORTABLE_LIMITS.nodes), 1).document.content).toHaveLength(
      PORTABLE_LIMITS.nodes - 1,
    );
    expect(() => buildPortablePageFile("t", withNodes(PORTABLE_LIMITS.nodes + 1), 1)).toThrow(PORTABLE_ERRORS.tooManyNodes);
    const bare = parsePortablePageFile(JSON.stringify(withNodes(PAGE_TREE_LIMITS.nodes)));
    expect(bare.title).toBe("");
    expect(bare.document.content).toHaveLength(PAGE_TREE_LIMITS.nodes - 1);
    expect(() => parsePortablePageFile(JSON.stringify(withNodes(PAGE_TREE_LIMITS.nodes + 1)))).toThrow(
      PORTABLE_ERRORS.tooManyNodes,
    );
  });

  it("keeps only known fields, checked addresses and style values, and no prototype keys", () => {
    const text = `{"type":"doc","extra":1,"content":[
      {"type":"paragraph","id":"x","content":[
        {"type":"text","text":"a","marks":[{"type":"link","attrs":{"href":"javascript:alert(1)"}}]},
        {"type":"text","text":"b","marks":[{"type":"link","attrs":{"href":"https://example.com/"}},
          {"type":"textStyle","attrs":{"color":"red;background:url(x)","fontSize":"12px"}}]}]},
      {"type":"image","attrs":{"src":"javascript:x","__proto__":{"polluted":true},"constructor":1}},
      {"type":"image","attrs":{"src":"data:image/svg+xml;base64,PHN2Zz4="}},
      {"type":"collectionView","attrs":{"collectionId":null}}]}`;
    const { document } = parsePortablePageFile(text);
    expect(document).toEqual(
      doc(
        {
          type: "paragraph",
          content: [
            { type: "text", text: "a", marks: [] },
            {
              type: "text",
              text: "b",
              marks: [
                { type: "link", attrs: { href: "https://example.com/" } },
                { type: "textStyle", attrs: { color: null, fontSize: "12px" } },
              ],
            },
          ],
        },
        { type: "image", attrs: { src: null } },
        { type: "image", attrs: { src: null } },
        { type: "collectionView", attrs: { collectionId: null } },
      ),
    );
    expect(Object.getPrototypeOf(document.content![1]!.attrs)).toBe(Object.prototype);
  });

  it("refuses a file above the size limit without reading it", async () => {
    const file = { size: PORTABLE_LIMITS.fileBytes + 1, text: () => Promise.reject(new Error("read")) } as unknown as Blob;
    await expect(readPortablePageFile(file)).rejects.toThrow(PORTABLE_ERRORS.tooLarge);
  });
});

describe("standalone HTML", () => {
  const render = (tree: PageNode, assets = new Map<string, string>()) =>
    renderStandaloneHtml('  <Ata> & "notas"  ', tree, [{ id: "b1", title: "Quadro novo", kind: "board" }], assets);

  it("escapes the title and carries the fixed policy", () => {
    const html = render(doc());
    expect(html.startsWith('<!doctype html>\n<html lang="pt-BR">')).toBe(true);
    expect(html).toContain("<title>&lt;Ata&gt; &amp; &quot;notas&quot;</title>");
    expect(html).toContain("<h1>&lt;Ata&gt; &amp; &quot;notas&quot;</h1>");
    expect(html).toContain("default-src 'none'; img-src data:;");
  });

  it("turns mention tokens into chips before escaping and escapes what is around them", () => {
    const html = render(doc(paragraph(`<b>oi</b> @[Ana <x>](${MENTION_ID})`, [{ type: "bold" }, { type: "italic" }])));
    expect(html).toContain(`<p><em><strong>&lt;b&gt;oi&lt;/b&gt; <span class="mention">@Ana &lt;x&gt;</span></strong></em></p>`);
  });

  it.each<[string, PageNode, string]>([
    ["an unsafe link stays text", paragraph("x", [{ type: "link", attrs: { href: "javascript:alert(1)" } }]), "<p>x</p>"],
    [
      "a web link",
      paragraph("x", [{ type: "link", attrs: { href: "https://a.example/?q=1&b=2" } }]),
      '<a href="https://a.example/?q=1&amp;b=2" rel="noreferrer noopener nofollow">x</a>',
    ],
    [
      "a style that could end its declaration",
      paragraph("x", [{ type: "textStyle", attrs: { color: "red;x:y", fontSize: "2em" } }]),
      '<span style="font-size:2em">x</span>',
    ],
    ["a named colour in a highlight", paragraph("x", [{ type: "highlight", attrs: { color: "red" } }]), "<mark>x</mark>"],
    [
      "a remote image becomes a link",
      { type: "image", attrs: { src: "https://img.example/a.png", alt: "Foto" } },
      '<p><a href="https://img.example/a.png" rel="noreferrer noopener nofollow">Foto</a></p>',
    ],
    ["an image without source", { type: "image", attrs: { assetId: "missing" } }, "<p>[Imagem indisponível]</p>"],
    [
      "a collection view",
      { type: "collectionView", attrs: {} },
      '<div class="unknown">[Bloco não suportado na exportação]</div>',
    ],
    [
      "a board with its current title",
      { type: "boardEmbed", attrs: { boardId: "b1", boardTitle: "Antigo" } },
      "<strong>Quadro incorporado</strong> Quadro novo",
    ],
    [
      "a missing reference",
      { type: "documentReference", attrs: { targetId: "nope" } },
      '<aside class="reference">Documento indisponível<small>',
    ],
    [
      "a callout of an unknown tone",
      { type: "callout", attrs: { tone: 'x"' }, content: [paragraph("c")] },
      '<aside class="callout callout-info"><span class="callout-emoji" aria-hidden="true">💡</span>',
    ],
    [
      "a cell with span and background",
      { type: "tableCell", attrs: { colspan: 2, rowspan: 1, background: "green" } },
      '<td colspan="2" style="background-color:#d7f5df"></td>',
    ],
  ])("%s", (_name, node, expected) => {
    expect(render(doc(node))).toContain(expected);
  });

  it("numbers headings with text and lists them in the table of contents", () => {
    const heading = (level: number, text: string): PageNode => ({
      type: "heading",
      attrs: { level },
      content: text === "" ? [] : [{ type: "text", text }],
    });
    const html = render(doc({ type: "tableOfContents" }, heading(1, "Um"), heading(2, ""), heading(3, "Dois")));
    expect(html).toContain(
      '<li style="margin-left:0px"><a href="#secao-1">Um</a></li><li style="margin-left:32px"><a href="#secao-2">Dois</a></li>',
    );
    expect(html).toContain('<h1 id="secao-1">Um</h1><h2></h2><h3 id="secao-2">Dois</h3>');
  });

  it("embeds images from the asset map and collects asset ids once, in order", () => {
    const tree = doc(
      { type: "image", attrs: { assetId: "a2", width: 300.4, align: "center" } },
      { type: "image", attrs: { assetId: "a1" } },
      { type: "image", attrs: { assetId: "a2" } },
    );
    expect(collectAssetIds(tree)).toEqual(["a2", "a1"]);
    const html = render(tree, new Map([["a2", "data:image/png;base64,AAAA"]]));
    expect(html).toContain(
      '<img src="data:image/png;base64,AAAA" alt="Imagem" style="display:block;max-width:100%;height:auto;width:300px;margin-left:auto;margin-right:auto">',
    );
  });
});
