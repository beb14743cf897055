// @vitest-environment happy-dom
import { Editor, type JSONContent } from "@tiptap/core";
import { Plugin, PluginKey, type Transaction } from "@tiptap/pm/state";
import Collaboration from "@tiptap/extension-collaboration";
import {
  absolutePositionToRelativePosition,
  getRelativeSelection,
  yXmlFragmentToProseMirrorRootNode,
  ySyncPluginKey,
  yUndoPluginKey,
  type ProsemirrorBinding,
} from "@tiptap/y-tiptap";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { testPageExtensions } from "../test-extensions";
import { differingBlocks, relativePositionInBlock } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const paragraph = (text: string): JSONContent => ({ type: "paragraph", content: text ? [{ type: "text", text }] : [] });

/** The page editor bound to a shared document's body; `onTransaction` sees its transactions from the first. */
const editorOn = (doc: Y.Doc, onTransaction?: (transaction: Transaction) => void) =>
  new Editor({
    element: document.createElement("div"),
    extensions: testPageExtensions({
      collaboration: [Collaboration.configure({ document: doc, field: "body" })],
    }),
    ...(onTransaction === undefined ? {} : { onTransaction: ({ transaction }) => onTransaction(transaction) }),
  });

/** An editor on a shared document, and another copy of that document kept by the updates it sends. */
function sharedEditor(blocks: number) {
  const doc = new Y.Doc();
  const other = new Y.Doc();
  const updates: Uint8Array[] = [];
  doc.on("update", (update: Uint8Array) => {
    updates.push(update);
    Y.applyUpdate(other, update);
  });
  editor = editorOn(doc);
  const target = editor;
  target.commands.setContent({ type: "doc", content: Array.from({ length: blocks }, (_, n) => paragraph(`bloco ${n}`)) });
  /** Every copy holds what the editor shows. */
  const agrees = () => {
    for (const copy of [doc, other]) {
      expect(yXmlFragmentToProseMirrorRootNode(copy.getXmlFragment("body"), target.schema).toJSON()).toEqual(
        target.state.doc.toJSON(),
      );
    }
  };
  /** Bytes of the shared updates the action sends. */
  const sent = (action: () => void) => {
    updates.length = 0;
    action();
    return updates.reduce((total, update) => total + update.length, 0);
  };
  const start = (index: number) => {
    let pos = 0;
    for (let at = 0; at < index; at += 1) pos += target.state.doc.child(at).nodeSize;
    return pos;
  };
  const binding = () => ySyncPluginKey.getState(target.state)!.binding as ProsemirrorBinding;
  /**
   * The selection the shared undo takes before a transaction, in the shared document's terms, is the one the
   * binding's own conversion gives.
   */
  const selectionAgrees = () => {
    const expected = getRelativeSelection(binding(), target.state);
    target.view.dispatch(target.state.tr);
    expect(yUndoPluginKey.getState(target.state)!.prevSel).toEqual(expected);
  };
  return { target, doc, agrees, sent, start, binding, selectionAgrees };
}

describe("the shared document follows the blocks a change touched", () => {
  it("finds the blocks between the first and the last that differ", () => {
    const { target } = sharedEditor(6);
    const before = target.state.doc;
    target.commands.insertContentAt(target.state.doc.child(0).nodeSize + 2, "x");
    expect(differingBlocks(before, target.state.doc)).toEqual({ start: 1, oldEnd: 2, newEnd: 2 });
    expect(differingBlocks(before, before)).toEqual({ start: 6, oldEnd: 6, newEnd: 6 });
  });

  it("keeps every copy equal to the editor through typing, splits, joins, new types, pastes and deletions", () => {
    const { target, doc, agrees, sent, start, binding, selectionAgrees } = sharedEditor(300);
    agrees();
    // A key typed in the middle of a long page neither lists the page's blocks, nor goes through the blocks
    // before it to find the caret in the shared document, nor sends more than the key.
    const body = doc.getXmlFragment("body");
    const listed = vi.spyOn(Y.XmlFragment.prototype, "toArray");
    const looked = vi.spyOn(binding().mapping, "get");
    const typed = sent(() =>
      target
        .chain()
        .setTextSelection(start(150) + 3)
        .insertContent("a")
        .run(),
    );
    expect(listed.mock.contexts.filter((fragment) => fragment === body)).toEqual([]);
    expect(looked.mock.calls.length).toBeLessThan(50);
    listed.mockRestore();
    looked.mockRestore();
    expect(typed).toBeLessThan(200);
    agrees();
    selectionAgrees();
    const cases: [string, () => void][] = [
      [
        "Enter in a paragraph",
        () =>
          target
            .chain()
            .setTextSelection(start(10) + 4)
            .splitBlock()
            .run(),
      ],
      [
        "Enter at a paragraph's start",
        () =>
          target
            .chain()
            .setTextSelection(start(20) + 1)
            .splitBlock()
            .run(),
      ],
      [
        "Backspace joining two paragraphs",
        () =>
          target
            .chain()
            .setTextSelection(start(30) + 1)
            .joinBackward()
            .run(),
      ],
      [
        "a paragraph made a heading",
        () =>
          target
            .chain()
            .setTextSelection(start(40) + 2)
            .setHeading({ level: 2 })
            .run(),
      ],
      [
        "a list around a paragraph",
        () =>
          target
            .chain()
            .setTextSelection(start(50) + 2)
            .toggleBulletList()
            .run(),
      ],
      [
        "three blocks pasted",
        () => target.commands.insertContentAt(start(60), [paragraph("um"), paragraph("dois"), { type: "horizontalRule" }]),
      ],
      ["a block deleted", () => target.commands.deleteRange({ from: start(70), to: start(71) })],
      ["forty blocks deleted at once", () => target.commands.deleteRange({ from: start(80), to: start(120) })],
      [
        "a block moved far down",
        () => {
          const node = target.state.doc.child(5);
          const tr = target.state.tr.delete(start(5), start(6));
          const to = (() => {
            let pos = 0;
            for (let at = 0; at < 200; at += 1) pos += tr.doc.child(at).nodeSize;
            return pos;
          })();
          target.view.dispatch(tr.insert(to, node));
        },
      ],
      [
        "the last block typed into",
        () =>
          target
            .chain()
            .setTextSelection(target.state.doc.content.size - 1)
            .insertContent("fim")
            .run(),
      ],
    ];
    for (const [, act] of cases) {
      act();
      agrees();
      selectionAgrees();
    }
  });

  it("finds a position in the shared document from its block as the binding does from the page's start", () => {
    const { target, doc, binding } = sharedEditor(0);
    target.commands.setContent({
      type: "doc",
      content: [
        paragraph("um"),
        { type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: "título" }] },
        paragraph(""),
        {
          type: "bulletList",
          content: [
            {
              type: "listItem",
              content: [
                paragraph("item"),
                { type: "bulletList", content: [{ type: "listItem", content: [paragraph("dentro")] }] },
              ],
            },
            { type: "listItem", content: [paragraph("")] },
          ],
        },
        { type: "horizontalRule" },
        {
          type: "paragraph",
          content: [
            { type: "text", text: "negrito", marks: [{ type: "bold" }] },
            { type: "text", text: " e não" },
          ],
        },
      ],
    });
    const fragment = doc.getXmlFragment("body");
    const elements = fragment.toArray() as Y.XmlElement[];
    const { mapping } = binding();
    const state = target.state;
    const shifted = [...elements.slice(1), elements[0]!];
    let found = 0;
    for (let pos = 0; pos <= state.doc.content.size; pos += 1) {
      const expected = absolutePositionToRelativePosition(pos, fragment, mapping);
      const fast = relativePositionInBlock(pos, state.doc, fragment, elements, mapping);
      if (state.doc.resolve(pos).parent.isTextblock) expect(fast, `position ${pos}`).not.toBeNull();
      if (fast !== null) ((found += 1), expect(fast, `position ${pos}`).toEqual(expected));
      // A list of elements that does not match the blocks gives no position rather than a wrong one.
      const stale = relativePositionInBlock(pos, state.doc, fragment, shifted, mapping);
      if (stale !== null) expect(stale, `position ${pos}, stale list`).toEqual(expected);
    }
    expect(found).toBeGreaterThan(30);
  });

  it("keeps a paragraph split at its start as the same shared element, its text untouched", () => {
    const { target, doc, agrees, sent, start } = sharedEditor(50);
    const element = doc.getXmlFragment("body").get(25);
    const bytes = sent(() =>
      target
        .chain()
        .setTextSelection(start(25) + 1)
        .splitBlock()
        .run(),
    );
    agrees();
    expect(doc.getXmlFragment("body").get(26)).toBe(element);
    expect(bytes).toBeLessThan(200);
  });
});

describe("the editor on a shared document", () => {
  it("starts with the shared document in it and builds it once, however often its plugins are set up again", () => {
    const doc = new Y.Doc();
    const fragment = doc.getXmlFragment("body");
    doc.transact(() => {
      for (let n = 0; n < 300; n += 1) {
        const element = new Y.XmlElement("paragraph");
        element.setAttribute("blockId", `00000000-0000-4000-9000-${n.toString(16).padStart(12, "0")}`);
        element.insert(0, [new Y.XmlText(`bloco ${n}`)]);
        fragment.insert(n, [element]);
      }
    });
    const other = new Y.Doc();
    Y.applyUpdate(other, Y.encodeStateAsUpdate(doc));
    const updates: Uint8Array[] = [];
    doc.on("update", (update: Uint8Array) => {
      updates.push(update);
      Y.applyUpdate(other, update);
    });
    // A whole page drawn in as a change goes through every plugin and the view: none is made.
    const changes: Transaction[] = [];
    editor = editorOn(doc, (transaction) => transaction.docChanged && changes.push(transaction));
    const target = editor;
    const first = target.state.doc;
    expect(first.childCount).toBe(300);
    expect(changes).toEqual([]);
    // Nor is the first document kept beside the editor's own once the editor holds it.
    expect(target.options.content).not.toBe(first);
    target.registerPlugin(new Plugin({ key: new PluginKey("menu") }));
    expect(target.state.doc).toBe(first);
    expect(updates).toEqual([]);

    // Changes still reach the editor both ways after that: another person's keeps the blocks it did not touch,
    // and one typed here writes its own block alone.
    doc.transact(() => (fragment.get(5) as Y.XmlElement).insert(1, [new Y.XmlText(" mudado")]));
    expect(target.state.doc.child(5).textContent).toBe("bloco 5 mudado");
    expect(target.state.doc.child(6)).toBe(first.child(6));
    updates.length = 0;
    target.commands.insertContentAt(1, "x");
    expect((fragment.get(0) as Y.XmlElement).toString()).toContain("xbloco 0");
    expect(updates.reduce((total, update) => total + update.length, 0)).toBeLessThan(64);
    expect(yXmlFragmentToProseMirrorRootNode(other.getXmlFragment("body"), target.schema).toJSON()).toEqual(
      target.state.doc.toJSON(),
    );
  });

  it("starts empty and lets the binding fit a page whose blocks the document does not take as they stand", () => {
    const doc = new Y.Doc();
    const fragment = doc.getXmlFragment("body");
    const first = new Y.XmlElement("paragraph");
    first.insert(0, [new Y.XmlText("um")]);
    // A list item outside its list: a block type of the schema, though not one the document holds at its top.
    const item = new Y.XmlElement("listItem");
    const inside = new Y.XmlElement("paragraph");
    inside.insert(0, [new Y.XmlText("dois")]);
    item.insert(0, [inside]);
    fragment.insert(0, [first, item]);
    editor = editorOn(doc);
    const target = editor;
    expect(() => target.state.doc.check()).not.toThrow();
    expect(target.state.doc.textContent).toBe("umdois");
    target.commands.insertContentAt(1, "x");
    expect(yXmlFragmentToProseMirrorRootNode(fragment, target.schema).toJSON()).toEqual(target.state.doc.toJSON());
  });

  it("takes the changes made to the shared document while it was off the page when it is put back", () => {
    const doc = new Y.Doc();
    editor = editorOn(doc);
    const target = editor;
    target.commands.setContent({ type: "doc", content: [paragraph("um"), paragraph("dois")] });
    const fragment = doc.getXmlFragment("body");
    target.unmount();
    doc.transact(() => (fragment.get(1) as Y.XmlElement).insert(1, [new Y.XmlText(" e três")]));
    target.mount(document.createElement("div"));
    expect(target.state.doc.child(1).textContent).toBe("dois e três");
    expect(yXmlFragmentToProseMirrorRootNode(fragment, target.schema).toJSON()).toEqual(target.state.doc.toJSON());
  });

  it("links an address where it is typed, not where it is drawn from the shared document", () => {
    const doc = new Y.Doc();
    editor = editorOn(doc);
    const target = editor;
    target.commands.setContent({ type: "doc", content: [paragraph("um")] });
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    peer.on("update", (update: Uint8Array) => Y.applyUpdate(doc, update));
    const block = new Y.XmlElement("paragraph");
    block.insert(0, [new Y.XmlText("veja https://a.test ")]);
    peer.getXmlFragment("body").insert(1, [block]);
    const links = () =>
      target.state.doc
        .child(1)
        .content.toJSON()
        .filter((text: JSONContent) => text.marks?.length);
    expect(target.state.doc.child(1).textContent).toBe("veja https://a.test ");
    expect(links()).toEqual([]);
    expect(peer.getXmlFragment("body").toString()).not.toContain("link");

    target
      .chain()
      .setTextSelection(target.state.doc.content.size - 1)
      .insertContent("e https://b.test")
      .run();
    target.chain().insertContent(" ").run();
    expect(links()).toEqual([expect.objectContaining({ text: "https://b.test" })]);
  });
});
