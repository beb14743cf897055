// @vitest-environment happy-dom
import { Editor, type JSONContent } from "@tiptap/core";
import Collaboration from "@tiptap/extension-collaboration";
import { yXmlFragmentToProseMirrorRootNode } from "@tiptap/y-tiptap";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { pageEditorExtensions } from "../extensions";
import { ExternalStore } from "../store";
import { differingBlocks } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const paragraph = (text: string): JSONContent => ({ type: "paragraph", content: text ? [{ type: "text", text }] : [] });

/** An editor on a shared document, and another copy of that document kept by the updates it sends. */
function sharedEditor(blocks: number) {
  const doc = new Y.Doc();
  const other = new Y.Doc();
  const updates: Uint8Array[] = [];
  doc.on("update", (update: Uint8Array) => {
    updates.push(update);
    Y.applyUpdate(other, update);
  });
  editor = new Editor({
    element: document.createElement("div"),
    extensions: pageEditorExtensions({
      workspaceId: "ws",
      placeholder: () => "",
      flows: {},
      slashStore: new ExternalStore(null),
      mentionStore: new ExternalStore(null),
      members: () => [],
      collaboration: [Collaboration.configure({ document: doc, field: "body" })],
    }),
  });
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
  return { target, doc, agrees, sent, start };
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
    const { target, doc, agrees, sent, start } = sharedEditor(300);
    agrees();
    // A key typed in the middle of a long page neither lists the page's blocks nor sends more than the key.
    const body = doc.getXmlFragment("body");
    const listed = vi.spyOn(Y.XmlFragment.prototype, "toArray");
    const typed = sent(() =>
      target
        .chain()
        .setTextSelection(start(150) + 3)
        .insertContent("a")
        .run(),
    );
    expect(listed.mock.contexts.filter((fragment) => fragment === body)).toEqual([]);
    listed.mockRestore();
    expect(typed).toBeLessThan(200);
    agrees();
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
    }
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
