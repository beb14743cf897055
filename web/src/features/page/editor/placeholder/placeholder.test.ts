// @vitest-environment happy-dom
import { Editor, type JSONContent } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { testPageExtensions } from "../test-extensions";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const paragraph = (text = ""): JSONContent =>
  text === "" ? { type: "paragraph" } : { type: "paragraph", content: [{ type: "text", text }] };

/** An editor on `blocks` with the caret at `caret`, or in the last block. */
function open(blocks: JSONContent[], caret: number | "end", editable = true): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  editor = new Editor({
    element,
    editable,
    content: { type: "doc", content: blocks },
    extensions: testPageExtensions({ placeholder: () => "Escreva" }),
  });
  editor.commands.setTextSelection(caret === "end" ? editor.state.doc.content.size - 1 : caret);
  return editor;
}

/** The hinted blocks: their text, classes and hint. */
const hinted = (target: Editor) =>
  Array.from(target.view.dom.querySelectorAll("[data-placeholder]")).map((block) => ({
    text: block.textContent,
    className: block.className,
    hint: block.getAttribute("data-placeholder"),
  }));

describe("the hint in the caret's empty block", () => {
  const longPage = [...Array.from({ length: 300 }, (_, n) => paragraph(`bloco ${n}`)), paragraph()];

  it.each<{ name: string; blocks: JSONContent[]; caret: number | "end"; want: string }>([
    { name: "an empty page", blocks: [paragraph()], caret: 1, want: "is-empty is-editor-empty" },
    { name: "a page of empty blocks only", blocks: [paragraph(), paragraph()], caret: "end", want: "is-empty is-editor-empty" },
    { name: "an empty block at the end of a long page", blocks: longPage, caret: "end", want: "is-empty" },
    { name: "an empty block before text", blocks: [paragraph(), paragraph("texto")], caret: 1, want: "is-empty" },
  ])("shows in $name", ({ blocks, caret, want }) => {
    expect(hinted(open(blocks, caret))).toEqual([{ text: "", className: want, hint: "Escreva" }]);
  });

  it("does not show in a block with text, nor in an empty one on a read-only page", () => {
    expect(hinted(open([paragraph(), paragraph("texto")], 3))).toEqual([]);
    editor!.destroy();
    expect(hinted(open([paragraph()], 1, false))).toEqual([]);
  });

  it("follows the caret, and shows in the first block with the whole page selected", () => {
    const target = open([paragraph(), paragraph("texto"), paragraph()], "end");
    expect(hinted(target)).toHaveLength(1);
    expect(target.view.dom.lastElementChild!.getAttribute("data-placeholder")).toBe("Escreva");
    target.commands.selectAll();
    expect(target.view.dom.firstElementChild!.getAttribute("data-placeholder")).toBe("Escreva");
  });
});
