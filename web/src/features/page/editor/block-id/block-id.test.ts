// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import Collaboration from "@tiptap/extension-collaboration";
import * as Y from "yjs";
import { afterEach, describe, expect, it } from "vitest";
import { testPageExtensions } from "../test-extensions";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  document.body.replaceChildren();
});

const PAGE =
  '<p>Linha A</p><div data-vindra-reference data-target-id="0a1b2c3d-0000-4000-8000-0000000000e2"></div>' +
  '<div data-type="mindMap"></div><div data-vindra-collection data-title="Tarefas"></div><p>Linha B</p>';

/** An editor holding PAGE, editing the shared room's document or with a history of its own. */
function open(shared: boolean): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  const room = new Y.Doc();
  editor = new Editor({
    element,
    extensions: testPageExtensions(shared ? { collaboration: [Collaboration.configure({ document: room, field: "body" })] } : {}),
  });
  // The page as it was opened: not a step of its own history.
  editor.chain().setMeta("addToHistory", false).setContent(PAGE).run();
  return editor;
}

// Replacing everything leaves new blocks without ids; their ids must come back and go with the same undo step.
describe.each([
  ["in the shared room", true],
  ["with the editor's own history", false],
])("the whole page replaced %s", (_, shared) => {
  it.each([
    ["by a character", (target: Editor) => target.commands.insertContent("z")],
    ["by Backspace", (target: Editor) => target.commands.deleteSelection()],
    ["by pasted blocks", (target: Editor) => target.commands.insertContent("<h2>Novo</h2><p>texto</p>")],
  ])("%s comes back whole with one undo and goes again with one redo", (_, replace) => {
    const target = open(shared);
    const before = target.getJSON();
    target.commands.selectAll();
    replace(target);
    const replaced = target.getJSON();
    expect(replaced).not.toEqual(before);
    target.commands.undo();
    expect(target.getJSON()).toEqual(before);
    target.commands.redo();
    expect(target.getJSON()).toEqual(replaced);
  });
});
