import { documentSessionConformance } from "@vindra/session/cases";
import type { StickyNoteDraft } from "../../frame/session/sticky-drafts";
import { NoteEditor } from "./note-editor";

const CONFLICT = new Error("conflict");

documentSessionConformance({
  name: "a sticky note",
  pauseMs: 700,
  conflict: CONFLICT,
  open: async (service) => {
    let draft: StickyNoteDraft | null = null;
    const asHtml = ({ text, revision }: { text: string; revision: number }) => ({ html: `<p>${text}</p>`, revision });
    const editor = new NoteEditor({
      readOnly: () => false,
      put: (baseRevision, text) => service.write(baseRevision, text),
      get: async () => asHtml(await service.load()),
      drafts: { read: () => draft, write: (next) => void (draft = next), remove: () => void (draft = null) },
      isConflict: (error) => error === CONFLICT,
    });
    editor.start(asHtml(await service.load()));
    return {
      type: (text) => editor.change(text),
      // What the note registers for the program's quit; a refusal there is reported, not thrown.
      leave: () => editor.flush().catch(() => undefined),
      reload: () => editor.reload(),
      conflicted: () => editor.snapshot().status === "conflict",
    };
  },
});
