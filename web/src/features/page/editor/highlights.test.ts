// @vitest-environment happy-dom
import { Editor, type JSONContent } from "@tiptap/core";
import { afterEach, describe, expect, it, vi } from "vitest";
import { formatMention } from "../outside";
import { testPageExtensions } from "./test-extensions";

// The test document has no Option constructor, which the code block's language menu uses.
vi.stubGlobal("Option", function Option(label: string, value: string) {
  return Object.assign(document.createElement("option"), { text: label, value });
});

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const FAR = 500;
const ANA = "8a1f0c2e-3b4d-4e5f-8a6b-7c8d9e0f1a2b";
const BIA = "9b2e1d3f-4c5e-4f60-9b7c-8d9e0f1a2b3c";
const paragraph = (text: string, blockId?: string): JSONContent => ({
  type: "paragraph",
  ...(blockId === undefined ? {} : { attrs: { blockId } }),
  content: [{ type: "text", text }],
});

/** A long page whose block `FAR`, standing in at first, holds a mention and a comment, and a code block follows it. */
function open(): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  const blocks = Array.from({ length: 600 }, (_, n) => paragraph(`bloco ${n}`));
  blocks[FAR] = paragraph(`fala com ${formatMention("Ana Lima", ANA)}`, "far");
  blocks[FAR + 1] = { type: "codeBlock", attrs: { language: "javascript" }, content: [{ type: "text", text: "const x = 1;" }] };
  editor = new Editor({ element, content: { type: "doc", content: blocks }, extensions: testPageExtensions() });
  editor.commands.setCommentedBlocks(["far"]);
  return editor;
}

const startOf = (target: Editor, index: number) => {
  let pos = 0;
  for (let at = 0; at < index; at += 1) pos += target.state.doc.child(at).nodeSize;
  return pos;
};
/** The element of the block holding the mention and the comment, wherever changes have moved it. */
const far = (target: Editor) => {
  let found = -1;
  target.state.doc.forEach((block, pos) => {
    if (block.attrs.blockId === "far") found = pos;
  });
  return target.view.nodeDOM(found) as HTMLElement;
};
const farCode = (target: Editor) => target.view.dom.children[FAR + 1] as HTMLElement;
const keywords = (element: Element) => [...element.querySelectorAll(".hljs-keyword")].map((node) => node.textContent);
/** What block `FAR` shows of its highlights. */
const shown = (target: Editor) => ({
  drawn: !far(target).classList.contains("vd-stand-in"),
  commented: far(target).classList.contains("vd-block-commented"),
  mention: far(target).querySelector(".mention-badge")?.getAttribute("data-mention-name") ?? null,
});

describe("highlights of a block drawn after the page's first drawing", () => {
  it.each([
    {
      way: "revealed, as a scroll or a link to it does",
      draw: (target: Editor) => target.commands.revealBlock(startOf(target, FAR) + 1),
    },
    { way: "holding the caret", draw: (target: Editor) => target.commands.setTextSelection(startOf(target, FAR) + 2) },
    { way: "drawn for printing", draw: () => window.dispatchEvent(new Event("beforeprint")) },
    {
      way: "drawn after the whole page was replaced, as the switch to the shared document does",
      draw: (target: Editor) => {
        target.commands.setContent(target.getJSON());
        target.commands.revealBlock(startOf(target, FAR) + 1);
      },
    },
    {
      way: "moved into the drawn place of the caret's block, which someone else deleted",
      draw: (target: Editor) => {
        target.commands.setTextSelection(startOf(target, FAR - 1) + 2);
        target.view.dispatch(target.state.tr.delete(startOf(target, FAR - 1), startOf(target, FAR)));
      },
    },
  ])("are shown when it is $way", ({ draw }) => {
    const target = open();
    expect(shown(target)).toEqual({ drawn: false, commented: false, mention: null });
    draw(target);
    expect(shown(target)).toEqual({ drawn: true, commented: true, mention: "@Ana Lima" });
    window.dispatchEvent(new Event("afterprint"));
  });

  it("follow the comments set while the block stands in, and the changes made to it then", () => {
    const target = open();
    target.commands.setCommentedBlocks([]);
    // Someone else rewrites the far block: its mention goes, another comes.
    const pos = startOf(target, FAR);
    target.view.dispatch(target.state.tr.insertText(`${formatMention("Bia", BIA)} `, pos + 1, pos + 1 + "fala com ".length));
    target.commands.setCommentedBlocks(["far"]);
    target.commands.revealBlock(pos + 1);
    expect(shown(target)).toEqual({ drawn: true, commented: true, mention: "@Bia" });
    expect(far(target).querySelectorAll(".mention-badge")).toHaveLength(2);
  });

  it("colour a code block drawn later, the grammars being here", async () => {
    const target = open();
    expect(farCode(target).classList.contains("vd-stand-in")).toBe(true);
    // The grammars come with the first code block drawn: this one, drawn for printing.
    window.dispatchEvent(new Event("beforeprint"));
    // Loading the grammars' modules takes its time under a loaded test run.
    await vi.waitFor(() => expect(keywords(farCode(target))).toEqual(["const"]), { timeout: 30_000 });
    window.dispatchEvent(new Event("afterprint"));
    editor!.destroy();
    const again = open();
    expect(farCode(again).classList.contains("vd-stand-in")).toBe(true);
    again.commands.revealBlock(startOf(again, FAR + 1) + 1);
    expect(keywords(farCode(again))).toEqual(["const"]);
  }, 40_000);
});
