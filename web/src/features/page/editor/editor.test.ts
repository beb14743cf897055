// @vitest-environment happy-dom
import { Editor, type Extensions, type JSONContent } from "@tiptap/core";
import Collaboration from "@tiptap/extension-collaboration";
import * as Y from "yjs";
import { afterEach, describe, expect, it } from "vitest";
import { listBlocks } from "../model";
import { PAGE_TREE_EXCESS, PAGE_TREE_LIMITS } from "../outside";
import { ensureBlockIdAt } from "./block-id";
import { historyFlags, subscribeHistory } from "./formatting";
import { PAGE_CONTENT_FITTED } from "./limits";
import { testPageExtensions } from "./test-extensions";
import { findKey, findMatches, readFind } from "./find";
import { characterCount, readPageIndex } from "./page-index";
import { filterCommands, slashCommands, SLASH_COMMAND_COUNT } from "./slash";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(
  content: JSONContent | string | undefined,
  collaboration?: Extensions,
  notifyLimits?: (text: string) => void,
): Editor {
  editor = new Editor({
    element: document.createElement("div"),
    ...(content === undefined ? {} : { content }),
    extensions: testPageExtensions({
      ...(collaboration ? { collaboration } : {}),
      ...(notifyLimits === undefined ? {} : { notifyLimits }),
    }),
  });
  return editor;
}

const paragraph = (text: string, blockId: string | null = null): JSONContent => ({
  type: "paragraph",
  attrs: { blockId },
  content: text ? [{ type: "text", text }] : [],
});
const ids = (target: Editor) => listBlocks(target.state.doc).map((entry) => entry.id);
const texts = (target: Editor) => listBlocks(target.state.doc).map((entry) => entry.text);

describe("block ids", () => {
  it.each([
    ["missing", [paragraph("a"), paragraph("b", "b1")]],
    ["empty", [paragraph("a", ""), paragraph("b", "b1")]],
    ["repeated", [paragraph("a", "b1"), paragraph("b", "b1")]],
  ])("a %s id is repaired on load, the first holder of an id keeps it", async (_, content) => {
    const target = open({ type: "doc", content });
    await new Promise((done) => setTimeout(done));
    const found = ids(target);
    expect(found).toHaveLength(2);
    expect(new Set(found).size).toBe(2);
    expect(found[1] === "b1" || found[0] === "b1").toBe(true);
    if (content[0]!.attrs!.blockId === "b1") expect(found[0]).toBe("b1");
  });

  it("gives a split paragraph its own id and keeps the repair out of the undo history", () => {
    const target = open({ type: "doc", content: [paragraph("ab", "p1")] });
    target.commands.setTextSelection(2);
    target.commands.splitBlock();
    expect(ids(target)[0]).toBe("p1");
    expect(new Set(ids(target)).size).toBe(2);
    target.commands.undo();
    expect(target.state.doc.childCount).toBe(1);
    expect(ids(target)).toEqual(["p1"]);
  });

  it("gives pasted blocks new ids, even a copy pasted above its original", () => {
    const target = open({ type: "doc", content: [paragraph("", "empty"), paragraph("original", "keep")] });
    target.commands.setTextSelection(1);
    target.view.pasteHTML('<p data-block-id="keep">copia 1</p><p data-block-id="keep">copia 2</p><p data-block-id="x">x</p>');
    const blocks = listBlocks(target.state.doc);
    expect(blocks.find((entry) => entry.text === "original")!.id).toBe("keep");
    const all = blocks.map((entry) => entry.id);
    expect(new Set(all).size).toBe(all.length);
    expect(all).not.toContain("x");
  });

  it("hands out an id for a block without one, out of the history", () => {
    const target = open({ type: "doc", content: [paragraph("a", "p1")] });
    const tr = target.state.tr
      .setNodeAttribute(0, "blockId", null)
      .setMeta("vindraBlockIdRepair", ["skip"])
      .setMeta("addToHistory", false);
    target.view.dispatch(tr);
    expect(ids(target)).toEqual([]);
    const id = ensureBlockIdAt(target, 0);
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    expect(ids(target)).toEqual([id]);
    expect(target.can().undo()).toBe(false);
  });
});

describe("page limits", () => {
  const opened = (content: JSONContent | string) => {
    const told: string[] = [];
    return { editor: open(content, undefined, (text) => told.push(text)), told };
  };
  const depth = (target: Editor) => {
    let deepest = 0;
    target.state.doc.descendants((_, pos) => void (deepest = Math.max(deepest, target.state.doc.resolve(pos).depth + 1)));
    return deepest;
  };
  const nestedHtml = (levels: number) => "<ul><li><p>x</p>".repeat(levels) + "</li></ul>".repeat(levels);
  const tableHtml = (first: string, rows: number) =>
    `<table><tr><td ${first}>x</td></tr>${"<tr><td>y</td></tr>".repeat(rows)}</table>`;

  it.each([
    ["a cell spanning 999,999 columns above 19 rows", tableHtml('colspan="999999"', 19), PAGE_TREE_EXCESS.table.text],
    ["a list nested 300 deep", nestedHtml(300), PAGE_TREE_EXCESS.depth.text],
  ])("refuses a paste of %s with its reason, leaving the page as it was", (_, html, reason) => {
    const { editor: target, told } = opened({ type: "doc", content: [paragraph("antes", "p1")] });
    target.commands.setTextSelection(3);
    target.view.pasteHTML(html);
    expect(told).toEqual([reason]);
    expect(target.getText()).toBe("antes");
  });

  it("takes the 63-byte table as a browser does: one row of a thousand columns", () => {
    const { editor: target, told } = opened({ type: "doc", content: [paragraph("", "p1")] });
    target.commands.setTextSelection(1);
    target.view.pasteHTML('<table><tr><td colspan="999999">x</td></tr></table>');
    expect(told).toEqual([]);
    const cell = target.state.doc.nodeAt(
      target.state.doc.child(0).type.name === "table" ? 2 : target.state.doc.child(0).nodeSize + 2,
    );
    expect(cell?.attrs.colspan).toBe(1_000);
  });

  it("refuses a paste of more text than a page takes at once", () => {
    const { editor: target, told } = opened({ type: "doc", content: [paragraph("", "p1")] });
    target.commands.setTextSelection(1);
    target.view.pasteText("a".repeat(PAGE_TREE_LIMITS.textCharacters + 1));
    expect(told).toEqual([PAGE_TREE_EXCESS.text.text]);
    expect(target.getText()).toBe("");
  });

  it("fits a document set from elsewhere, and a peer's change, before drawing it", () => {
    const { editor: target, told } = opened({ type: "doc", content: [paragraph("a", "p1")] });
    target.commands.setContent(
      `${nestedHtml(300)}<table><tr><td rowspan="70000">x</td><td>y</td></tr><tr><td>z</td></tr></table>`,
    );
    expect(depth(target)).toBeLessThanOrEqual(PAGE_TREE_LIMITS.depth);
    let cellPos = -1;
    target.state.doc.descendants((node, pos) => void (node.type.name === "tableCell" && cellPos < 0 && (cellPos = pos)));
    expect(target.state.doc.nodeAt(cellPos)?.attrs.rowspan).toBe(2);
    expect(told).toEqual([PAGE_CONTENT_FITTED]);

    // A peer's change comes as a shared-document transaction: a span out of bounds is bounded before it is drawn.
    const remote = target.state.tr.setNodeAttribute(cellPos, "colspan", 999_999).setMeta("y-sync$", { isChangeOrigin: true });
    target.view.dispatch(remote);
    expect(target.state.doc.nodeAt(cellPos)?.attrs.colspan).toBe(PAGE_TREE_LIMITS.colspan);
    expect(told).toEqual([PAGE_CONTENT_FITTED, PAGE_CONTENT_FITTED]);
  });

  it("refuses the person's own edit that would nest past the limit, and takes it just inside", () => {
    // Two items at the deepest level a list item's paragraph may have: sinking the second goes two levels deeper.
    let inner = "<li><p>a</p></li><li><p>b</p></li>";
    for (let level = 1; level < 19; level += 1) inner = `<li><p>n</p><ul>${inner}</ul></li>`;
    const { editor: target, told } = opened(`<ul>${inner}</ul>`);
    expect(depth(target)).toBe(PAGE_TREE_LIMITS.depth);
    let last = 0;
    target.state.doc.descendants((node, pos) => void (node.textContent === "b" && node.isTextblock && (last = pos)));
    target.commands.setTextSelection(last + 1);
    expect(target.commands.sinkListItem("listItem")).toBe(true);
    expect(depth(target)).toBe(PAGE_TREE_LIMITS.depth);
    expect(told).toEqual([PAGE_TREE_EXCESS.depth.text]);
  });
});

describe("find", () => {
  it("counts matches per text node, never across a mark border, and replaces all in one step", () => {
    const target = open("<p>banana</p><p><strong>b</strong>a Ban</p>");
    const search = (text: string, caseSensitive = false) => findMatches(target.state.doc, 0, { text, caseSensitive }).length;
    expect(search("a")).toBe(5);
    expect(search("ba")).toBe(2);
    expect(search("Ban", true)).toBe(1);
    expect(search("ban", true)).toBe(1);
    target.view.dispatch(target.state.tr.setMeta(findKey, { text: "an", caseSensitive: false }));
    expect(readFind(target.state).matches).toHaveLength(3);
    // Typing elsewhere moves the matches along and finds new ones in the touched block only.
    target.commands.insertContentAt(1, "an ");
    expect(readFind(target.state).matches).toHaveLength(4);
    const tr = target.state.tr;
    for (const match of [...readFind(target.state).matches].reverse()) tr.insertText("AN", match.from, match.to);
    target.view.dispatch(tr);
    expect(target.getText()).toContain("AN bANANa");
    target.commands.undo();
    expect(target.getText()).toContain("an banana");
  });
});

describe("comment highlights", () => {
  it("keep the marks of the blocks on either side of the one being typed in", () => {
    const target = open({ type: "doc", content: [paragraph("a", "c1"), paragraph("b", "p2"), paragraph("c", "c3")] });
    target.commands.setCommentedBlocks(["c1", "c3"]);
    const marked = () => [...target.view.dom.querySelectorAll(".vd-block-commented")].map((block) => block.textContent);
    expect(marked()).toEqual(["a", "c"]);
    target.commands.setTextSelection(5);
    target.commands.insertContent("x");
    expect(target.state.doc.child(1).textContent).toBe("bx");
    expect(marked()).toEqual(["a", "c"]);
  });
});

describe("page index", () => {
  it("keeps the counts and headings as blocks change", () => {
    const target = open("<h1>Um título</h1><p>duas palavras</p>");
    const read = () => readPageIndex(target.state)!;
    expect([read().words, characterCount(read())]).toEqual([4, "Um título\nduas palavras".length]);
    const headings = read().headings;
    target.commands.insertContentAt(target.state.doc.content.size - 1, " mais");
    expect(read().words).toBe(5);
    expect(read().headings).toBe(headings);
    target.commands.insertContentAt(3, "X");
    expect(read().headings).toEqual([{ level: 1, text: "UmX título" }]);
  });
});

describe("slash catalogue", () => {
  const titles = (query: string) =>
    filterCommands(
      slashCommands({
        openImageDialog: () => {},
        openReferencePicker: () => {},
        openBoardPicker: () => {},
        createBoardEmbed: () => {},
        createCollectionEmbed: () => {},
        openCollectionEmbedChooser: () => {},
      }),
      query,
    ).map((command) => command.title);

  it("holds 26 commands when every flow is there, and drops those whose flow is not", () => {
    expect(titles("")).toHaveLength(SLASH_COMMAND_COUNT);
    expect(slashCommands().map((command) => command.id)).not.toContain("image");
  });

  it.each([
    ["tres", ["Três colunas"]],
    ["/ TRÊS ", ["Três colunas"]],
    ["colu", ["Tabela", "Duas colunas", "Três colunas", "Quatro colunas"]],
    ["zzz", []],
  ])("%j finds %j", (query, expected) => expect(titles(query)).toEqual(expected));
});

it("lists the labels of the block outline through the editor's tree", () => {
  const target = open({ type: "doc", content: [paragraph("texto", "a"), { type: "horizontalRule", attrs: { blockId: "hr" } }] });
  expect(texts(target)).toEqual(["texto", "Divisor"]);
});

describe("undo and redo state", () => {
  const typeAndUndo = (target: Editor) => {
    const seen: boolean[] = [];
    const stop = subscribeHistory(target, () => seen.push(historyFlags(target.state).canRedo));
    target.commands.focus("end");
    target.commands.insertContent("novo");
    const typed = historyFlags(target.state);
    target.commands.undo();
    stop();
    return { typed, undone: historyFlags(target.state), seen };
  };

  it.each([
    ["the editor's own history", () => open({ type: "doc", content: [paragraph("a")] })],
    ["the shared room's history", () => open(undefined, [Collaboration.configure({ document: new Y.Doc(), field: "body" })])],
  ])("follows %s, and the listener hears redo become possible", (_, make) => {
    const target = make();
    expect(historyFlags(target.state)).toEqual({ canUndo: false, canRedo: false });
    const { typed, undone, seen } = typeAndUndo(target);
    expect(typed).toEqual({ canUndo: true, canRedo: false });
    expect(undone).toEqual({ canUndo: false, canRedo: true });
    expect(seen.at(-1)).toBe(true);
    expect(target.getText()).not.toContain("novo");
  });
});
