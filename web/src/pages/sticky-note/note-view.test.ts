// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import type { StickyNoteDraft } from "../../frame/session/sticky-drafts";
import { NoteEditor } from "./note-editor";
import { noteView, type View } from "./note-view";

const ADDRESS = { workspaceId: "w1", documentId: "d1", pinned: false };

/** A note over a service that answers every write, with a local draft of an older revision on offer. */
function openNote(): { editor: NoteEditor; view: View } {
  let draft: StickyNoteDraft | null = { text: "de outra sessão", baseRevision: 1 };
  let revision = 2;
  const editor = new NoteEditor({
    readOnly: () => false,
    put: async () => ({ revision: (revision += 1) }),
    get: async () => ({ html: "<p>no serviço</p>", revision }),
    drafts: { read: () => draft, write: (next) => void (draft = next), remove: () => void (draft = null) },
    isConflict: () => false,
  });
  const view = noteView({ editor, address: ADDRESS, locked: false, t: (key) => key, notify: () => undefined });
  document.body.append(view.element);
  editor.start({ html: "<p>no serviço</p>", revision });
  return { editor, view };
}

let opened: View | null = null;
afterEach(() => {
  opened?.dispose();
  opened?.element.remove();
  opened = null;
});

describe("the note's view", () => {
  // The strips around the text area come and go as the person types; moving the text area would take its focus
  // and caret away mid-word.
  it("keeps the text area, its focus and its caret while the strips around it come and go", async () => {
    const { editor, view } = openNote();
    opened = view;
    const textArea = view.element.querySelector("textarea")!;
    const strips = () => [...view.element.children].map((child) => child.getAttribute("role") ?? child.tagName.toLowerCase());
    expect(strips()).toEqual(["status", "textarea", "footer"]);
    textArea.focus();
    textArea.setSelectionRange(3, 3);

    editor.discardDraft();
    editor.change("no serviço!");
    textArea.setSelectionRange(3, 3);
    await editor.flush();

    expect(strips()).toEqual(["textarea", "footer"]);
    expect(view.element.querySelector("textarea")).toBe(textArea);
    expect(document.activeElement).toBe(textArea);
    expect(textArea.value).toBe("no serviço!");
    expect(textArea.selectionStart).toBe(3);
    expect(view.element.querySelector("[data-sticky-status]")!.textContent).toBe("common.saved");
  });
});
