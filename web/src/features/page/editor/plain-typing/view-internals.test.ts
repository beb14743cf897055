// @vitest-environment happy-dom
import { Schema } from "@tiptap/pm/model";
import { EditorState, Plugin } from "@tiptap/pm/state";
import { EditorView } from "@tiptap/pm/view";
import { afterEach, describe, expect, it } from "vitest";

/*
 * Fast typing writes below the editor view's public interface (see index.ts and typed-ahead.ts). These cases
 * fail when an update of the editor library takes away or reshapes what it relies on, before a person meets
 * a lost or doubled character.
 */

const schema = new Schema({
  nodes: { doc: { content: "paragraph+" }, paragraph: { content: "text*", toDOM: () => ["p", 0] }, text: {} },
  marks: { strong: { toDOM: () => ["strong", 0] } },
});

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
  document.body.replaceChildren();
});

function open(plugins: Plugin[] = []): EditorView {
  const place = document.createElement("div");
  document.body.append(place);
  const doc = schema.node("doc", null, [schema.node("paragraph", null, [schema.text("Hello")])]);
  view = new EditorView(place, { state: EditorState.create({ doc, plugins }) });
  return view;
}

interface Internals {
  domObserver?: { stopped?: unknown };
  domSel?: { ignore?: unknown };
}

describe("the editor view's internals that fast typing relies on", () => {
  it.each([
    ["the mutation observer's pause, domObserver.stopped", (internals: Internals) => internals.domObserver?.stopped],
    ["the selection record's ignore, domSel.ignore", (internals: Internals) => internals.domSel?.ignore],
  ])("%s is a method", (_, method) => {
    expect(typeof method(open() as unknown as Internals)).toBe("function");
  });

  it("runs a write under the mutation observer's pause and answers what the write answers", () => {
    const target = open() as unknown as EditorView & { domObserver: { stopped<T>(write: () => T): T } };
    const text = target.dom.querySelector("p")!.firstChild as Text;
    expect(target.domObserver.stopped(() => (text.insertData(5, "!"), "written"))).toBe("written");
    expect(text.data).toBe("Hello!");
  });

  it("keeps on each text node it draws the node, that DOM node and where the text starts", () => {
    const text = open().dom.querySelector("p")!.firstChild as Text & {
      pmViewDesc?: { node?: { isText?: boolean; marks?: unknown }; nodeDOM?: Node; posAtStart?: number };
    };
    const description = text.pmViewDesc;
    expect(description?.node?.isText).toBe(true);
    expect(Array.isArray(description?.node?.marks)).toBe(true);
    expect(description?.nodeDOM).toBe(text);
    expect(description?.posAtStart).toBe(1);
  });

  it("reads and writes its state through the instance's own property, so one defined over it sees every change", () => {
    const target = open();
    const own = Object.getOwnPropertyDescriptor(target, "state");
    expect(own?.writable).toBe(true);
    let current = target.state;
    let written = 0;
    Object.defineProperty(target, "state", {
      configurable: true,
      get: () => current,
      set: (state: EditorState) => {
        written += 1;
        current = state;
      },
    });
    target.dispatch(target.state.tr.insertText("!", 6));
    expect([written, current.doc.textContent, target.dom.textContent]).toEqual([1, "Hello!", "Hello!"]);
  });

  it("looks props up in the plugins of the state it reads through `this`", () => {
    const marker = new Plugin({ props: { attributes: { "data-marked": "yes" } } });
    const target = open();
    const withMarker = EditorState.create({ doc: target.state.doc, plugins: [marker] });
    const seenAs = Object.create(target, { state: { get: () => withMarker } }) as EditorView;
    const someProp = target.someProp as (this: EditorView, name: string) => unknown;
    const lookUp = (on: EditorView) => someProp.call(on, "attributes");
    expect([lookUp(target), lookUp(seenAs)]).toEqual([undefined, { "data-marked": "yes" }]);
  });
});
