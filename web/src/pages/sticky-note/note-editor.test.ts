import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { StickyNoteDraft } from "../../frame/session/sticky-drafts";
import { NoteEditor, NoteHistory } from "./note-editor";

const CONFLICT = new Error("conflict");
/** A note saves 700 ms after the last change. */
const AUTOSAVE_DELAY_MS = 700;

/** An editor over a service stand-in whose writes wait until the test answers them. */
function harness(readOnly = false) {
  const puts: { baseRevision: number; text: string; answer: (revision: number | Error) => void }[] = [];
  let draft: StickyNoteDraft | null = null;
  let served = { html: "<p>a</p>", revision: 1 };
  const editor = new NoteEditor({
    readOnly: () => readOnly,
    put: (baseRevision, text) =>
      new Promise((resolve, reject) => {
        puts.push({
          baseRevision,
          text,
          answer: (result) => (result instanceof Error ? reject(result) : resolve({ revision: result })),
        });
      }),
    get: async () => served,
    drafts: { read: () => draft, write: (next) => void (draft = next), remove: () => void (draft = null) },
    isConflict: (error) => error === CONFLICT,
  });
  return {
    editor,
    puts,
    draft: () => draft,
    setDraft: (next: StickyNoteDraft) => void (draft = next),
    serve: (next: typeof served) => void (served = next),
  };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the note's saving", () => {
  it("writes once after a pause, then again with the text typed during the write", async () => {
    const { editor, puts, draft } = harness();
    editor.start({ html: "<p>a</p>", revision: 1 });
    editor.change("ab");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 1);
    editor.change("abc");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(puts.map(({ baseRevision, text }) => [baseRevision, text])).toEqual([[1, "abc"]]);
    editor.change("abcd");
    expect(editor.snapshot().status).toBe("saving");
    puts[0]?.answer(2);
    await settle();
    // The draft holds the newer text, based on the revision just written.
    expect(draft()).toEqual({ text: "abcd", baseRevision: 2 });
    expect(puts.map(({ baseRevision, text }) => [baseRevision, text])).toEqual([
      [1, "abc"],
      [2, "abcd"],
    ]);
    puts[1]?.answer(3);
    await settle();
    expect(editor.snapshot().status).toBe("saved");
    expect(draft()).toBeNull();
  });

  it("returns to saved when typed back to the saved text", async () => {
    const { editor, puts, draft } = harness();
    editor.start({ html: "<p>a</p>", revision: 1 });
    editor.change("ax");
    expect(editor.snapshot().status).toBe("dirty");
    editor.change("a");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS * 2);
    expect(editor.snapshot().status).toBe("saved");
    expect(puts).toEqual([]);
    expect(draft()).toBeNull();
  });

  it("adopts a draft of the same revision and saves it", async () => {
    const { editor, puts, setDraft } = harness();
    setDraft({ text: "rascunho", baseRevision: 1 });
    editor.start({ html: "<p>a</p>", revision: 1 });
    expect(editor.snapshot()).toMatchObject({ text: "rascunho", status: "dirty" });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(puts.map(({ text }) => text)).toEqual(["rascunho"]);
  });

  it("stops at a conflict, and a reload offers the local text as a draft", async () => {
    const { editor, puts, draft, serve } = harness();
    editor.start({ html: "<p>a</p>", revision: 1 });
    editor.change("local");
    const flushed = editor.flush();
    await settle();
    puts[0]?.answer(CONFLICT);
    await expect(flushed).rejects.toBe(CONFLICT);
    expect(editor.snapshot().status).toBe("conflict");
    editor.change("local 2");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS * 2);
    expect(puts).toHaveLength(1);

    serve({ html: "<p>de fora</p>", revision: 5 });
    await editor.reload();
    expect(editor.snapshot()).toMatchObject({ text: "de fora", status: "saved", staleDraft: "local 2" });
    expect(draft()).toEqual({ text: "local 2", baseRevision: 1 });
    editor.useDraft();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(puts.map(({ baseRevision, text }) => [baseRevision, text])).toEqual([
      [1, "local"],
      [5, "local 2"],
    ]);
  });

  it("never writes a read-only note", async () => {
    const { editor, puts, setDraft, draft } = harness(true);
    setDraft({ text: "rascunho", baseRevision: 1 });
    editor.start({ html: "<p>a</p>", revision: 1 });
    expect(editor.snapshot()).toMatchObject({ text: "a", status: "saved", staleDraft: null });
    editor.change("b");
    await editor.flush();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(puts).toEqual([]);
    expect(draft()).toEqual({ text: "rascunho", baseRevision: 1 });
  });
});

describe("the note's undo history", () => {
  it("takes a run of typed keys back as one step, and a replace of everything as one more", () => {
    const history = new NoteHistory();
    let text = "";
    const change = (next: string, at: number) => {
      history.record(text, next, at);
      text = next;
    };
    for (const [at, next] of ["L", "Li", "Lin", "Linh", "Linha"].entries()) change(next, at * 100);
    change("z", 5_000);
    expect((text = history.undo(text)!)).toBe("Linha");
    expect((text = history.undo(text)!)).toBe("");
    expect(history.undo(text)).toBeNull();
    expect((text = history.redo(text)!)).toBe("Linha");
    expect((text = history.redo(text)!)).toBe("z");
    expect(history.redo(text)).toBeNull();
  });

  it("starts a new step after a pause in typing, and forgets what was undone once the user changes the text", () => {
    const history = new NoteHistory();
    history.record("", "a", 0);
    history.record("a", "ab", 5_000);
    expect(history.undo("ab")).toBe("a");
    history.record("a", "ax", 6_000);
    expect(history.redo("ax")).toBeNull();
    expect(history.undo("ax")).toBe("a");
  });

  it("saves what undo and redo bring back, and does nothing on a note that cannot be changed", async () => {
    const { editor, puts } = harness();
    editor.start({ html: "<p>Linha A</p><p>Linha B</p>", revision: 1 });
    editor.change("z");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    puts.at(-1)!.answer(2);
    await settle();
    expect(editor.undo()).toBe(true);
    expect(editor.snapshot().text).toBe("Linha A\nLinha B");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(puts.at(-1)?.text).toBe("Linha A\nLinha B");
    expect(editor.redo()).toBe(true);
    expect(editor.snapshot().text).toBe("z");

    const locked = harness(true).editor;
    locked.start({ html: "<p>a</p>", revision: 1 });
    expect(locked.undo()).toBe(false);
  });
});
