// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { mount } from "../../../../ui/test-mount";
import { testPageExtensions } from "../test-extensions";
import { BubbleToolbar } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

describe("the bubble toolbar", () => {
  it("draws again without a transaction of its own: its menu's options stay the same", () => {
    editor = new Editor({ element: document.createElement("div"), content: "<p>texto</p>", extensions: testPageExtensions() });
    const shown = mount(<BubbleToolbar editor={editor} />);
    let transactions = 0;
    editor.on("transaction", () => (transactions += 1));
    shown.rerender(<BubbleToolbar editor={editor} openLink={() => undefined} />);
    shown.rerender(<BubbleToolbar editor={editor} />);
    expect(transactions).toBe(0);
  });
});
