// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it, vi } from "vitest";
import { testPageExtensions } from "../test-extensions";

// The test document has no Option constructor, which the language menu uses.
vi.stubGlobal("Option", function Option(label: string, value: string) {
  return Object.assign(document.createElement("option"), { text: label, value });
});

const editors: Editor[] = [];
afterEach(() => {
  for (const editor of editors.splice(0)) editor.destroy();
});

function open(code: string | null): Editor {
  const editor = new Editor({
    element: document.createElement("div"),
    content: {
      type: "doc",
      content: [
        { type: "paragraph", content: [{ type: "text", text: "Antes do código" }] },
        ...(code === null
          ? []
          : [{ type: "codeBlock", attrs: { language: "javascript" }, content: [{ type: "text", text: code }] }]),
      ],
    },
    extensions: testPageExtensions(),
  });
  editors.push(editor);
  return editor;
}

const keywords = (editor: Editor) => [...editor.view.dom.querySelectorAll(".hljs-keyword")].map((node) => node.textContent);

describe("the code block's colours", () => {
  it("come with the grammars, which a page without code never loads", async () => {
    const plain = open(null);
    const code = open("const total = 1;\nreturn total;");
    // The grammars are on their way: the code shows uncoloured, as the page without code does.
    expect(keywords(code)).toEqual([]);
    // Loading the grammars' modules takes its time under a loaded test run.
    await vi.waitFor(() => expect(keywords(code)).toEqual(["const", "return"]), { timeout: 30_000 });
    expect(plain.view.dom.querySelector("[class^=hljs]")).toBeNull();
    // Once here, a code block typed or opened later is coloured at once.
    plain.commands.insertContentAt(plain.state.doc.content.size, {
      type: "codeBlock",
      attrs: { language: "javascript" },
      content: [{ type: "text", text: "let x = 2;" }],
    });
    expect(keywords(plain)).toEqual(["let"]);
    expect(keywords(open("if (x) {}"))).toEqual(["if"]);
  });
});
