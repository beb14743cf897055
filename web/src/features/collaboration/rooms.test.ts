// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAwarenessUpdate, Awareness, encodeAwarenessUpdate } from "y-protocols/awareness";
import * as Y from "yjs";
import { ApiRequestError } from "../../api/client/error";
import { BoardRoom, type BoardRoomOptions } from "./board-room";
import { UPDATE_BYTES } from "@vindra/contract/collaboration";
import { fromBase64, toBase64, type BoardChannelEvent, type BoardWireOp, type CollaborationTicket } from "./outside";
import { PageRoom, type PageRoomOptions } from "./page-room";
import { RoomPool } from "./pool";

const OPEN = 1;

/** A socket the test drives: it records what the client sends and delivers what the test says. */
class FakeSocket {
  readyState = 0;
  readonly sent: Record<string, unknown>[] = [];
  closedWith: [number, string] | null = null;
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onclose: ((event: { code: number }) => void) | null = null;

  send(text: string) {
    this.sent.push(JSON.parse(text) as Record<string, unknown>);
  }
  close(code: number, reason: string) {
    this.closedWith = [code, reason];
  }
  open() {
    this.readyState = OPEN;
    this.onopen?.();
  }
  deliver(frame: unknown) {
    this.onmessage?.({ data: typeof frame === "string" ? frame : JSON.stringify(frame) });
  }
  drop(code: number) {
    this.readyState = 3;
    this.onclose?.({ code });
  }
  types() {
    return this.sent.map((frame) => frame.type);
  }
}

const ticket = (page?: CollaborationTicket["page"]): CollaborationTicket => ({
  ticket: "t",
  expiresAt: "",
  expiresInSeconds: 60,
  documentId: "d",
  workspaceId: "w",
  generation: 1,
  engine: "vindra.page.html",
  mode: "write",
  ...(page === undefined ? {} : { page }),
});

type Options = PageRoomOptions & Pick<BoardRoomOptions, "initialLastSeq">;

/** Frames of the next frame's turn run when the test says so. */
const frames: (() => void)[] = [];
const runFrame = () => frames.splice(0).forEach((apply) => apply());

function environment(answers: (() => Promise<CollaborationTicket>)[], extra: Partial<Options>) {
  const sockets: FakeSocket[] = [];
  const requestTicket = vi.fn(() => (answers.shift() ?? (() => Promise.resolve(ticket())))());
  const storage = window.localStorage;
  const options: Options = {
    workspaceId: "w",
    documentId: "d",
    generation: 1,
    mode: "write",
    user: { id: "u1", name: "Ana" },
    address: "ws://127.0.0.1:5000/collaboration",
    apiBase: "http://127.0.0.1:5000/api",
    windowOrigin: "http://127.0.0.1:5173",
    requestTicket,
    openSocket: () => {
      const socket = new FakeSocket();
      sockets.push(socket);
      return socket as unknown as WebSocket;
    },
    storage,
    scheduleFrame: (apply) => {
      frames.push(apply);
      return () => frames.splice(frames.indexOf(apply) >>> 0, 1);
    },
    ...extra,
  };
  return { options, sockets, requestTicket, storage };
}

function setUp(answers: (() => Promise<CollaborationTicket>)[] = [], extra: Partial<Options> = {}) {
  const env = environment(answers, extra);
  return { ...env, client: new PageRoom(env.options) };
}

function boardSetUp(extra: Partial<Options> = {}) {
  const env = environment([], extra);
  const client = new BoardRoom(env.options);
  const events: BoardChannelEvent[] = [];
  client.subscribe((event) => events.push(event));
  return { ...env, client, events };
}

const ready = (generation = 1, seeded = true) => ({
  type: "ready",
  generation,
  lastSeq: 0,
  seeded,
  canSeed: false,
  self: { userId: "u1" },
});

/** Connects and completes the exchange with a seeded room. */
async function connected(env: ReturnType<typeof setUp>) {
  env.client.connect();
  await vi.advanceTimersByTimeAsync(0);
  const socket = env.sockets.at(-1)!;
  socket.open();
  socket.deliver(ready());
  socket.deliver({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(new Y.Doc())) });
  return socket;
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
});
afterEach(() => vi.useRealTimers());

describe("the collaboration client", () => {
  it.each([
    [403, "revoked", false],
    [404, "error", false],
    [500, "error", true],
  ])("a ticket answered %i leaves it %s, asking again: %s", async (status, expected, again) => {
    const env = setUp([() => Promise.reject(new ApiRequestError({ status, code: "X", message: "recusado" }))]);
    env.client.connect();
    await vi.advanceTimersByTimeAsync(0);
    expect([env.client.status, env.client.getSnapshot().error]).toEqual([expected, "recusado"]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(env.requestTicket).toHaveBeenCalledTimes(again ? 2 : 1);
  });

  it.each([
    [4408, "offline", true],
    [4429, "error", false],
    [4426, "error", false],
    [4409, "error", false],
    [4403, "revoked", false],
    [1006, "offline", true],
  ])("a close with %i leaves it %s, reconnecting: %s", async (code, status, reconnects) => {
    const env = setUp();
    const socket = await connected(env);
    socket.drop(code);
    expect(env.client.status).toBe(status);
    await vi.advanceTimersByTimeAsync(1_599);
    expect(env.requestTicket).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(env.requestTicket).toHaveBeenCalledTimes(reconnects ? 2 : 1);
  });

  it("names its protocol version in the hello; refused for it, shows why and never asks again", async () => {
    const env = setUp();
    const socket = await connected(env);
    expect(socket.sent[0]).toMatchObject({ type: "hello", protocolVersion: 1 });
    const mismatch =
      "Esta versão do Vindra não é compatível com o serviço de colaboração. Atualize o aplicativo para editar junto.";
    socket.deliver({ type: "error", code: "PROTOCOL_VERSION", message: "outro texto", fatal: true });
    socket.drop(4426);
    expect([env.client.status, env.client.getSnapshot().error]).toEqual(["error", mismatch]);
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    expect([env.requestTicket.mock.calls.length, env.sockets.length]).toEqual([1, 1]);
  });

  it("closes a silent socket after 70 s with “Sem resposta”", async () => {
    const env = setUp();
    const socket = await connected(env);
    await vi.advanceTimersByTimeAsync(50_000);
    expect(socket.types().filter((type) => type === "ping")).toHaveLength(2);
    expect(socket.closedWith).toBeNull();
    await vi.advanceTimersByTimeAsync(25_000);
    expect(socket.closedWith).toEqual([4000, "Sem resposta"]);
  });

  it("batches local changes for 120 ms and clears them on acknowledgement", async () => {
    const env = setUp();
    const socket = await connected(env);
    env.client.doc.getText("t").insert(0, "a");
    env.client.doc.getText("t").insert(1, "b");
    await vi.advanceTimersByTimeAsync(119);
    expect(socket.types()).not.toContain("page:update");
    await vi.advanceTimersByTimeAsync(1);
    const updates = socket.sent.filter((frame) => frame.type === "page:update");
    expect(updates).toHaveLength(1);
    expect(env.client.status).toBe("saving");
    socket.deliver({ type: "page:ack", updateId: updates[0]!.updateId });
    expect([env.client.status, env.client.getSnapshot().unsaved]).toEqual(["saved", false]);
  });

  it("takes the room's state from the ticket without sending it back, and sends the edits made after it", async () => {
    const shared = new Y.Doc();
    shared.getText("t").insert(0, "da sala");
    const state = toBase64(Y.encodeStateAsUpdate(shared));
    const env = setUp([() => Promise.resolve(ticket({ seeded: true, state, lastSeq: 0, stateSeq: 0 }))]);
    const socket = await connected(env);
    expect(env.client.doc.getText("t").toString()).toBe("da sala");
    await vi.advanceTimersByTimeAsync(120);
    expect(socket.types()).not.toContain("page:update");
    env.client.doc.getText("t").insert(0, "> ");
    await vi.advanceTimersByTimeAsync(120);
    const updates = socket.sent.filter((frame) => frame.type === "page:update");
    expect(updates).toHaveLength(1);
    const copy = new Y.Doc();
    Y.applyUpdate(copy, Y.encodeStateAsUpdate(shared));
    Y.applyUpdate(copy, fromBase64(updates[0]!.update as string));
    expect(copy.getText("t").toString()).toBe("> da sala");
  });

  it("keeps unsent edits aside and says so when the page's generation changed", async () => {
    const env = setUp([() => Promise.resolve(ticket({ seeded: true, state: null, lastSeq: 0, stateSeq: 0 }))]);
    const socket = await connected(env);
    const dropped = vi.fn();
    env.client.dropped.on("unsent", dropped);
    socket.drop(1006);
    env.client.doc.getText("t").insert(0, "offline");
    await vi.advanceTimersByTimeAsync(120);
    expect(env.storage.getItem("vindra:collab:page:w:d:1:u1")).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1_600);
    const next = env.sockets.at(-1)!;
    next.open();
    next.deliver(ready(2));
    expect(dropped).toHaveBeenCalledWith({ count: 1 });
    expect(env.storage.getItem("vindra:collab:page:w:d:1:u1")).toBeNull();
    expect(next.types()).not.toContain("page:update");
  });

  it("answers a frame that does not apply with a fresh exchange, and ignores strangers", async () => {
    const env = setUp();
    const socket = await connected(env);
    const before = socket.types().filter((type) => type === "page:sync-step-1").length;
    socket.deliver({ type: "page:update", update: toBase64(Uint8Array.of(200, 1, 2, 3, 4)) });
    runFrame();
    socket.deliver({ type: "page:update", update: "not base64!" });
    socket.deliver("{oops");
    socket.deliver({ type: "board:ops", ops: [] });
    expect(socket.types().filter((type) => type === "page:sync-step-1").length).toBe(before + 2);
    expect(env.client.status).toBe("saved");
  });

  it("tells its host when the page turns unsaved and saved again, not of every edit in between", async () => {
    const env = setUp();
    const socket = await connected(env);
    const told: [string, boolean][] = [];
    env.client.subscribe(() => told.push([env.client.status, env.client.getSnapshot().unsaved]));
    for (const [at, letter] of [..."abc"].entries()) env.client.doc.getText("t").insert(at, letter);
    await vi.advanceTimersByTimeAsync(120);
    const update = socket.sent.find((frame) => frame.type === "page:update")!;
    socket.deliver({ type: "page:ack", updateId: update.updateId });
    expect(told).toEqual([
      ["saving", true],
      ["saved", false],
    ]);
  });

  it("hears this client's own caret moving as nobody's presence; the carets of the others hear only theirs", async () => {
    const env = setUp();
    await connected(env);
    const { awareness, caretAwareness } = env.client.presence;
    const other = new Awareness(new Y.Doc());
    other.setLocalState({ user: { id: "u2", name: "Bia" } });
    const toldCarets: number[][] = [];
    const listener = (change: { added: number[]; updated: number[] }) => toldCarets.push([...change.added, ...change.updated]);
    caretAwareness.on("change", listener);
    let presence = 0;
    env.client.subscribe(() => (presence += 1));

    awareness.setLocalStateField("cursor", { anchor: 1, head: 1 });
    awareness.setLocalStateField("cursor", { anchor: 2, head: 2 });
    expect([toldCarets, presence]).toEqual([[], 0]);
    // Alone, there is no state to publish a caret in.
    expect(caretAwareness.getLocalState()).toBeNull();

    applyAwarenessUpdate(awareness, encodeAwarenessUpdate(other, [other.clientID]), "remote");
    expect([toldCarets, env.client.getSnapshot().presence.map((person) => person.name)]).toEqual([[[other.clientID]], ["Bia"]]);
    expect(caretAwareness.getLocalState()).toEqual(awareness.getLocalState());

    caretAwareness.off("change", listener);
    other.setLocalStateField("cursor", { anchor: 3, head: 3 });
    applyAwarenessUpdate(awareness, encodeAwarenessUpdate(other, [other.clientID]), "remote");
    expect(toldCarets).toHaveLength(1);
  });

  describe("its list of the people here", () => {
    /** Two others in the room, as their awareness tells the service; `tell` sends one's state to this client. */
    async function withOthers() {
      const env = setUp();
      const socket = await connected(env);
      const bia = new Awareness(new Y.Doc());
      const caio = new Awareness(new Y.Doc());
      bia.setLocalState({ user: { id: "u2", name: "Bia", color: "#0f8b8d" } });
      caio.setLocalState({ user: { id: "u3", name: "Caio", color: "#d97706" } });
      const tell = (other: Awareness) =>
        socket.deliver({ type: "awareness", update: toBase64(encodeAwarenessUpdate(other, [other.clientID])) });
      tell(bia);
      tell(caio);
      expect(env.client.getSnapshot().presence.map((person) => person.name)).toEqual(["Bia", "Caio"]);
      return { env, socket, bia, caio, tell };
    }
    type Others = Awaited<ReturnType<typeof withOthers>>;

    it("stays the same list while the same people stay in the same states, whatever else changes", async () => {
      const { env, bia, tell } = await withOthers();
      const people = env.client.getSnapshot().presence;
      env.client.doc.getText("t").insert(0, "a");
      await vi.advanceTimersByTimeAsync(120);
      // A caret in the page is drawn from the awareness itself; the list does not hold it.
      bia.setLocalStateField("cursor", { anchor: 4, head: 4 });
      tell(bia);
      // The same state again, as the library renews it.
      bia.setLocalState({ ...bia.getLocalState(), user: { id: "u2", name: "Bia", color: "#0f8b8d" } });
      tell(bia);
      expect(env.client.getSnapshot()).toMatchObject({ status: "saving", unsaved: true });
      expect(env.client.getSnapshot().presence).toBe(people);
    });

    it.each<[string, (others: Others) => void, string[]]>([
      [
        "someone joins",
        ({ tell }) => {
          const dani = new Awareness(new Y.Doc());
          dani.setLocalState({ user: { id: "u4", name: "Dani" } });
          tell(dani);
        },
        ["Bia", "Caio", "Dani"],
      ],
      ["someone leaves", ({ socket, caio }) => socket.deliver({ type: "presence:leave", clientId: caio.clientID }), ["Bia"]],
      [
        "someone changes their name",
        ({ bia, tell }) => (bia.setLocalStateField("user", { id: "u2", name: "Beatriz", color: "#0f8b8d" }), tell(bia)),
        ["Beatriz", "Caio"],
      ],
      [
        "someone changes their colour",
        ({ bia, tell }) => (bia.setLocalStateField("user", { id: "u2", name: "Bia", color: "#2563eb" }), tell(bia)),
        ["Bia", "Caio"],
      ],
      [
        "someone moves their pointer",
        ({ caio, tell }) => (caio.setLocalStateField("board", { cursor: { x: 10, y: 20 } }), tell(caio)),
        ["Bia", "Caio"],
      ],
    ])("is a new list, told to the host, when %s", async (_case, change, names) => {
      const others = await withOthers();
      const { env } = others;
      const people = env.client.getSnapshot().presence;
      const told = vi.fn();
      env.client.subscribe(told);
      change(others);
      expect(told).toHaveBeenCalled();
      expect(env.client.getSnapshot().presence).not.toBe(people);
      expect(env.client.getSnapshot().presence.map((person) => person.name)).toEqual(names);
    });
  });

  it("applies a flood of the others' updates together, as one change per frame", async () => {
    const env = setUp();
    const socket = await connected(env);
    const writer = new Y.Doc();
    const updates: Uint8Array[] = [];
    writer.on("update", (update: Uint8Array) => updates.push(update));
    for (let at = 0; at < 2_000; at += 1) writer.getText("t").insert(at, "x");
    const applied = vi.fn();
    env.client.doc.on("update", applied);
    for (const update of updates) socket.deliver({ type: "page:update", update: toBase64(update) });
    expect(applied).not.toHaveBeenCalled();
    runFrame();
    expect(applied).toHaveBeenCalledTimes(1);
    expect(env.client.doc.getText("t").length).toBe(2_000);
    expect(socket.types()).not.toContain("page:update");
  });

  it("never sends an update larger than a frame carries: it stops in error with the reason", async () => {
    const env = setUp();
    const socket = await connected(env);
    env.client.doc.getText("t").insert(0, "y".repeat(UPDATE_BYTES + 10));
    await vi.advanceTimersByTimeAsync(120);
    expect(socket.types()).not.toContain("page:update");
    expect(env.client.status).toBe("error");
    expect(env.client.getSnapshot().error).toMatch(/grande demais/);
  });
});

describe("a board's connection", () => {
  const op = (n: number): BoardWireOp => ({ opId: `op_${n}`, type: "scene.background", background: `#00000${n}` });
  const of = <T extends BoardChannelEvent["type"]>(events: BoardChannelEvent[], type: T) =>
    events.filter((event): event is Extract<BoardChannelEvent, { type: T }> => event.type === type);

  async function boardConnected(env: ReturnType<typeof boardSetUp>) {
    env.client.connect();
    await vi.advanceTimersByTimeAsync(0);
    const socket = env.sockets.at(-1)!;
    socket.open();
    socket.deliver({ ...ready(), lastSeq: 7, snapshotSeq: 5 });
    return socket;
  }

  it("says hello with the loaded sequence, sends batches after the catch-up and again after the next one", async () => {
    const env = boardSetUp({ initialLastSeq: 7 });
    const socket = await boardConnected(env);
    expect(socket.sent[0]).toMatchObject({ type: "hello", lastSeq: 7 });
    env.client.sendOps("m1", [op(1)]);
    expect(socket.types()).not.toContain("board:ops");
    socket.deliver({ type: "board:catchup", updates: [], lastSeq: 7, snapshotSeq: 5 });
    expect(socket.sent.filter((frame) => frame.type === "board:ops")).toEqual([
      { type: "board:ops", messageId: "m1", ops: [op(1)] },
    ]);
    expect(env.client.state().status).toBe("saving");
    expect(JSON.parse(env.storage.getItem("vindra:collab:board:w:d:1:u1")!)).toEqual([
      { messageId: "m1", ops: [op(1)], needsReplay: true },
    ]);

    // Lost connection: the batch goes again after the next catch-up, and its acknowledgement replays it.
    socket.drop(1006);
    await vi.advanceTimersByTimeAsync(2_000);
    const next = env.sockets.at(-1)!;
    next.open();
    expect(next.sent[0]).toMatchObject({ type: "hello", lastSeq: 7 });
    next.deliver({ ...ready(), lastSeq: 8 });
    next.deliver({ type: "board:catchup", updates: [{ data: "{}" }], lastSeq: 8, snapshotSeq: 5 });
    expect(next.sent.filter((frame) => frame.type === "board:ops")).toHaveLength(1);
    next.deliver({ type: "board:ack", messageId: "m1", seq: 9, lastSeq: 9, duplicate: false });
    expect(of(env.events, "ops")).toEqual([{ type: "ops", ops: [op(1)], seq: 9, actorId: "u1", replay: true }]);
    const state = env.client.state();
    expect([state.status, state.lastSeq, state.pending]).toEqual(["saved", 9, 0]);
    expect(env.storage.getItem("vindra:collab:board:w:d:1:u1")).toBeNull();
    expect(of(env.events, "catchup").map((event) => event.lastSeq)).toEqual([7, 8]);
  });

  it("reports a stale board as an error and ignores page frames", async () => {
    const env = boardSetUp({ initialLastSeq: 0 });
    const socket = await boardConnected(env);
    socket.deliver({ type: "page:update", update: "AAAA" });
    socket.deliver({ type: "board:stale", lastSeq: 40, snapshotSeq: 30 });
    expect(of(env.events, "stale")).toEqual([{ type: "stale", lastSeq: 40, snapshotSeq: 30 }]);
    expect(env.client.state().status).toBe("error");
    expect(socket.types()).not.toContain("page:sync-step-1");
  });

  it("treats a catch-up of a new generation as a stale board", async () => {
    const env = boardSetUp({ initialLastSeq: 4 });
    env.client.connect();
    await vi.advanceTimersByTimeAsync(0);
    const socket = env.sockets.at(-1)!;
    socket.open();
    socket.deliver({ ...ready(2), lastSeq: 6 });
    socket.deliver({ type: "board:catchup", updates: [{ data: "{}" }], lastSeq: 6, snapshotSeq: 0 });
    expect([of(env.events, "catchup"), of(env.events, "stale"), env.client.state().status]).toEqual([
      [],
      [{ type: "stale", lastSeq: 6, snapshotSeq: 0 }],
      "error",
    ]);
  });

  it("keeps its batches in the board's ledger until acknowledged, those an earlier visit left apart", async () => {
    const stored = "vindra:collab:board:w:d:1:u1";
    window.localStorage.setItem(stored, JSON.stringify([{ messageId: "old", ops: [op(0)], needsReplay: false }]));
    const env = boardSetUp({ initialLastSeq: 7 });
    const socket = await boardConnected(env);
    env.client.sendOps("m1", [op(1)]);
    expect([env.client.ledger.pendingHere, env.client.ledger.pending]).toEqual([[op(1)], [op(0), op(1)]]);
    socket.deliver({ type: "board:catchup", updates: [], lastSeq: 7, snapshotSeq: 5 });
    expect(socket.sent.filter((frame) => frame.type === "board:ops").map((frame) => frame.messageId)).toEqual(["old", "m1"]);

    socket.deliver({ type: "board:ack", messageId: "old", seq: 8, lastSeq: 8, duplicate: false });
    expect(of(env.events, "ops")).toEqual([{ type: "ops", ops: [op(0)], seq: 8, actorId: "u1", replay: true }]);
    expect([...env.client.ledger.messages.keys()]).toEqual(["m1"]);
    expect(JSON.parse(window.localStorage.getItem(stored)!)).toEqual([{ messageId: "m1", ops: [op(1)], needsReplay: true }]);
  });

  it("says a batch that cannot be written out failed, instead of saving for ever", async () => {
    const env = boardSetUp({ initialLastSeq: 7 });
    const socket = await boardConnected(env);
    socket.deliver({ type: "board:catchup", updates: [], lastSeq: 7, snapshotSeq: 5 });
    let deep: Record<string, unknown> = {};
    for (let level = 0; level < 100_000; level += 1) deep = { inner: deep };
    env.client.sendOps("m1", [{ opId: "op_1", type: "element.update", elementId: "c", patch: { data: deep } } as BoardWireOp]);
    const state = env.client.state();
    expect([state.status, state.pending]).toEqual(["error", 0]);
    expect(state.error).toBe(
      "Uma alteração do quadro não pôde ser salva e foi descartada. Recarregue o quadro para ver o que está salvo.",
    );
    expect(socket.types()).not.toContain("board:ops");
  });

  it("shares at most 500 selected ids in presence", async () => {
    const env = boardSetUp();
    env.client.updatePresence({ cursor: { x: 1, y: 2 }, selection: Array.from({ length: 700 }, (_, at) => `e${at}`) });
    const board = (env.client.presence.awareness.getLocalState() as { board: { cursor: unknown; selection: string[] } }).board;
    expect(board.cursor).toEqual({ x: 1, y: 2 });
    expect(board.selection).toHaveLength(500);
  });
});

describe("the room pool", () => {
  const fakeRoom = (documentId = "d") => {
    const room = {
      documentId,
      seeded: true,
      status: "saved",
      destroyed: false,
      setActive: vi.fn(),
      dispose: vi.fn(() => (room.destroyed = true)),
    };
    return room as typeof room & PageRoom;
  };

  it("reuses a released room within two minutes, then lets it go", async () => {
    const pool = new RoomPool();
    const first = pool.acquire("a", fakeRoom);
    first.release();
    const again = pool.acquire("a", fakeRoom);
    expect([again.reused, again.room]).toEqual([true, first.room]);
    again.release();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(first.room.dispose).toHaveBeenCalled();
    expect(pool.acquire("a", fakeRoom).reused).toBe(false);
  });

  it("keeps at most four idle rooms, dropping the least recently used", () => {
    const pool = new RoomPool();
    const rooms = ["a", "b", "c", "d", "e"].map((key) => pool.acquire(key, fakeRoom));
    for (const room of rooms) room.release();
    expect(pool.size).toBe(4);
    expect(rooms[0]!.room.dispose).toHaveBeenCalled();
    expect(rooms[1]!.room.dispose).not.toHaveBeenCalled();
  });

  it("tells which pages it holds: open, or kept for reuse until dropped", async () => {
    const pool = new RoomPool();
    const open = pool.acquire("a", () => fakeRoom("page-1"));
    expect([pool.holds("page-1"), pool.holds("page-2")]).toEqual([true, false]);
    open.release();
    expect(pool.holds("page-1")).toBe(true);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(pool.holds("page-1")).toBe(false);
    // A room that never got the page is not kept, so it holds nothing.
    const unseeded = pool.acquire("b", () => Object.assign(fakeRoom("page-3"), { seeded: false }));
    unseeded.release();
    expect(pool.holds("page-3")).toBe(false);
  });
});
