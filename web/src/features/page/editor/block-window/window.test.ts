// @vitest-environment happy-dom
import { Editor, type JSONContent } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { EditorContent } from "@tiptap/react";
import { act, createElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { mount } from "../../../../ui/test-mount";
import { testPageExtensions } from "../test-extensions";
import { blockTops, blockWindowKey } from ".";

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
    extensions: testPageExtensions(),
  });
  return editor;
}

const longPage = (count: number) => Array.from({ length: count }, (_, n) => paragraph(`bloco ${n}`));
const standIns = (target: Editor) => target.view.dom.querySelectorAll(":scope > .vd-stand-in").length;
const start = (target: Editor, index: number) => {
  let pos = 0;
  for (let at = 0; at < index; at += 1) pos += target.state.doc.child(at).nodeSize;
  return pos;
};
/** The element of top-level block `index`, drawn (its own tag) or standing in. */
const element = (target: Editor, index: number) => target.view.dom.children[index] as HTMLElement;

describe("a long page draws the blocks near the view and stands in for the rest", () => {
  it("draws a run from the top and one element in the place of each other block", () => {
    const target = open(longPage(600));
    const children = target.view.dom.children;
    expect(children).toHaveLength(600);
    expect(element(target, 0).tagName).toBe("P");
    expect(standIns(target)).toBeGreaterThan(500);
    expect(element(target, 599).classList.contains("vd-stand-in")).toBe(true);
    // Stand-ins are not editable, so the engine's editing steps over each as one piece; drawn blocks are.
    expect(element(target, 599).getAttribute("contenteditable")).toBe("false");
    expect(element(target, 0).hasAttribute("contenteditable")).toBe(false);
    // The page's content is whole whatever is drawn.
    expect(target.getText().split("\n\n")).toHaveLength(600);
  });

  it("ends the page's last run in a box of its own, and drops it once the last block is drawn", () => {
    // WebKit walks back from the editable area's end to the first stand-in with a box at every selection change.
    const target = open(longPage(600));
    const ends = () => Array.from(target.view.dom.querySelectorAll(":scope > .vd-stand-in-end"));
    expect(ends()).toEqual([element(target, 599)]);
    target.commands.setTextSelection(start(target, 599) + 2);
    expect(element(target, 599).tagName).toBe("P");
    expect(ends()).toEqual([]);
    target.commands.setTextSelection(start(target, 1) + 2);
    expect(ends()).toEqual([element(target, 599)]);
  });

  it("keeps the end box on the page's last block through changes at the end made away from the caret", () => {
    const target = open(longPage(600));
    const ends = () => Array.from(target.view.dom.querySelectorAll(":scope > .vd-stand-in-end"));
    const last = () => element(target, target.state.doc.childCount - 1);
    const changes: [string, () => void][] = [
      [
        "a block added at the end",
        () =>
          target.view.dispatch(
            target.state.tr.insert(
              target.state.doc.content.size,
              target.schema.nodes.paragraph!.create(null, target.schema.text("novo")),
            ),
          ),
      ],
      [
        "the last blocks deleted",
        () => target.view.dispatch(target.state.tr.delete(start(target, 590), target.state.doc.content.size)),
      ],
      ["the last block rewritten", () => target.view.dispatch(target.state.tr.insertText("x", start(target, 589) + 1))],
      [
        "printed",
        () => {
          window.dispatchEvent(new Event("beforeprint"));
          expect(ends()).toEqual([]);
          window.dispatchEvent(new Event("afterprint"));
        },
      ],
    ];
    for (const [change, make] of changes) {
      make();
      expect(ends(), change).toEqual([last()]);
      expect(last().classList.contains("vd-stand-in"), change).toBe(true);
    }
  });

  it("draws the blocks the selection's ends are in, and only those beside the run", () => {
    const target = open(longPage(600));
    const before = standIns(target);
    target.commands.setTextSelection(start(target, 400) + 2);
    expect(element(target, 400).tagName).toBe("P");
    expect(element(target, 400).textContent).toBe("bloco 400");
    expect(element(target, 400).hasAttribute("contenteditable")).toBe(false);
    expect(standIns(target)).toBe(before - 1);
    target.commands.selectAll();
    expect(element(target, 599).tagName).toBe("P");
    expect(element(target, 300).classList.contains("vd-stand-in")).toBe(true);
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
    expect(target.view.nodeDOM(pos)).toHaveProperty("className", "vd-stand-in");
    target.commands.revealBlock(pos + 1);
    expect((target.view.nodeDOM(pos) as HTMLElement).tagName).toBe("P");
    expect(blockWindowKey.getState(target.state)!.run.from).toBeLessThanOrEqual(500);
  });

  it("keeps a far block standing in while another change (a person in the room, say) rewrites it", () => {
    const target = open(longPage(600));
    const pos = start(target, 450);
    target.view.dispatch(target.state.tr.insertText("remoto ", pos + 1));
    expect(element(target, 450).classList.contains("vd-stand-in")).toBe(true);
    expect(target.state.doc.child(450).textContent).toBe("remoto bloco 450");
  });

  it("gives the tops of many blocks in one pass as it gives each alone, across drawn blocks and runs of stand-ins", () => {
    const target = open(longPage(600));
    // Two runs of stand-ins: the drawn block of the caret splits them.
    target.commands.setTextSelection(start(target, 400) + 2);
    const children = Array.from(target.view.dom.children);
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      const top = children.indexOf(this) * 7;
      return DOMRect.fromRect({ x: 0, y: top, width: 600, height: 7 });
    });
    const indices = [0, 3, 150, 151, 399, 400, 401, 402, 550, 599];
    const together = blockTops(target, indices)!;
    expect(together).toEqual(indices.map((index) => blockTops(target, [index])![0]));
    expect(together[5]).toBe(400 * 7);
    expect(together[7]).toBeGreaterThan(together[6]!);
    vi.restoreAllMocks();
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

describe("a long page opens drawing only the blocks near the view", () => {
  it("never draws the far blocks, first drawing included", () => {
    const created = vi.spyOn(document, "createElement");
    try {
      const target = open(longPage(600));
      const paragraphs = created.mock.calls.filter(([tag]) => tag === "p").length;
      expect(paragraphs).toBeLessThan(100);
      expect(standIns(target)).toBeGreaterThan(500);
    } finally {
      created.mockRestore();
    }
  });

  it("keeps its stand-ins when the editor's plugins or node views are handed to it again", () => {
    const target = open(longPage(600));
    const far = element(target, 599);
    const near = element(target, 0);
    // What the editor's React component does as it mounts and unmounts, and what menus do as they appear.
    target.registerPlugin(new Plugin({ key: new PluginKey("menu") }));
    target.createNodeViews();
    target.view.setProps({ nodeViews: {} });
    expect(element(target, 599)).toBe(far);
    expect(element(target, 0)).toBe(near);
    expect(standIns(target)).toBeGreaterThan(500);
  });
});

describe("a page's embeds drawn from the editor's first draw", () => {
  const timeline = {
    type: "timeline",
    attrs: { blockId: "t", data: { events: [{ id: "e", date: "2026-01-02", title: "Marco" }] } },
  };

  it("show their content once the editor's content component is there, and again when it is put back", async () => {
    const target = open([timeline, ...longPage(600)]);
    const { host, rerender } = mount(null);
    const shown = () => host.querySelector(".vd-timeline-block .vd-timeline-view");
    const showEditor = (on: boolean) => act(async () => rerender(on ? createElement(EditorContent, { editor: target }) : null));
    await showEditor(true);
    expect(shown()).not.toBeNull();
    // The page's editor taken off and put back (the page's layout changing around it), its views kept.
    await showEditor(false);
    await showEditor(true);
    expect(shown()).not.toBeNull();
    expect(standIns(target)).toBeGreaterThan(500);
    // Taken off before the case's end destroys the editor, which would otherwise update it outside act().
    await showEditor(false);
  });
});
