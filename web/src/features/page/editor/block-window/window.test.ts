// @vitest-environment happy-dom
import { Editor, type JSONContent } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { afterEach, describe, expect, it } from "vitest";
import { pageEditorExtensions } from "../extensions";
import { ExternalStore } from "../store";
import { blockWindowKey } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const paragraph = (text: string): JSONContent => ({ type: "paragraph", content: [{ type: "text", text }] });

function open(blocks: JSONContent[]): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  editor = new Editor({
    element,
    content: { type: "doc", content: blocks },
    extensions: pageEditorExtensions({
      workspaceId: "ws",
      placeholder: () => "",
      flows: {},
      slashStore: new ExternalStore(null),
      mentionStore: new ExternalStore(null),
      members: () => [],
    }),
  });
  return editor;
}

const longPage = (count: number) => Array.from({ length: count }, (_, n) => paragraph(`bloco ${n}`));
const start = (target: Editor, index: number) => {
  let pos = 0;
  for (let at = 0; at < index; at += 1) pos += target.state.doc.child(at).nodeSize;
  return pos;
};
/** The node of top-level block `index`: its own element when drawn; a box, an element or a comment standing in. */
const element = (target: Editor, index: number) => target.view.dom.childNodes[index] as HTMLElement;
const standsIn = (node: Node) => node.nodeType === Node.COMMENT_NODE || (node as Element).classList.contains("vd-stand-in");
const standIns = (target: Editor) => Array.from(target.view.dom.childNodes).filter(standsIn).length;
/**
 * The top level as one letter per block: `d` drawn, `b` a box standing in (the first of a run, or one that
 * carries a decoration), `c` a comment standing in; runs of a letter shortened to `letter×count`.
 */
function shape(target: Editor): string {
  const letters = Array.from(target.view.dom.childNodes, (node) =>
    node.nodeType === Node.COMMENT_NODE ? "c" : (node as Element).classList.contains("vd-stand-in") ? "b" : "d",
  );
  return letters
    .join("")
    .replace(/(.)\1*/g, (run) => (run.length > 1 ? `${run[0]}×${run.length} ` : `${run} `))
    .trim();
}

describe("a long page draws the blocks near the view and stands in for the rest", () => {
  it("draws a run from the top and stands in for the rest with one box and a comment per other block", () => {
    const target = open(longPage(600));
    expect(target.view.dom.childNodes).toHaveLength(600);
    const drawn = blockWindowKey.getState(target.state)!.run.to;
    expect(shape(target)).toBe(`d×${drawn} b c×${599 - drawn}`);
    expect(element(target, 0).tagName).toBe("P");
    expect(element(target, 599).nodeType).toBe(Node.COMMENT_NODE);
    // The box is not editable, so the engine's editing steps over it as one piece; drawn blocks are.
    expect(element(target, drawn).getAttribute("contenteditable")).toBe("false");
    expect(element(target, 0).hasAttribute("contenteditable")).toBe(false);
    // The page's content is whole whatever is drawn.
    expect(target.getText().split("\n\n")).toHaveLength(600);
  });

  it("draws the blocks the selection's ends are in, and only those beside the run", () => {
    const target = open(longPage(600));
    const before = standIns(target);
    target.commands.setTextSelection(start(target, 400) + 2);
    expect(element(target, 400).tagName).toBe("P");
    expect(element(target, 400).textContent).toBe("bloco 400");
    expect(element(target, 400).hasAttribute("contenteditable")).toBe(false);
    expect(standIns(target)).toBe(before - 1);
    // The run after the block drawn for the selection starts with a box of its own.
    const drawn = blockWindowKey.getState(target.state)!.run.to;
    expect(shape(target)).toBe(`d×${drawn} b c×${399 - drawn} d b c×198`);
    target.commands.selectAll();
    expect(element(target, 599).tagName).toBe("P");
    expect(standsIn(element(target, 300))).toBe(true);
    // Back in the run: the block drawn for the selection stands in again, and its runs are one again.
    target.commands.setTextSelection(2);
    expect(shape(target)).toBe(`d×${drawn} b c×${599 - drawn}`);
  });

  it("stands in with an element for a far block another decoration marks, and with a comment again after", () => {
    const target = open(longPage(600));
    const pos = start(target, 450);
    const marked = new PluginKey("marcado");
    target.registerPlugin(
      new Plugin({
        key: marked,
        props: {
          decorations: (state) =>
            DecorationSet.create(state.doc, [Decoration.node(pos, pos + state.doc.child(450).nodeSize, { class: "marcado" })]),
        },
      }),
    );
    expect(element(target, 450).classList.contains("marcado")).toBe(true);
    expect(element(target, 450).classList.contains("vd-stand-in")).toBe(true);
    expect(element(target, 449).nodeType).toBe(Node.COMMENT_NODE);
    target.unregisterPlugin(marked);
    expect(element(target, 450).nodeType).toBe(Node.COMMENT_NODE);
    expect(target.getText().split("\n\n")).toHaveLength(600);
  });

  it("types into a drawn block without drawing any other one again", () => {
    const target = open(longPage(600));
    target.commands.setTextSelection(start(target, 3) + 3);
    const others = [0, 1, 2, 4, 5].map((index) => element(target, index));
    target.commands.insertContent("x");
    expect(element(target, 3).textContent).toBe("blxoco 3");
    const after = [0, 1, 2, 4, 5].map((index) => element(target, index));
    expect(after.map((block, at) => block === others[at])).toEqual([true, true, true, true, true]);
  });

  it("shows a block in the stand-ins' part once revealed, its own element ready at once", () => {
    const target = open(longPage(600));
    const pos = start(target, 500);
    expect(target.view.nodeDOM(pos)?.nodeType).toBe(Node.COMMENT_NODE);
    target.commands.revealBlock(pos + 1);
    expect((target.view.nodeDOM(pos) as HTMLElement).tagName).toBe("P");
    expect(blockWindowKey.getState(target.state)!.run.from).toBeLessThanOrEqual(500);
  });

  it("keeps a far block standing in while another change (a person in the room, say) rewrites it", () => {
    const target = open(longPage(600));
    const pos = start(target, 450);
    target.view.dispatch(target.state.tr.insertText("remoto ", pos + 1));
    expect(standsIn(element(target, 450))).toBe(true);
    expect(target.state.doc.child(450).textContent).toBe("remoto bloco 450");
  });

  it("draws every block for printing and returns to the run after", () => {
    const target = open(longPage(300));
    window.dispatchEvent(new Event("beforeprint"));
    expect(standIns(target)).toBe(0);
    expect(target.view.dom.querySelectorAll(":scope > p")).toHaveLength(300);
    window.dispatchEvent(new Event("afterprint"));
    expect(standIns(target)).toBeGreaterThan(200);
  });

  it("goes to the page's end with Ctrl+End, past the blocks standing in", () => {
    const target = open(longPage(600));
    target.commands.setTextSelection(2);
    target.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key: "End", ctrlKey: true, bubbles: true }));
    expect(target.state.selection.head).toBe(target.state.doc.content.size - 1);
    expect(element(target, 599).tagName).toBe("P");
  });

  it("draws blocks of every kind with their own views once near the view", () => {
    const target = open([
      ...longPage(200),
      { type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: "Seção" }] },
      { type: "callout", content: [paragraph("aviso")] },
      { type: "table", content: [{ type: "tableRow", content: [{ type: "tableCell", content: [paragraph("célula")] }] }] },
    ]);
    target.commands.selectAll();
    target.commands.revealBlock(start(target, 201));
    expect(element(target, 200).outerHTML).toMatch(/^<h2[^>]*>Seção<\/h2>$/);
    expect(element(target, 201).classList.contains("vd-callout")).toBe(true);
    expect(element(target, 202).querySelector("td")?.textContent).toBe("célula");
  });
});
