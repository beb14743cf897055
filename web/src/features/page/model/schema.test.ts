// @vitest-environment happy-dom
import { generateHTML, generateJSON, type JSONContent } from "@tiptap/core";
import { describe, expect, it } from "vitest";
import { listBlocks, findBlock } from "./blocks";
import { BLOCK_ID_TYPES } from "./names";
import { PAGE_MARK_TYPES, PAGE_NODE_TYPES } from "./node-types";
import { pageContentExtensions, pageSchema } from "./schema";
import { Node as PMNode } from "@tiptap/pm/model";

const extensions = pageContentExtensions();
const toJSON = (html: string) => generateJSON(html, extensions);
const toHTML = (json: JSONContent) => generateHTML(json, extensions);
const doc = (...content: JSONContent[]): JSONContent => ({ type: "doc", content });
const p = (text: string, attrs: Record<string, unknown> = {}, marks?: JSONContent["marks"]): JSONContent => ({
  type: "paragraph",
  attrs: { textAlign: null, blockId: null, ...attrs },
  content: [{ type: "text", text, ...(marks ? { marks } : {}) }],
});

describe("page schema", () => {
  it("has thirty node types with collectionView and ten marks", () => {
    const schema = pageSchema();
    expect(Object.keys(schema.nodes)).toHaveLength(31);
    expect(Object.keys(schema.nodes)).toContain("collectionView");
    expect(Object.keys(schema.marks).sort()).toEqual([
      "bold",
      "code",
      "highlight",
      "italic",
      "link",
      "strike",
      "subscript",
      "superscript",
      "textStyle",
      "underline",
    ]);
  });

  it("declares every node and mark type the schema has, and no other", () => {
    const schema = pageSchema();
    expect(Object.keys(PAGE_NODE_TYPES).sort()).toEqual(Object.keys(schema.nodes).sort());
    expect([...PAGE_MARK_TYPES].sort()).toEqual(Object.keys(schema.marks).sort());
    // Every block comments and links can point at takes a block id in the schema.
    for (const type of BLOCK_ID_TYPES) expect(schema.nodes[type]!.spec.attrs).toHaveProperty("blockId");
  });

  it("gives the same tree back after a trip through HTML", () => {
    const tree = toJSON(`
      <h2 style="text-align: center" data-block-id="h">Título</h2>
      <p data-block-id="p1"><span style="color: #292638; font-family: Georgia, serif; font-size: 17px">cor</span>
        <mark data-color="#fef3b2" style="background-color: #fef3b2; color: inherit">marca</mark> <a href="https://vindra.test/x">ligação</a></p>
      <div data-type="callout" class="vd-callout" data-tone="warning" data-emoji="🚀"><p>aviso</p></div>
      <div data-type="columnList" class="vd-columns" data-cols="3" data-widths="1,1,2">
        <div data-type="column"><p>a</p></div><div data-type="column"><p>b</p></div><div data-type="column"><p>c</p></div></div>
      <div class="tableWrapper"><table><tbody><tr><th colwidth="120" data-bg="yellow" style="text-align: right"><p>h</p></th></tr>
        <tr><td data-bg="magenta"><p>c</p></td></tr></tbody></table></div>
      <pre><code class="language-typescript">const a = 1;</code></pre>
      <div data-type="boardEmbed" data-board-id="b1" data-board-title="Q" data-height="9000" data-mode="weird"></div>
      <div data-type="boardEmbed" data-board-id="b2" data-height="abc" data-mode="view"></div>
      <img data-asset-id="asset-1" alt="foto" data-align="center">
      <nav data-type="tableOfContents" class="vd-toc">Sumário</nav>
    `);
    const html = toHTML(tree);
    expect(toJSON(html)).toEqual(tree);
    const nodes = tree.content!;
    expect(nodes[0]!.attrs).toMatchObject({ level: 2, textAlign: "center", blockId: "h" });
    expect(nodes[1]!.content![0]!.marks![0]!.attrs).toEqual({ color: "#292638", fontFamily: "Georgia, serif", fontSize: "17px" });
    expect(nodes[2]!.attrs).toMatchObject({ tone: "warning", emoji: "🚀" });
    expect(nodes[3]!.attrs).toMatchObject({ cols: 3, widths: "0.25,0.25,0.5" });
    expect(html).toContain("grid-template-columns: 0.25fr 0.25fr 0.5fr");
    const rows = nodes[4]!.content!;
    expect(rows[0]!.content![0]!.attrs).toMatchObject({ colwidth: [120], background: "yellow", align: "right" });
    expect(rows[1]!.content![0]!.attrs).toMatchObject({ background: null });
    expect(nodes[5]!.attrs).toMatchObject({ language: "typescript" });
    expect(nodes[6]!.attrs).toMatchObject({ height: 720, mode: "edit" });
    expect(nodes[7]!.attrs).toMatchObject({ height: 420, mode: "view" });
    expect(nodes[8]!.attrs).toMatchObject({ assetId: "asset-1", align: "center" });
    expect(html).toMatch(/<img class="vd-image" data-asset-id="asset-1" alt="foto" data-align="center">/);
  });

  it("ignores column widths whose count differs from the columns", () => {
    const tree = toJSON(
      `<div data-type="columnList" data-widths="1,2"><div data-type="column"><p>a</p></div><div data-type="column"><p>b</p></div><div data-type="column"><p>c</p></div></div>`,
    );
    expect(tree.content![0]!.attrs).toMatchObject({ cols: 3, widths: null });
    expect(toHTML(tree)).not.toContain("grid-template-columns");
  });

  it("reads missing or unreadable structured data as the record's default", () => {
    const tree = toJSON(`<div data-type="timeline" data-timeline="{oops"></div><div data-type="flowDiagram"></div>`);
    expect((tree.content![0]!.attrs!.data as { events: unknown[] }).events).toHaveLength(3);
    expect((tree.content![1]!.attrs!.data as { nodes: unknown[] }).nodes).toHaveLength(3);
  });
});

describe("what reaches a style or an address is checked when drawn", () => {
  const link = (href: string) => doc(p("x", {}, [{ type: "link", attrs: { href } }]));

  it.each(["javascript:alert(1)", "java\tscript:alert(1)", "data:text/html,<b>", "vbscript:x", "/relative"])(
    "a link to %j is drawn as plain text",
    (href) => {
      const html = toHTML(link(href));
      expect(html).not.toContain("<a");
      expect(html).not.toContain("href");
    },
  );

  it.each(["https://vindra.test", "http://a.test/x?y", "mailto:ana@vindra.test", "tel:+5511999"])(
    "a link to %j stays a link",
    (href) => {
      expect(toHTML(link(href))).toContain(`href="${href}"`);
    },
  );

  it("drops styles that could end their declaration", () => {
    const html = toHTML(
      doc(
        p("a", { textAlign: "center; background: url(x)" }, [
          {
            type: "textStyle",
            attrs: { color: "red; background-image: url(https://x.test)", fontFamily: "a;b", fontSize: "12px;x" },
          },
          { type: "highlight", attrs: { color: "url(x)" } },
        ]),
        {
          type: "columnList",
          attrs: { cols: 2, widths: "1,1);background:url(x" },
          content: [
            { type: "column", content: [p("a")] },
            { type: "column", content: [p("b")] },
          ],
        },
      ),
    );
    expect(html).not.toMatch(/url|background-image|text-align|;b|12px;/);
  });

  it.each([
    ["javascript:alert(1)", false],
    ["data:image/svg+xml;base64,PHN2Zz4=", false],
    ["data:image/png;base64,iVBORw0KGgo=", true],
    ["https://cdn.test/a.webp", true],
  ])("an image at %j keeps its address: %s", (src, kept) => {
    const html = toHTML(doc({ type: "image", attrs: { src } }));
    expect(html.includes("src=")).toBe(kept);
  });

  it("never reads a link or an image with a bad address from pasted HTML", () => {
    const tree = toJSON(`<p><a href="javascript:alert(1)">x</a></p><img src="javascript:alert(1)">`);
    expect(JSON.stringify(tree)).not.toContain("javascript");
  });
});

describe("block outline", () => {
  it("lists blocks with ids in order with their labels", () => {
    const tree = PMNode.fromJSON(
      pageSchema(),
      doc(
        p(`  ${"palavra ".repeat(30)}  `, { blockId: "p" }),
        p("sem id"),
        { type: "image", attrs: { blockId: "i", alt: " Foto " } },
        { type: "horizontalRule", attrs: { blockId: "hr" } },
        { type: "timeline", attrs: { blockId: "t", data: { events: [{ title: " " }, { title: "Marco" }] } } },
        { type: "flowDiagram", attrs: { blockId: "f", data: { nodes: [] } } },
        { type: "boardEmbed", attrs: { blockId: "b", boardTitle: "Quadro X" } },
        { type: "mindMap", attrs: { blockId: "m", data: { root: { text: "Raiz" } } } },
      ),
    );
    expect(listBlocks(tree).map((entry) => [entry.id, entry.text])).toEqual([
      ["p", `${"palavra ".repeat(15)}…`],
      ["i", "Imagem: Foto"],
      ["hr", "Divisor"],
      ["t", "Linha do tempo: Marco"],
      ["f", "Diagrama de fluxo"],
      ["b", "Quadro incorporado: Quadro X"],
      ["m", "Mapa mental: Raiz"],
    ]);
    expect(findBlock(tree, "hr")).toMatchObject({ type: "horizontalRule" });
    expect(findBlock(tree, "nope")).toBeNull();
  });
});
