// @vitest-environment happy-dom
import { Editor, getHTMLFromFragment, type JSONContent } from "@tiptap/core";
import { DOMSerializer } from "@tiptap/pm/model";
import { afterEach, describe, expect, it, vi } from "vitest";
import { testPageExtensions } from "../test-extensions";
import { PageBodies, pageBodies } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  vi.restoreAllMocks();
});

const text = (value: string, marks?: JSONContent["marks"]): JSONContent => ({
  type: "text",
  text: value,
  ...(marks ? { marks } : {}),
});
const paragraph = (...content: JSONContent[]): JSONContent => ({ type: "paragraph", content });

/** A page with blocks of many kinds and marks. */
const PAGE: JSONContent = {
  type: "doc",
  content: [
    { type: "heading", attrs: { level: 2, textAlign: "center" }, content: [text("Título")] },
    paragraph(
      text("negrito", [{ type: "bold" }]),
      text(" e "),
      text("link", [{ type: "link", attrs: { href: "https://a.test" } }]),
    ),
    { type: "bulletList", content: [{ type: "listItem", content: [paragraph(text("item"))] }] },
    { type: "taskList", content: [{ type: "taskItem", attrs: { checked: true }, content: [paragraph(text("feito"))] }] },
    { type: "blockquote", content: [paragraph(text("citação"))] },
    { type: "callout", attrs: { tone: "warning", emoji: "⚠️" }, content: [paragraph(text("atenção"))] },
    {
      type: "table",
      content: [
        {
          type: "tableRow",
          content: [{ type: "tableHeader", attrs: { background: "blue" }, content: [paragraph(text("cabeça"))] }],
        },
      ],
    },
    { type: "horizontalRule" },
    { type: "image", attrs: { src: "https://a.test/i.png", alt: "foto" } },
    {
      type: "columnList",
      attrs: { cols: 2 },
      content: [1, 2].map((n) => ({ type: "column", content: [paragraph(text(`coluna ${n}`))] })),
    },
    paragraph(),
  ],
};

function open(content: JSONContent): Editor {
  editor = new Editor({
    element: document.createElement("div"),
    content,
    extensions: testPageExtensions(),
  });
  return editor;
}

describe("the page's body joined from its blocks", () => {
  it("is the editor's own HTML and JSON, before and after changes", () => {
    const target = open(PAGE);
    const bodies = new PageBodies(target.schema);
    expect(bodies.body(target.state.doc)).toEqual({ html: target.getHTML(), json: target.getJSON() });
    target.chain().setTextSelection(3).insertContent("novo ").run();
    target.commands.insertContentAt(target.state.doc.content.size, paragraph(text("fim")));
    expect(bodies.body(target.state.doc)).toEqual({ html: target.getHTML(), json: target.getJSON() });
  });

  it("serialises again only the blocks a change touched", () => {
    const target = open({ type: "doc", content: Array.from({ length: 200 }, (_, n) => paragraph(text(`bloco ${n}`))) });
    const bodies = pageBodies(target.schema);
    bodies.body(target.state.doc);
    const serialised = vi.spyOn(DOMSerializer.prototype, "serializeNode");
    target.chain().setTextSelection(602).insertContent("x").run();
    const { html } = bodies.body(target.state.doc);
    expect(serialised).toHaveBeenCalledTimes(1);
    expect(html).toBe(target.getHTML());
  });

  it("gives the same body when built in turns, leaving the page's other work its turns", async () => {
    const target = open({
      type: "doc",
      content: Array.from({ length: 800 }, (_, n) => paragraph(text(`bloco ${n} `.repeat(5)))),
    });
    const bodies = new PageBodies(target.schema);
    const doc = target.state.doc;
    let turns = 0;
    const counting = setInterval(() => (turns += 1), 0);
    const built = await bodies.bodyInTurns(doc);
    clearInterval(counting);
    // The document as it was asked for, whatever the editor did meanwhile.
    expect(built.html === getHTMLFromFragment(doc.content, target.schema)).toBe(true);
    expect(built.json).toEqual(doc.toJSON());
    expect(turns).toBeGreaterThan(0);
  });
  it("stops serialising at the next turn once its signal aborts", async () => {
    const target = open({
      type: "doc",
      content: Array.from({ length: 800 }, (_, n) => paragraph(text(`bloco ${n} `.repeat(5)))),
    });
    const bodies = new PageBodies(target.schema);
    const doc = target.state.doc;
    const blocks = new Set(Array.from({ length: doc.childCount }, (_, n) => doc.child(n)));
    const serialised = vi.spyOn(DOMSerializer.prototype, "serializeNode");
    // Other editors' bodies may be prepared meanwhile: only this page's blocks count.
    const blocksSerialised = () => serialised.mock.calls.filter(([node]) => blocks.has(node)).length;
    const building = new AbortController();
    const built = bodies.bodyInTurns(doc, building.signal);
    const before = blocksSerialised();
    building.abort(new Error("tecla"));
    await expect(built).rejects.toThrow("tecla");
    expect(before).toBeLessThan(800);
    expect(blocksSerialised()).toBe(before);
  });
});
