import { documentSessionConformance } from "@vindra/session/cases";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dueSnapshot } from "../src/sync/live-ops.ts";
import {
  boardCodec,
  BoardPersistenceError,
  boardDraftKey,
  clearAccountBoardDrafts,
  clearBoardDraftIfSame,
  createAutosaver,
  createEmptyScene,
  createShapeElement,
  OpsOutbox,
  applyOps,
  createNoteElement,
  RealtimeBoardView,
  readBoardDraft,
  splitIntoBatches,
  updateElement,
  upsertElement,
  writeBoardDraft,
  type BoardLoad,
  type BoardOp,
  type BoardRepository,
  type BoardScene,
  type OpsBatch,
} from "../src/index.ts";

const key = { workspaceId: "ws-1", documentId: "doc-1", generation: 1 };
const move = (id: string, x: number): BoardOp => ({ opId: `op_${x}`, type: "element.update", elementId: id, patch: { x } });

describe("the outbox", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function outbox() {
    const sent: { id: string; ops: BoardOp[] }[] = [];
    const box = new OpsOutbox({ send: (id, ops) => sent.push({ id, ops }) });
    return { box, sent };
  }

  it("sends 1,200 operations as messages of 500, 500 and 200 under distinct ids", () => {
    const { box, sent } = outbox();
    box.enqueue(
      Array.from({ length: 1200 }, (_, at): BoardOp => ({ opId: `op_${at}`, type: "element.remove", elementId: `e${at}` })),
    );
    vi.advanceTimersByTime(200);
    expect(sent.map((message) => message.ops.length)).toEqual([500, 500, 200]);
    expect(new Set(sent.map((message) => message.id)).size).toBe(3);
    expect(sent.flatMap((message) => message.ops).map((op) => op.opId)).toEqual(
      Array.from({ length: 1200 }, (_, at) => `op_${at}`),
    );
  });

  it("splits messages above the service's bytes per batch and refuses an operation too large on its own", () => {
    const sent: BoardOp[][] = [];
    const refused: number[] = [];
    const box = new OpsOutbox({ send: (_id, ops) => sent.push(ops), onRefused: (count) => refused.push(count) });
    const big = (n: number, length: number): BoardOp =>
      ({ opId: `op_${n}`, type: "scene.replace", scene: { text: "x".repeat(length) } }) as unknown as BoardOp;
    // Three operations of 1.5 MB each fit two to a 4 MiB message; one of 5 MB fits none.
    box.enqueue([big(1, 1_500_000), big(2, 1_500_000), big(3, 5_000_000), big(4, 1_500_000)]);
    box.flush();
    expect(sent.map((ops) => ops.map((op) => op.opId))).toEqual([["op_1", "op_2"], ["op_4"]]);
    expect(refused).toEqual([1]);
  });

  it("merges a drag of 13 moves into one update carrying the last position and the combined style", () => {
    const { box, sent } = outbox();
    box.enqueue([{ opId: "op_s", type: "element.update", elementId: "a", patch: { style: { fill: "#fff", stroke: "#000" } } }]);
    for (let step = 1; step <= 13; step += 1) {
      box.enqueue([move("a", step)]);
      vi.advanceTimersByTime(step === 13 ? 0 : 15);
    }
    box.enqueue([{ opId: "op_t", type: "element.update", elementId: "a", patch: { style: { fill: "#f00" } } }]);
    expect(box.pendingOps).toBe(1);
    vi.advanceTimersByTime(200);
    expect(sent).toHaveLength(1);
    expect(sent[0]!.ops).toEqual([
      { opId: "op_s", type: "element.update", elementId: "a", patch: { x: 13, style: { fill: "#f00", stroke: "#000" } } },
    ]);
  });

  it.each<[string, BoardOp[], string[]]>([
    [
      "an update after a remove of the element is not merged",
      [move("a", 1), { opId: "r", type: "element.remove", elementId: "a" }, move("a", 2)],
      ["element.update", "element.remove", "element.update"],
    ],
    [
      "an update after a replace of the scene is not merged",
      [move("a", 1), { opId: "s", type: "scene.replace", scene: createEmptyScene() }, move("a", 2)],
      ["element.update", "scene.replace", "element.update"],
    ],
    [
      "two background changes leave the second at the end",
      [
        { opId: "b1", type: "scene.background", background: "#111111" },
        move("a", 1),
        { opId: "b2", type: "scene.background", background: "#222222" },
      ],
      ["element.update", "scene.background"],
    ],
    ["updates of other elements stay apart", [move("a", 1), move("b", 1), move("a", 2)], ["element.update", "element.update"]],
  ])("%s", (_name, ops, types) => {
    const { box, sent } = outbox();
    box.enqueue(ops);
    box.flush();
    expect(sent[0]!.ops.map((op) => op.type)).toEqual(types);
    if (types.at(-1) === "scene.background") expect(sent[0]!.ops.at(-1)).toMatchObject({ background: "#222222" });
  });
});

describe("the draft key", () => {
  it.each([
    ["ws 1", "doc/1", 2.9, /^vindra:poc:board:[0-9a-f]{64}:ws_1:doc_1:g2$/],
    [" ws@x.y-z ", "d_1", -3, /:ws@x\.y-z:d_1:g0$/],
    ["w", "d", Number.NaN, /:w:d:g0$/],
    ["w".repeat(200), "d", 1, new RegExp(`:${"w".repeat(120)}:d:g1$`)],
  ])("%s / %s / %s", (workspaceId, documentId, generation, pattern) => {
    expect(boardDraftKey({ workspaceId, documentId, generation }, "user-1")).toMatch(pattern);
  });

  it("hashes the account, so ids that differ only in characters a key cannot hold keep apart", () => {
    const parts = ["a b", "a_b", "a:b", "  "].map((account) => boardDraftKey(key, account).split(":")[3]);
    expect(new Set(parts).size).toBe(4);
    expect(parts[3]).toBe("anon");
  });

  it("is stored, compared by content and cleared by account only", () => {
    const storage = new Map<string, string>();
    const fake = {
      get length() {
        return storage.size;
      },
      key: (at: number) => [...storage.keys()][at] ?? null,
      getItem: (name: string) => storage.get(name) ?? null,
      setItem: (name: string, value: string) => void storage.set(name, value),
      removeItem: (name: string) => void storage.delete(name),
      clear: () => storage.clear(),
    } satisfies Storage;
    const scene = upsertElement(createEmptyScene(), createShapeElement("rectangle", { x: 1, y: 2 }));
    expect(writeBoardDraft(key, "ana", scene, { storage: fake })).toBe(true);
    expect(writeBoardDraft(key, "ana b", scene, { storage: fake })).toBe(true);
    expect(readBoardDraft(key, "ana", { storage: fake })).toEqual(JSON.parse(JSON.stringify(scene)));
    const reordered = JSON.parse(JSON.stringify(scene)) as BoardScene;
    reordered.elements = reordered.elements.map(
      (element) => Object.fromEntries(Object.entries(element).reverse()) as typeof element,
    );
    expect(clearBoardDraftIfSame(key, "ana", updateElement(scene, scene.elements[0]!.id, { x: 9 }), { storage: fake })).toBe(
      false,
    );
    expect(clearBoardDraftIfSame(key, "ana", reordered, { storage: fake })).toBe(true);
    expect(readBoardDraft(key, "ana", { storage: fake })).toBeNull();
    writeBoardDraft(key, "ana", scene, { storage: fake });
    clearAccountBoardDrafts("ana", fake);
    expect(readBoardDraft(key, "ana", { storage: fake })).toBeNull();
    expect(readBoardDraft(key, "ana b", { storage: fake })).not.toBeNull();
  });
});

/** A repository in memory that records appends and fails the ones it is told to. */
function memoryRepository(options: { stored?: boolean } = {}) {
  const appends: OpsBatch[] = [];
  const snapshots: number[] = [];
  const failures: Error[] = [];
  let compactions = 0;
  let compactFails = false;
  const repository: BoardRepository = {
    async load(): Promise<BoardLoad> {
      const snapshot = {
        documentId: key.documentId,
        generation: 1,
        seq: 0,
        schemaVersion: 1,
        createdAt: "",
        scene: createEmptyScene(),
      };
      return { snapshot, tail: [], scene: snapshot.scene, source: options.stored ? "local" : "remote", beyondLimits: false };
    },
    async saveSnapshot(_key, snapshot) {
      snapshots.push(snapshot.seq);
    },
    async append(_key, batch) {
      const failure = failures.shift();
      if (failure) throw failure;
      appends.push(batch);
    },
    async compact() {
      compactions += 1;
      if (compactFails) throw new Error("falhou");
    },
    async withBatchId(_key, batch) {
      return { ...batch, batchId: batch.batchId ?? `b-${batch.baseSeq}-${batch.ops.length}` };
    },
  };
  return {
    repository,
    appends,
    snapshots,
    failures,
    compactions: () => compactions,
    failCompaction: (value: boolean) => (compactFails = value),
  };
}

describe("the autosaver", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const shape = (scene: BoardScene, x: number) => upsertElement(scene, createShapeElement("rectangle", { x, y: 0 }));

  it("creates the first snapshot at 0, then saves three changes a second apart 2 s after the last", async () => {
    const memory = memoryRepository();
    const saver = await createAutosaver({ repository: memory.repository, key, initialScene: createEmptyScene() });
    expect(memory.snapshots).toEqual([0]);
    let scene = createEmptyScene();
    for (let at = 0; at < 3; at += 1) {
      scene = shape(scene, at);
      saver.record({ scene });
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(memory.appends).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1000);
    expect(memory.appends.map((batch) => [batch.baseSeq, batch.ops.length])).toEqual([[0, 3]]);
    expect(saver.getState()).toBe("saved");
    expect(saver.getSeq()).toBe(3);
  });

  it("saves changes made every second at 10 s, then 2 s after the last", async () => {
    const memory = memoryRepository({ stored: true });
    const saver = await createAutosaver({ repository: memory.repository, key, initialScene: createEmptyScene() });
    let scene = createEmptyScene();
    const times: number[] = [];
    const start = Date.now();
    for (let at = 0; at < 15; at += 1) {
      scene = shape(scene, at);
      saver.record({ scene });
      const before = memory.appends.length;
      await vi.advanceTimersByTimeAsync(1000);
      if (memory.appends.length > before) times.push(Date.now() - start);
    }
    await vi.advanceTimersByTimeAsync(3000);
    expect(memory.snapshots).toEqual([]);
    expect(memory.appends.length).toBe(2);
    expect(times[0]).toBe(10_000);
  });

  it("appends every change at once with no debounce", async () => {
    const memory = memoryRepository({ stored: true });
    const saver = await createAutosaver({
      repository: memory.repository,
      key,
      initialScene: createEmptyScene(),
      saveDebounceMs: 0,
    });
    let scene = shape(createEmptyScene(), 1);
    saver.record({ scene });
    await vi.advanceTimersByTimeAsync(0);
    scene = shape(scene, 2);
    saver.record({ scene });
    await vi.advanceTimersByTimeAsync(0);
    expect(memory.appends.map((batch) => batch.baseSeq)).toEqual([0, 1]);
  });

  it("resends a failed batch with its id before the next change", async () => {
    const memory = memoryRepository({ stored: true });
    const states: string[] = [];
    const saver = await createAutosaver({
      repository: memory.repository,
      key,
      initialScene: createEmptyScene(),
      onStateChange: (state) => states.push(state),
    });
    memory.failures.push(new BoardPersistenceError("BOARD_STORAGE_FAILED", "rede"));
    let scene = shape(createEmptyScene(), 1);
    saver.record({ scene });
    await vi.advanceTimersByTimeAsync(2000);
    expect(saver.getState()).toBe("error");
    scene = shape(scene, 2);
    saver.record({ scene });
    await vi.advanceTimersByTimeAsync(2000);
    await saver.flush();
    expect(memory.appends.map((batch) => [batch.batchId, batch.baseSeq, batch.ops.length])).toEqual([
      ["b-0-1", 0, 1],
      [expect.any(String), 1, 1],
    ]);
    expect(states.at(-1)).toBe("saved");
  });

  it("stops retrying after a permanent failure and keeps reporting it", async () => {
    const memory = memoryRepository({ stored: true });
    const saver = await createAutosaver({
      repository: memory.repository,
      key,
      initialScene: createEmptyScene(),
      saveDebounceMs: 0,
    });
    memory.failures.push(new BoardPersistenceError("BOARD_SEQ_MISMATCH", "mudou"));
    let scene = shape(createEmptyScene(), 1);
    saver.record({ scene });
    await vi.advanceTimersByTimeAsync(0);
    scene = shape(scene, 2);
    saver.record({ scene });
    await saver.flush();
    expect(memory.appends).toHaveLength(0);
    expect(saver.isBlocked()).toBe(true);
    expect(saver.getState()).toBe("error");
  });

  it("compacts once after 1,000 operations and does not retry a failed compaction before 1,000 more", async () => {
    const memory = memoryRepository({ stored: true });
    memory.failCompaction(true);
    const saver = await createAutosaver({
      repository: memory.repository,
      key,
      initialScene: createEmptyScene(),
      saveDebounceMs: 0,
    });
    let scene = createEmptyScene();
    for (let round = 0; round < 3; round += 1) {
      for (let at = 0; at < 600; at += 1) scene = shape(scene, at);
      saver.record({ scene });
      await saver.flush();
    }
    // 1,800 operations in batches of at most 500 with consecutive bases; one failed attempt at 1,200.
    expect(memory.appends.map((batch) => batch.baseSeq)).toEqual([0, 500, 600, 1100, 1200, 1700]);
    expect(memory.compactions()).toBe(1);
  });
});

describe("batches", () => {
  it("split at 4 MiB as well as at 500 operations", () => {
    const big = "x".repeat(1_500_000);
    const ops: BoardOp[] = Array.from({ length: 4 }, (_, at) => ({
      opId: `op_${at}`,
      type: "scene.background",
      background: big,
    }));
    expect(splitIntoBatches(key, 7, ops).map((batch) => [batch.baseSeq, batch.ops.length])).toEqual([
      [7, 2],
      [9, 2],
    ]);
  });
});

describe("the real-time view", () => {
  it("keeps local pending edits on top of remote ones, as the service orders them", () => {
    const element = createShapeElement("rectangle", { x: 0, y: 0 });
    const start = upsertElement(createEmptyScene(), element);
    const view = new RealtimeBoardView(start, 10);
    const mine = move(element.id, 5);
    view.ledger.sentMessage("m1", [mine]);
    const theirs = move(element.id, 7);
    expect(view.remote([theirs], 11)).toEqual([theirs, mine]);
    expect(view.confirmed.elements[0]!.x).toBe(7);
    view.acknowledged("m1", 12, false);
    expect(view.confirmed.elements[0]!.x).toBe(5);
    expect(view.confirmedSeq).toBe(12);
    expect(view.hasUnconfirmed).toBe(false);
  });
});

describe("the real-time snapshot", () => {
  const sceneOf = (count: number): BoardScene => ({
    ...createEmptyScene(),
    elements: Array.from({ length: count }, (_, n) => ({ ...createShapeElement("rectangle"), id: `el_${n}` })),
  });
  const due = (scene: BoardScene) => dueSnapshot(boardCodec, key, scene, { lastSeq: 600, snapshotSeq: 0, schemaVersion: 1 });

  it("is never made of a scene at a board's limits, which may be short of what the log holds", () => {
    expect([typeof due(sceneOf(19_999)), due(sceneOf(20_000))]).toEqual(["string", null]);
  });
});

/**
 * The embedded board's saving as an open document: the person types into one note, and each batch the board
 * appends reaches the stand-in service as the note's text once its operations are applied.
 */
documentSessionConformance({
  name: "an embedded board",
  pauseMs: 500,
  conflict: new BoardPersistenceError("BOARD_SEQ_MISMATCH", "O quadro mudou em outro lugar."),
  resendsRefused: true,
  open: async (service) => {
    const note = createNoteElement();
    const noteOf = (text: string) => upsertElement(createEmptyScene(), { ...note, text });
    const textOf = (scene: BoardScene) => (scene.elements[0] as { text?: string } | undefined)?.text ?? "";
    let stored = noteOf(service.served.text);
    const repository: BoardRepository = {
      async load(): Promise<BoardLoad> {
        stored = noteOf(service.served.text);
        const snapshot = { ...key, seq: service.served.revision, schemaVersion: 1, createdAt: "", scene: stored };
        return { snapshot, tail: [], scene: stored, source: "local", beyondLimits: false };
      },
      async saveSnapshot() {},
      async append(_key, batch) {
        const after = applyOps(stored, batch.ops);
        await service.write(batch.baseSeq, textOf(after));
        stored = after;
      },
      async compact() {},
      async withBatchId(_key, batch) {
        return { ...batch, batchId: `b-${batch.baseSeq}` };
      },
    };
    const open = async () =>
      createAutosaver({ repository, key, initialScene: (await repository.load(key)).scene, saveDebounceMs: 500 });
    let saver = await open();
    return {
      type: (text) => saver.record({ scene: noteOf(text) }),
      leave: () => saver.flush(),
      // The board reads the stored log again as a new run, leaving what was not saved.
      reload: async () => {
        await saver.disconnect({ flush: false });
        saver = await open();
      },
      conflicted: () => saver.isBlocked(),
    };
  },
});
