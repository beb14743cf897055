// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import { act, createElement, useSyncExternalStore } from "react";
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { saveAllUnsaved } from "../../../frame/unsaved-work";
import { mount } from "../../../ui/test-mount";
import { MetaLine } from "../editor/meta-line";
import { testPageExtensions } from "../editor/test-extensions";
import type { PageContent, PageRoom, RoomSnapshot } from "../outside";
import { pageDraftKeys, readDraft, writeDirtyDraft, type DraftState } from "../persistence/drafts";
import { LOAD_MESSAGES } from "../persistence/page-persistence";
import { PageSession } from "./page-session";
import type { SharedEditor } from "./shared-page";

const DOC = { id: "0a1b2c3d-0000-4000-8000-0000000000aa", workspaceId: "ws", generation: 1, contentSchemaVersion: 1 };
const keys = pageDraftKeys("ana", DOC.id);

const content = (revision: number, html: string): PageContent => ({
  documentId: DOC.id,
  generation: 1,
  engine: "vindra.page.html",
  schemaVersion: 1,
  revision,
  html,
  json: null,
  checksum: null,
  byteSize: html.length,
  updatedAt: null,
  updatedBy: null,
});

/** A room the test moves from state to state. */
function fakeRoom() {
  const listeners = new Set<() => void>();
  let snapshot: RoomSnapshot = {
    status: "connecting",
    unsaved: false,
    presence: [],
    seedAllowed: false,
    seeded: false,
    synced: false,
    documentReady: false,
    seedConflict: false,
    error: null,
  };
  const room = {
    subscribe: (listener: () => void) => (listeners.add(listener), () => listeners.delete(listener)),
    getSnapshot: () => snapshot,
    dropped: { on: () => () => undefined },
    claimSeed: vi.fn(() => true),
    sendSeedComplete: vi.fn(),
    retry: vi.fn(),
    destroyed: false,
  };
  const move = (patch: Partial<RoomSnapshot>) => {
    snapshot = { ...snapshot, ...patch };
    for (const listener of [...listeners]) listener();
  };
  return {
    room: room as unknown as PageRoom,
    move,
    /** The room ended, as signing out ends every room. */
    end: () => void (room.destroyed = true),
    seeding: { claimSeed: room.claimSeed, sendSeedComplete: room.sendSeedComplete },
  };
}

type Env = ReturnType<typeof setUp>;

/** This browser's copy of the page as an earlier open left it. */
type Copy = Partial<Record<"base" | "dirty" | "revision" | "backup", string>>;
const layOut = (copy: Copy) => {
  for (const [key, value] of Object.entries(copy)) window.localStorage.setItem(keys[key as keyof Copy], value);
};

/** `server` is the stored page, or what its read fails with. */
function setUp(server: PageContent | Error = content(3, "<p>servidor</p>")) {
  const { room, move, end, seeding } = fakeRoom();
  const writes: { baseRevision: number; html: string }[] = [];
  const notices: string[] = [];
  const projections: unknown[] = [];
  const reads = { count: 0 };
  const session = new PageSession({
    document: DOC,
    subject: "ana",
    readOnly: false,
    store: window.localStorage,
    content: {
      read: async () => {
        reads.count++;
        if (server instanceof Error) throw server;
        return server;
      },
      write: async (baseRevision, body) => (writes.push({ baseRevision, html: body.html }), content(baseRevision + 1, body.html)),
    },
    putProjection: async (payload: unknown) => void projections.push(payload),
    openRoom: () => ({ room, release: vi.fn() }),
    notify: (message) => notices.push(message),
    reloadWindow: vi.fn(),
  });
  session.start();
  // Each session ends with its case: none is left listening to the window, nor holding work for the next case's.
  onTestFinished(() => session.dispose());
  session.setAccess({ user: { id: "ana", name: "Ana" }, authPending: false, readOnly: false });
  let html = server instanceof Error ? "" : server.html;
  const savingEditor = { body: vi.fn(() => ({ html })), settle: vi.fn(), apply: vi.fn() };
  const type = (next: string) => {
    html = next;
    session.userChanged();
  };
  const shared = {
    body: () => ({ html: "<p>compartilhado</p>" }),
    bodyInTurns: vi.fn(async () => ({ html: "<p>compartilhado</p>" })),
    replace: vi.fn<SharedEditor["replace"]>(),
  };
  return { session, move, end, seeding, reads, writes, notices, projections, savingEditor, type, shared };
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
});
afterEach(() => vi.useRealTimers());

describe("the page's session", () => {
  it("takes the shared document once a seeded room is ready and nothing was typed here, its stored copy unread", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    expect(env.session.getSnapshot()).toMatchObject({ loaded: null, collaborative: false });
    env.move({ seeded: true, documentReady: true });
    expect(env.session.getSnapshot().collaborative).toBe(true);
    await vi.advanceTimersByTimeAsync(5_000);
    // The largest read of a long page beside the room's own, and the room brought the page already.
    expect(env.reads.count).toBe(0);
  });

  it.each([
    [
      "no room opens (nobody signed in)",
      (env: Env) => env.session.setAccess({ user: null, authPending: false, readOnly: false }),
    ],
    ["the room fails", (env: Env) => env.move({ status: "error", error: "falhou" })],
    ["the room is nobody's seeded yet", (env: Env) => env.move({ status: "syncing", seedAllowed: true })],
    ["the room takes too long", () => vi.advanceTimersByTimeAsync(3_000)],
    ["this browser holds a draft the service never confirmed", () => undefined, "<p>rascunho</p>"],
  ])("reads the stored content for the saving mode when %s", async (_case, act, draft?: string) => {
    if (draft !== undefined) writeDirtyDraft(keys, draft, 3, window.localStorage);
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    expect(env.reads.count).toBe(draft === undefined ? 0 : 1);
    await act(env);
    await vi.advanceTimersByTimeAsync(0);
    expect(env.reads.count).toBe(1);
    expect(env.session.getSnapshot().loaded).not.toBeNull();
  });

  it("leaves the saving editor's content unread when a seeded room takes over", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.session.attachSavingEditor(env.savingEditor);
    env.move({ status: "syncing", seeded: true, documentReady: true });
    expect(env.session.getSnapshot().collaborative).toBe(true);
    // Reading a long page whole takes time the open does not have; only a seed needs it.
    expect(env.savingEditor.body).not.toHaveBeenCalled();
  });

  it("keeps saving alone when the user typed before the room was ready, and says why", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.session.attachSavingEditor(env.savingEditor);
    env.type("<p>minha edição</p>");
    env.move({ status: "syncing", seeded: true, documentReady: true });
    expect(env.session.getSnapshot()).toMatchObject({ collaborative: false, stayLocal: true });
    await vi.advanceTimersByTimeAsync(500);
    expect(env.writes).toEqual([{ baseRevision: 3, html: "<p>minha edição</p>" }]);
  });

  it("sends an edit still waiting for its pause when the program quits, and answers once it is stored", async () => {
    const env = setUp();
    env.move({ status: "error", error: "falhou" });
    await vi.advanceTimersByTimeAsync(0);
    env.session.attachSavingEditor(env.savingEditor);
    env.type("<p>última tecla</p>");
    let stored = false;
    void saveAllUnsaved().then(() => (stored = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(stored).toBe(true);
    expect(env.writes).toEqual([{ baseRevision: 3, html: "<p>última tecla</p>" }]);
  });

  it("seeds a room nobody seeded with the content the saving editor holds", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.session.attachSavingEditor(env.savingEditor);
    env.move({ status: "syncing", seedAllowed: true });
    // The seed is the stored page, read now: a seeded room would have needed none.
    await vi.advanceTimersByTimeAsync(0);
    expect(env.session.getSnapshot().collaborative).toBe(true);
    env.session.attachSharedEditor(env.shared);
    await vi.advanceTimersByTimeAsync(0);
    expect(env.shared.replace).toHaveBeenCalledWith("<p>servidor</p>", "seed", { undoable: false });
  });

  it.each([
    ["the stored page", undefined, "<p>servidor</p>"],
    ["the draft this browser never confirmed", "<p>rascunho</p>", "<p>rascunho</p>"],
  ])("seeds a room nobody seeded, ready before the page was read, with %s, read once", async (_case, draft, seed) => {
    if (draft !== undefined) writeDirtyDraft(keys, draft, 3, window.localStorage);
    const env = setUp();
    env.move({ status: "syncing", seedAllowed: true });
    await vi.advanceTimersByTimeAsync(0);
    expect(env.session.getSnapshot().collaborative).toBe(true);
    env.session.attachSharedEditor(env.shared);
    await vi.advanceTimersByTimeAsync(0);
    expect(env.shared.replace).toHaveBeenCalledWith(seed, "seed", { undoable: false });
    expect(env.reads.count).toBe(1);
  });

  it("puts a promoted backup into the shared room as one change, and removes it from the browser", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", seeded: true, documentReady: true });
    env.session.attachSharedEditor(env.shared);
    window.localStorage.setItem(keys.backup, "<p>meu backup</p>");
    const alone = vi.fn(() => true);
    expect(env.session.promoteBackup(alone)).toBe("applied");
    expect(alone).not.toHaveBeenCalled();
    expect(env.shared.replace).toHaveBeenCalledTimes(1);
    expect(env.shared.replace).toHaveBeenCalledWith("<p>meu backup</p>", "promote-backup", { undoable: true });
    expect(window.localStorage.getItem(keys.backup)).toBeNull();
  });

  it("makes a promoted backup the draft the next load saves, when the page saves alone", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    window.localStorage.setItem(keys.backup, "<p>meu backup</p>");
    expect(env.session.promoteBackup(() => (window.localStorage.setItem(keys.base, "<p>meu backup</p>"), true))).toBe("reload");
    env.session.attachSavingEditor(env.savingEditor);
    env.type("<p>depois</p>");
    await vi.advanceTimersByTimeAsync(500);
    // Promoted: this screen writes nothing more, the reload saves the draft.
    expect(env.writes).toEqual([]);
    expect(readDraft(keys).html).toBe("<p>meu backup</p>");
  });

  it("puts a version restored from the history into the shared room", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", seeded: true, documentReady: true });
    env.session.attachSharedEditor(env.shared);
    window.dispatchEvent(
      new CustomEvent("vindra:page-restored", { detail: { documentId: DOC.id, revision: 7, html: "<p>versão antiga</p>" } }),
    );
    expect(env.shared.replace).toHaveBeenCalledWith("<p>versão antiga</p>", "restore-version", { undoable: true });
  });

  it("writes the readers' copy for this person's changes, not for what is drawn from the room", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", seeded: true, documentReady: true });
    env.session.attachSharedEditor(env.shared);
    env.session.sharedChanged(false);
    env.session.blurred();
    await vi.advanceTimersByTimeAsync(3_000);
    expect(env.projections).toHaveLength(0);
    env.session.sharedChanged(true);
    await vi.advanceTimersByTimeAsync(3_000);
    expect(env.projections).toHaveLength(1);
  });

  it.each([
    ["no copy in this browser", {}, "<p></p>", LOAD_MESSAGES.failedNoDraft, "<p>servidor</p>"],
    [
      "an older confirmed copy",
      { base: "<p>cópia antiga</p>" },
      "<p>cópia antiga</p>",
      LOAD_MESSAGES.failedWithDraft,
      "<p>servidor</p>",
    ],
    [
      "a draft the service never confirmed",
      { base: "<p>rascunho</p>", dirty: "1", revision: "3" },
      "<p>rascunho</p>",
      LOAD_MESSAGES.failedWithDraft,
      "<p>rascunho</p>",
    ],
  ])(
    "leaves a room nobody seeded unseeded while the stored page cannot be read, with %s, and seeds it once a new open reads it",
    async (_case, copy: Copy, shown, notice, seed) => {
      layOut(copy);
      const before = readDraft(keys);
      const failed = setUp(new TypeError("rede"));
      failed.move({ status: "syncing", seedAllowed: true });
      await vi.advanceTimersByTimeAsync(0);
      // What a page whose content cannot be read shows, at once: the room waits for a seed this tab cannot give.
      expect(failed.session.getSnapshot()).toMatchObject({ collaborative: false, savingSettled: true, loaded: shown });
      expect(failed.session.getSnapshot().persistence.saveState).toBe("error");
      expect(failed.notices).toEqual([notice]);
      failed.session.attachSharedEditor(failed.shared);
      await vi.advanceTimersByTimeAsync(5_000);
      expect(failed.seeding.claimSeed).not.toHaveBeenCalled();
      expect(failed.seeding.sendSeedComplete).not.toHaveBeenCalled();
      expect(failed.shared.replace).not.toHaveBeenCalled();
      failed.session.dispose();
      expect(readDraft(keys)).toEqual(before);

      const reopened = setUp();
      reopened.move({ status: "syncing", seedAllowed: true });
      await vi.advanceTimersByTimeAsync(0);
      reopened.session.attachSharedEditor(reopened.shared);
      await vi.advanceTimersByTimeAsync(0);
      expect(reopened.shared.replace).toHaveBeenCalledWith(seed, "seed", { undoable: false });
      expect(reopened.seeding.claimSeed).toHaveBeenCalled();
    },
  );

  it.each<[string, Copy, PageContent | Error, DraftState]>([
    ["no copy yet", {}, content(3, "<p>servidor</p>"), { html: "<p>compartilhado</p>", dirty: false, revision: null }],
    [
      "an older confirmed copy",
      { base: "<p>antigo</p>" },
      content(3, "<p>servidor</p>"),
      { html: "<p>compartilhado</p>", dirty: false, revision: null },
    ],
    [
      "a draft the service never confirmed, kept for the next load to weigh",
      { base: "<p>rascunho</p>", dirty: "1", revision: "3" },
      new TypeError("rede"),
      { html: "<p>rascunho</p>", dirty: true, revision: 3 },
    ],
  ])("brings this browser's copy up to a synced seeded room once, when idle, over %s", async (_case, copy, server, kept) => {
    layOut(copy);
    const before = readDraft(keys);
    const env = setUp(server);
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", synced: true, seeded: true, documentReady: true });
    expect(env.session.getSnapshot().collaborative).toBe(true);
    env.session.attachSharedEditor(env.shared);
    // Not on the open's way: the page's body is built once the window is idle.
    expect(env.shared.bodyInTurns).not.toHaveBeenCalled();
    expect(readDraft(keys)).toEqual(before);
    await vi.advanceTimersByTimeAsync(100);
    expect(readDraft(keys)).toEqual(kept);
    env.move({ status: "saving", unsaved: true });
    env.move({ status: "saved", unsaved: false });
    await vi.advanceTimersByTimeAsync(100);
    expect(env.shared.bodyInTurns).toHaveBeenCalledTimes(1);
  });

  it("leaves this browser's copy alone while edits of this person's are unconfirmed in the room", async () => {
    window.localStorage.setItem(keys.base, "<p>antigo</p>");
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saving", synced: true, seeded: true, documentReady: true, unsaved: true });
    env.session.attachSharedEditor(env.shared);
    await vi.advanceTimersByTimeAsync(100);
    expect(readDraft(keys).html).toBe("<p>antigo</p>");
    env.move({ status: "saved", unsaved: false });
    await vi.advanceTimersByTimeAsync(100);
    expect(readDraft(keys).html).toBe("<p>compartilhado</p>");
  });

  it.each<[string, Copy]>([
    ["an older confirmed copy", { base: "<p>cópia antiga</p>" }],
    ["a draft the service never confirmed", { base: "<p>rascunho</p>", dirty: "1", revision: "3" }],
  ])(
    "sends nothing of a page whose stored copy could not be read when a seeded room takes over, with %s",
    async (_case, copy) => {
      layOut(copy);
      const before = readDraft(keys);
      const env = setUp(new TypeError("rede"));
      // Someone else is seeding the room: the saving mode shows, and its read fails.
      env.move({ status: "syncing" });
      await vi.advanceTimersByTimeAsync(0);
      env.session.attachSavingEditor(env.savingEditor);
      expect(env.session.getSnapshot().persistence.saveState).toBe("error");
      env.move({ status: "saved", synced: true, seeded: true, documentReady: true });
      expect(env.session.getSnapshot().collaborative).toBe(true);
      await vi.advanceTimersByTimeAsync(1_000);
      // This browser's copy was never weighed against the page: sent, it would go as a change of nothing read.
      expect(env.writes).toEqual([]);
      expect(readDraft(keys)).toEqual(before);
    },
  );

  describe("a page whose stored copy could not be read", () => {
    const copies: [string, Copy][] = [
      ["no copy in this browser", {}],
      ["an older confirmed copy", { base: "<p>cópia antiga</p>" }],
      [
        "a draft the service never confirmed and the backup of an earlier conflict",
        { base: "<p>rascunho</p>", dirty: "1", revision: "3", backup: "<p>backup</p>" },
      ],
      // Its HTML refused by a full storage: the page shows empty, none of what revision 3 holds.
      ["the mark of a draft never confirmed whose HTML was never kept", { dirty: "1", revision: "3" }],
    ];
    const leavings: [string, (env: Env) => void][] = [
      ["the editor loses the focus", (env) => env.session.blurred()],
      [
        "the window is hidden",
        () => {
          Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
          onTestFinished(() => void Reflect.deleteProperty(document, "visibilityState"));
          document.dispatchEvent(new Event("visibilitychange"));
        },
      ],
      ["the window closes", () => void window.dispatchEvent(new Event("beforeunload"))],
      ["the page is left", (env) => env.session.dispose()],
    ];
    const storedItems = () =>
      Object.fromEntries(
        Array.from({ length: window.localStorage.length }, (_, at) => window.localStorage.key(at)!).map((key) => [
          key,
          window.localStorage.getItem(key),
        ]),
      );

    /** The page opened while someone else seeds its room, so it shows the saving mode, whose read fails. */
    async function openFailed(copy: Copy) {
      layOut(copy);
      const env = setUp(new TypeError("rede"));
      env.move({ status: "syncing" });
      await vi.advanceTimersByTimeAsync(0);
      env.session.attachSavingEditor(env.savingEditor);
      expect(env.session.getSnapshot().persistence.saveState).toBe("error");
      return env;
    }

    it.each(copies.flatMap(([copyCase, copy]) => leavings.map(([how, leave]) => [how, copyCase, copy, leave] as const)))(
      "writes nothing, to the service or this browser, when %s before anything is typed, with %s",
      async (_how, _copyCase, copy, leave) => {
        const env = await openFailed(copy);
        const before = storedItems();
        leave(env);
        await vi.advanceTimersByTimeAsync(1_000);
        // Its copy was never weighed against the page: sent, it would go as a change of revision 0.
        expect(env.writes).toEqual([]);
        expect(storedItems()).toEqual(before);
      },
    );

    it.each(copies)(
      "keeps what is typed in it as a draft the service never confirmed, on the draft's own revision, with %s",
      async (_case, copy) => {
        const env = await openFailed(copy);
        env.type("<p>digitado</p>");
        // An unconfirmed draft's revision stands until a read says otherwise; a confirmed copy carries none, and
        // typing over an empty page on a revision it never showed would empty the page for everyone.
        const revision = copy.dirty === "1" && copy.base !== undefined ? Number(copy.revision) : 0;
        env.session.dispose();
        expect(readDraft(keys)).toEqual({ html: "<p>digitado</p>", dirty: true, revision });
        await vi.advanceTimersByTimeAsync(0);
        expect(env.writes).toEqual([{ baseRevision: revision, html: "<p>digitado</p>" }]);
      },
    );
  });

  it("writes no copy when the room ends while the page's body is built, as a sign-out that removed the drafts", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", synced: true, seeded: true, documentReady: true });
    let built: (body: { html: string }) => void = () => undefined;
    env.shared.bodyInTurns.mockImplementationOnce(() => new Promise((resolve) => (built = resolve)));
    env.session.attachSharedEditor(env.shared);
    await vi.advanceTimersByTimeAsync(100);
    expect(env.shared.bodyInTurns).toHaveBeenCalledTimes(1);
    env.end();
    window.localStorage.clear();
    built({ html: "<p>compartilhado</p>" });
    await vi.advanceTimersByTimeAsync(0);
    expect(readDraft(keys).html).toBeNull();
  });

  it("takes no copy holding an edit typed between the room's settling and the idle moment, until it is confirmed", async () => {
    window.localStorage.setItem(keys.base, "<p>antigo</p>");
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", synced: true, seeded: true, documentReady: true });
    env.session.attachSharedEditor(env.shared);
    env.move({ status: "saving", unsaved: true });
    await vi.advanceTimersByTimeAsync(100);
    expect(env.shared.bodyInTurns).not.toHaveBeenCalled();
    expect(readDraft(keys).html).toBe("<p>antigo</p>");
    env.move({ status: "saved", unsaved: false });
    await vi.advanceTimersByTimeAsync(100);
    expect(readDraft(keys).html).toBe("<p>compartilhado</p>");
  });
  it("stops building the idle copy at this person's first key; each readers' copy, once confirmed, becomes it", async () => {
    window.localStorage.setItem(keys.base, "<p>antigo</p>");
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", synced: true, seeded: true, documentReady: true });
    let building: AbortSignal | undefined;
    env.shared.bodyInTurns.mockImplementationOnce(
      (signal?: AbortSignal) =>
        new Promise((_built, failed) => {
          building = signal;
          signal?.addEventListener("abort", () => failed(signal.reason));
        }),
    );
    env.session.attachSharedEditor(env.shared);
    await vi.advanceTimersByTimeAsync(100);
    expect(building?.aborted).toBe(false);
    // A key: the copy's build would stand between the next keys and their frames.
    env.session.sharedChanged(true);
    env.move({ status: "saving", unsaved: true });
    expect(building?.aborted).toBe(true);
    env.move({ status: "saved", unsaved: false });
    await vi.advanceTimersByTimeAsync(100);
    expect(env.shared.bodyInTurns).toHaveBeenCalledTimes(1);
    expect(readDraft(keys).html).toBe("<p>antigo</p>");
    // Typing stopped: the page is built once, for the readers and for this browser.
    await vi.advanceTimersByTimeAsync(3_000);
    expect(env.projections).toHaveLength(1);
    expect(env.shared.bodyInTurns).toHaveBeenCalledTimes(2);
    expect(readDraft(keys)).toEqual({ html: "<p>compartilhado</p>", dirty: false, revision: null });
    // Each pause in the typing brings the copy up to the page again.
    env.shared.bodyInTurns.mockResolvedValueOnce({ html: "<p>compartilhado de novo</p>" });
    env.session.sharedChanged(true);
    await vi.advanceTimersByTimeAsync(3_000);
    expect(env.projections).toHaveLength(2);
    expect(readDraft(keys).html).toBe("<p>compartilhado de novo</p>");
  });

  it("keeps no readers' copy built over unconfirmed edits as this browser's copy; an idle moment takes it once confirmed", async () => {
    window.localStorage.setItem(keys.base, "<p>antigo</p>");
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saving", synced: true, seeded: true, documentReady: true, unsaved: true });
    env.session.attachSharedEditor(env.shared);
    env.session.sharedChanged(true);
    // Leaving the window writes the readers' copy at once, the edit still on its way.
    env.session.blurred();
    await vi.advanceTimersByTimeAsync(0);
    expect(env.projections).toHaveLength(1);
    expect(readDraft(keys).html).toBe("<p>antigo</p>");
    env.move({ status: "saved", unsaved: false });
    await vi.advanceTimersByTimeAsync(100);
    expect(env.shared.bodyInTurns).toHaveBeenCalledTimes(2);
    expect(readDraft(keys).html).toBe("<p>compartilhado</p>");
  });
});

describe("what the page shows of its saving", () => {
  /**
   * The screen as the page draws it: what it reads from the session's screen state, and the meta line under the
   * editor reading the save state itself. `draws` counts the screen's renders.
   */
  function showScreen(session: PageSession) {
    const draws = { screen: 0 };
    const editor = new Editor({ element: document.createElement("div"), extensions: testPageExtensions() });
    onTestFinished(() => editor.destroy());
    function Screen() {
      draws.screen += 1;
      const state = useSyncExternalStore(session.subscribe, session.getScreenSnapshot);
      return createElement(MetaLine, {
        editor,
        readOnly: false,
        saveState: session.saveState,
        collaborative: state.collaborative,
      });
    }
    const { host } = mount(createElement(Screen));
    const shown = () => host.querySelector("[data-save-state]")?.getAttribute("data-save-state");
    return { draws, shown };
  }

  it.each([
    ["the room failed", (env: Env) => env.move({ status: "error", error: "falhou" })],
    ["no room opens", (env: Env) => env.session.setAccess({ user: null, authPending: false, readOnly: false })],
  ])(
    "flips the meta line from saving to saved as the saving mode saves a key, without drawing the screen again, when %s",
    async (_case, alone) => {
      const env = setUp();
      alone(env);
      await vi.advanceTimersByTimeAsync(0);
      env.session.attachSavingEditor(env.savingEditor);
      const screen = showScreen(env.session);
      const drawn = screen.draws.screen;
      const seen: (string | null | undefined)[] = [screen.shown()];
      act(() => env.type("<p>a</p>"));
      seen.push(screen.shown());
      await act(() => vi.advanceTimersByTimeAsync(500));
      seen.push(screen.shown());
      expect(seen).toEqual(["saved", "saving", "saved"]);
      expect(env.writes).toEqual([{ baseRevision: 3, html: "<p>a</p>" }]);
      expect(screen.draws.screen).toBe(drawn);
    },
  );

  it("flips the meta line and the badge's saving with the shared room's, without drawing the screen again", async () => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", seeded: true, documentReady: true });
    expect(env.session.getSnapshot().collaborative).toBe(true);
    const screen = showScreen(env.session);
    const drawn = screen.draws.screen;
    const before = env.session.getScreenSnapshot();
    const seen: unknown[] = [];
    const note = () => seen.push([screen.shown(), env.session.roomSaving.get()]);
    note();
    for (const patch of [
      { status: "saving", unsaved: true },
      { status: "saved", unsaved: true },
      { status: "saved", unsaved: false },
    ] as const) {
      // The room keeps its list of people while they stay the same.
      act(() => env.move(patch));
      note();
    }
    expect(seen).toEqual([
      ["saved", { status: "saved", unsaved: false }],
      ["saving", { status: "saving", unsaved: true }],
      ["saving", { status: "saved", unsaved: true }],
      ["saved", { status: "saved", unsaved: false }],
    ]);
    expect(env.session.getScreenSnapshot()).toBe(before);
    expect(screen.draws.screen).toBe(drawn);
  });

  it.each([
    ["the room goes offline", { status: "offline" }, { status: "offline" }],
    [
      "someone joins",
      { presence: [{ clientId: 7, userId: "bia", name: "Bia", color: "#123456" }] },
      { presence: [{ name: "Bia" }] },
    ],
    ["another session seeded the room first", { seedConflict: true }, { seedConflict: true }],
    ["access is revoked", { status: "revoked" }, { status: "revoked" }],
  ] as const)("draws the screen again when %s", async (_case, patch, room) => {
    const env = setUp();
    await vi.advanceTimersByTimeAsync(0);
    env.move({ status: "saved", seeded: true, documentReady: true });
    const screen = showScreen(env.session);
    const drawn = screen.draws.screen;
    act(() => env.move(patch as Partial<RoomSnapshot>));
    expect(env.session.getScreenSnapshot().room).toMatchObject(room);
    expect(screen.draws.screen).toBeGreaterThan(drawn);
  });
});
