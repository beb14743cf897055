// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import { act, createElement, useSyncExternalStore } from "react";
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import { MetaLine } from "../editor/meta-line";
import { testPageExtensions } from "../editor/test-extensions";
import type { PageContent, PageRoom, RoomSnapshot } from "../outside";
import { pageDraftKeys, readDraft, writeDirtyDraft } from "../persistence/drafts";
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
  };
  const move = (patch: Partial<RoomSnapshot>) => {
    snapshot = { ...snapshot, ...patch };
    for (const listener of [...listeners]) listener();
  };
  return { room: room as unknown as PageRoom, move };
}

type Env = ReturnType<typeof setUp>;

function setUp(server = content(3, "<p>servidor</p>")) {
  const { room, move } = fakeRoom();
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
      read: async () => (reads.count++, server),
      write: async (baseRevision, body) => (writes.push({ baseRevision, html: body.html }), content(baseRevision + 1, body.html)),
    },
    putProjection: async (payload: unknown) => void projections.push(payload),
    openRoom: () => ({ room, release: vi.fn() }),
    notify: (message) => notices.push(message),
    reloadWindow: vi.fn(),
  });
  session.start();
  session.setAccess({ user: { id: "ana", name: "Ana" }, authPending: false, readOnly: false });
  let html = server.html;
  const savingEditor = { body: vi.fn(() => ({ html })), apply: vi.fn() };
  const type = (next: string) => {
    html = next;
    session.userChanged();
  };
  const shared = {
    body: () => ({ html: "<p>compartilhado</p>" }),
    bodyInTurns: async () => ({ html: "<p>compartilhado</p>" }),
    replace: vi.fn<SharedEditor["replace"]>(),
  };
  return { session, move, reads, writes, notices, projections, savingEditor, type, shared };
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
    expect(env.shared.replace).toHaveBeenCalledWith("<p>servidor</p>", "seed");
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
    expect(env.shared.replace).toHaveBeenCalledWith(seed, "seed");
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
    expect(env.shared.replace).toHaveBeenCalledWith("<p>meu backup</p>", "promote-backup");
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
    expect(env.shared.replace).toHaveBeenCalledWith("<p>versão antiga</p>", "restore-version");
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

  it("flips the meta line from saving to saved as the saving mode saves a key, without drawing the screen again", async () => {
    const env = setUp();
    env.move({ status: "error", error: "falhou" });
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
  });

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
      // The room makes a new list of the same people each time it tells of a change.
      act(() => env.move({ ...patch, presence: [...env.session.getSnapshot().room.presence] }));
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
