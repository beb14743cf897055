// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import Collaboration from "@tiptap/extension-collaboration";
import { yXmlFragmentToProseMirrorRootNode } from "@tiptap/y-tiptap";
import * as Y from "yjs";
import { afterEach, describe, expect, it } from "vitest";
import { testPageExtensions } from "../test-extensions";
import { peekState } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  document.body.replaceChildren();
});

/** An editor on the page holding "Hello" and "world", shared through `room`, with the caret after "Hello". */
function open(room = new Y.Doc()): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  editor = new Editor({
    element,
    extensions: testPageExtensions({ collaboration: [Collaboration.configure({ document: room, field: "body" })] }),
  });
  editor.commands.setContent({
    type: "doc",
    content: [
      { type: "paragraph", content: [{ type: "text", text: "Hello" }] },
      { type: "paragraph", content: [{ type: "text", text: "world" }] },
    ],
  });
  editor.view.focus();
  editor.commands.setTextSelection(6);
  document.getSelection()!.collapse(editor.view.dom.querySelector("p")!.firstChild, 5);
  return editor;
}

/** Presses a printable key in the editor as the browser sends it: its keydown, then its keypress. */
function type(target: Editor, key: string): void {
  const view = target.view;
  view.dom.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  const event = new KeyboardEvent("keypress", { key, bubbles: true, cancelable: true });
  Object.defineProperty(event, "charCode", { value: key.charCodeAt(0) });
  view.dom.dispatchEvent(event);
}

const afterFrame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));

/** Counts the editor's transactions that change its document from now on. */
function countChanges(target: Editor): { count: number } {
  const changes = { count: 0 };
  target.on("transaction", ({ transaction }) => {
    if (transaction.docChanged) changes.count += 1;
  });
  return changes;
}

const firstText = (target: Editor) => target.view.dom.querySelector("p")!.textContent;
const sharedText = (room: Y.Doc, target: Editor) => {
  const doc = yXmlFragmentToProseMirrorRootNode(room.getXmlFragment("body"), target.schema);
  return doc.textBetween(0, doc.content.size, "|");
};

describe("a character typed at a caret", () => {
  it("shows at once, and anything that reads the editor afterwards finds it in the document", () => {
    const room = new Y.Doc();
    const target = open(room);
    type(target, "!");
    expect(firstText(target)).toBe("Hello!");
    // Not in the editor's document yet: it waits for the frame to pass.
    expect(peekState(target.view).doc.firstChild!.textContent).toBe("Hello");
    expect(target.state.doc.firstChild!.textContent).toBe("Hello!");
    expect(target.state.selection.from).toBe(7);
    expect(sharedText(room, target)).toBe("Hello!|world");
  });

  it("keeps every key in order when keys come faster than frames, and a command after them builds on them all", () => {
    const target = open();
    for (const key of "abc") type(target, key);
    target.commands.insertContent("d");
    expect(target.getText({ blockSeparator: "|" })).toBe("Helloabcd|world");
    expect(firstText(target)).toBe("Helloabcd");
  });

  it("is applied after the frame that shows it, without anything reading the editor", async () => {
    const room = new Y.Doc();
    const target = open(room);
    type(target, "x");
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    expect(peekState(target.view).doc.firstChild!.textContent).toBe("Hellox");
    expect(sharedText(room, target)).toBe("Hellox|world");
  });

  it("is kept, with a change from someone else to the shared page that comes before the frame", () => {
    const room = new Y.Doc();
    const target = open(room);
    const other = new Y.Doc();
    Y.applyUpdate(other, Y.encodeStateAsUpdate(room));
    type(target, "!");
    const secondText = (other.getXmlFragment("body").get(1) as Y.XmlElement).get(0) as Y.XmlText;
    secondText.insert(5, "?");
    Y.applyUpdate(room, Y.encodeStateAsUpdate(other, Y.encodeStateVector(room)));
    expect(target.getText({ blockSeparator: "|" })).toBe("Hello!|world?");
    expect(firstText(target)).toBe("Hello!");
    expect(sharedText(room, target)).toBe("Hello!|world?");
  });

  it("is kept when the browser's own editing puts in the next character (an input method's, say)", async () => {
    const target = open();
    type(target, "a");
    const view = target.view;
    view.dom.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", data: "í", bubbles: true }));
    const text = view.dom.querySelector("p")!.firstChild as Text;
    text.insertData(6, "í");
    document.getSelection()!.collapse(text, 7);
    view.dom.dispatchEvent(new InputEvent("input", { inputType: "insertText", data: "í", bubbles: true }));
    await new Promise((done) => setTimeout(done, 50));
    expect(target.getText({ blockSeparator: "|" })).toBe("Helloaí|world");
    expect(firstText(target)).toBe("Helloaí");
  });

  // The view places a press, a drop or a composition by the page's text nodes and its record of them; the
  // character is already in the page, so that record must hold it before the view reads the event.
  it.each([
    // Without a place: the test's page lays nothing out, so the editor's handling of a press stops short.
    ["mousedown", (init: EventInit) => new Event("mousedown", init)],
    ["pointerdown", (init: EventInit) => new PointerEvent("pointerdown", init)],
    ["touchstart", (init: EventInit) => new TouchEvent("touchstart", { ...init, touches: [] })],
    ["drop", (init: EventInit) => new DragEvent("drop", init)],
    ["compositionstart", (init: EventInit) => new CompositionEvent("compositionstart", init)],
    ["keydown", (init: EventInit) => new KeyboardEvent("keydown", { ...init, key: "ArrowLeft" })],
  ])("is applied before the editor reads a %s in the page", (_, make) => {
    const target = open();
    type(target, "!");
    const paragraph = target.view.dom.querySelector("p")!;
    const text = paragraph.firstChild!;
    // What the editor finds when the event reaches it, before any of its own handlers has read its state.
    let seen: { text: string; after: number } | null = null;
    paragraph.addEventListener(
      make({}).type,
      () => {
        // Past the character in the page must be past it in the document, not before it.
        seen = { text: peekState(target.view).doc.firstChild!.textContent, after: target.view.posAtDOM(text, 6) };
      },
      { capture: true },
    );
    text.dispatchEvent(make({ bubbles: true, cancelable: true }));
    expect(seen).toEqual({ text: "Hello!", after: 7 });
  });

  it("is kept when the editor is closed right after it", () => {
    const room = new Y.Doc();
    const target = open(room);
    type(target, "y");
    const { schema } = target;
    target.destroy();
    editor = null;
    expect(sharedText(room, { schema } as Editor)).toBe("Helloy|world");
  });

  it("takes the marks chosen for it, going in through the editor's transaction at once", () => {
    const target = open();
    target.commands.toggleBold();
    type(target, "B");
    expect(peekState(target.view).doc.firstChild!.toJSON()).toEqual({
      type: "paragraph",
      attrs: expect.anything(),
      content: [
        { type: "text", text: "Hello" },
        { type: "text", text: "B", marks: [{ type: "bold" }] },
      ],
    });
    expect(target.view.dom.querySelector("p strong")?.textContent).toBe("B");
  });
});

// Keys that come faster than frames (a burst, or a machine too busy to draw) must not each cost the editor's
// whole work: letters and digits wait together, and anything that could complete an input rule ends the run.
describe("characters typed before a frame", () => {
  it("go into the editor's document in one transaction, in order, and reach the shared page", async () => {
    const room = new Y.Doc();
    const target = open(room);
    const changes = countChanges(target);
    for (const key of "abc123") type(target, key);
    expect(firstText(target)).toBe("Helloabc123");
    expect(changes.count).toBe(0);
    await afterFrame();
    expect(changes.count).toBe(1);
    expect(peekState(target.view).doc.firstChild!.textContent).toBe("Helloabc123");
    expect(peekState(target.view).selection.from).toBe(12);
    expect(sharedText(room, target)).toBe("Helloabc123|world");
  });

  it("end at a space or a sign, whose input rule then sees every character before it", async () => {
    const target = open();
    const changes = countChanges(target);
    for (const key of " **negrito**") type(target, key);
    await afterFrame();
    expect(peekState(target.view).doc.firstChild!.toJSON().content).toEqual([
      { type: "text", text: "Hello " },
      { type: "text", text: "negrito", marks: [{ type: "bold" }] },
    ]);
    // The space, the two signs and the letters after them, the closing signs: far fewer than the keys.
    expect(changes.count).toBeLessThan(8);
  });

  it("start a new run when the caret was moved in the page between two keys", async () => {
    const target = open();
    type(target, "a");
    const text = target.view.dom.querySelector("p")!.firstChild as Text;
    document.getSelection()!.collapse(text, 0);
    type(target, "b");
    await afterFrame();
    expect(target.getText({ blockSeparator: "|" })).not.toContain("Hellob");
    expect(target.getText({ blockSeparator: "|" })).toContain("Helloa");
  });
});

// The fast path writes below the view's public interface; an update of the editor library that drops any of
// these must fail here, not as lost keys in the page.
describe("what the fast path relies on in the editor library", () => {
  it("is still there: the observer's pause, the synced selection's record, the text nodes' descriptions", () => {
    const target = open();
    const view = target.view as unknown as {
      domObserver?: { stopped?: unknown };
      domSel?: { ignore?: unknown };
    };
    expect(typeof view.domObserver?.stopped).toBe("function");
    expect(typeof view.domSel?.ignore).toBe("function");
    const text = target.view.dom.querySelector("p")!.firstChild as Text & {
      pmViewDesc?: { node?: { isText?: boolean }; nodeDOM?: Node; posAtStart?: number };
    };
    expect(text.pmViewDesc?.node?.isText).toBe(true);
    expect(text.pmViewDesc?.nodeDOM).toBe(text);
    expect(text.pmViewDesc?.posAtStart).toBe(1);
  });

  /** Whether an input rule takes `key` typed after the paragraph's text `before`. */
  const ruleFires = (before: string, key: string) => {
    const target = open();
    target.commands.setContent({
      type: "doc",
      content: [{ type: "paragraph", content: before ? [{ type: "text", text: before }] : [] }],
    });
    const at = 1 + before.length;
    const view = target.view;
    const fired = view.someProp("handleTextInput", (handler) =>
      handler(view, at, at, key, () => view.state.tr.insertText(key, at)),
    );
    target.destroy();
    editor = null;
    return fired ?? false;
  };

  it("has input rules that the check below sees firing", () => {
    expect(ruleFires("**a*", "*")).toBe(true);
    expect(ruleFires("-", " ")).toBe(true);
  });

  it.each(["", "-", "*", "**a**", "#", "# ", "1.", ">", "```", "==a==", "~~a~~", "`a`", "_a_", "[ ]", "---", "(c", "->", ":"])(
    "has no input rule that a letter or a digit completes after %j",
    (before) => {
      for (const key of ["a", "Z", "ç", "7"]) expect(ruleFires(before, key), key).toBe(false);
    },
  );
});
