import { describe, expect, it, vi } from "vitest";
import {
  boardCodec,
  createBoardRepository,
  createEmptyScene,
  createShapeElement,
  createSnapshot,
  documentKeyText,
  encodeOps,
  encodeSnapshot,
  type BoardOp,
  type BoardStorage,
  type DocumentKey,
  type StoredBatch,
  type StoredSnapshot,
} from "../src/index.ts";
import { addsPastTheLimitThenRemovals } from "./over-limit.ts";

const key: DocumentKey = { workspaceId: "w", documentId: "d", generation: 2 };
const NOW = "2025-03-01T12:00:00.000Z";

/** A storage in memory that records what it was asked to write. */
function memoryStorage() {
  let snapshot: StoredSnapshot | undefined;
  const batches: StoredBatch[] = [];
  const writes: string[] = [];
  const storage: BoardStorage = {
    loadSnapshot: async () => snapshot,
    saveSnapshot: async (value) => {
      writes.push(`snapshot ${value.seq}`);
      snapshot = value;
    },
    appendOps: async (batch) => {
      writes.push(`ops ${batch.baseSeq}`);
      batches.push(batch);
    },
    loadOps: async (_, afterSeq) => batches.filter((batch) => batch.baseSeq >= afterSeq),
    deleteOps: async (_, throughSeq) => {
      writes.push(`delete through ${throughSeq}`);
    },
    deleteDocument: async () => undefined,
  };
  return { storage, batches, writes, setSnapshot: (value: StoredSnapshot) => (snapshot = value) };
}

const colour = (n: number): BoardOp => ({ opId: `op_${n}`, type: "scene.background", background: `#00000${n}` });
const ops = (from: number, count: number) => Array.from({ length: count }, (_, n) => colour(from + n));
const stored = (baseSeq: number, list: BoardOp[], at = key): StoredBatch => ({
  key: at,
  baseSeq,
  payload: encodeOps({ documentId: at.documentId, generation: at.generation, baseSeq, ops: list }),
  createdAt: NOW,
});

function setup() {
  const memory = memoryStorage();
  const repository = createBoardRepository({ codec: boardCodec, storage: memory.storage, now: () => NOW });
  return { ...memory, repository };
}

async function rejection(promise: Promise<unknown>): Promise<{ code: string; message: string }> {
  const error = await promise.then(
    () => {
      throw new Error("did not fail");
    },
    (reason: unknown) => reason,
  );
  return { code: (error as { code: string }).code, message: (error as Error).message };
}

describe("loading", () => {
  it("a board with nothing stored is the empty scene at sequence 0 from the remote side", async () => {
    const { repository } = setup();
    const loaded = await repository.load(key);
    expect(loaded).toEqual({
      snapshot: createSnapshot(key, createEmptyScene(), { createdAt: NOW }),
      tail: [],
      scene: createEmptyScene(),
      source: "remote",
      beyondLimits: false,
    });
  });

  it("folds a log of 3 and 2 operations over a snapshot at 0 to sequence 5, skipping a stored duplicate", async () => {
    const { repository, batches, setSnapshot } = setup();
    setSnapshot({
      key,
      seq: 0,
      schemaVersion: 1,
      payload: encodeSnapshot(createSnapshot(key, createEmptyScene())),
      createdAt: NOW,
    });
    batches.push(stored(3, ops(3, 2)), stored(0, ops(0, 3)), stored(3, ops(3, 2)), stored(5, []));
    const loaded = await repository.load(key);
    expect(loaded.source).toBe("local");
    expect(loaded.tail.map((op) => op.opId)).toEqual(["op_0", "op_1", "op_2", "op_3", "op_4"]);
    expect(loaded.scene.background).toBe("#000004");
    // The confirmed sequence is 5: an append at 5 goes through.
    await repository.append(key, { documentId: "d", generation: 2, baseSeq: 5, ops: ops(5, 1) });
  });

  it.each<[string, StoredBatch[], string, string]>([
    [
      "a second batch at 3 with another payload",
      [stored(0, ops(0, 3)), stored(3, ops(3, 2)), stored(3, ops(7, 2))],
      "BOARD_SEQ_CONFLICT",
      "Duas operações diferentes reivindicam a sequência 3.",
    ],
    [
      "a batch overlapping the applied tail",
      [stored(0, ops(0, 3)), stored(2, ops(3, 2))],
      "BOARD_SEQ_CONFLICT",
      "Uma operação na sequência 2 se sobrepõe à cauda já aplicada.",
    ],
    [
      "a first batch at 2 over a snapshot at 0",
      [stored(2, ops(0, 1))],
      "BOARD_SEQ_MISMATCH",
      "A cauda salta da sequência 0 para 2; o quadro ficaria incompleto.",
    ],
    [
      "a batch of another generation",
      [stored(0, ops(0, 1), { ...key, generation: 1 })],
      "BOARD_DOCUMENT_MISMATCH",
      "O lote carregado pertence a outro documento ou geração.",
    ],
  ])("fails as a whole on %s", async (_, log, code, message) => {
    const { repository, batches } = setup();
    batches.push(...log);
    expect(await rejection(repository.load(key))).toEqual({ code, message });
  });

  it.each<[string, Partial<StoredSnapshot>, string, string]>([
    [
      "declared at another sequence",
      { seq: 9 },
      "BOARD_SNAPSHOT_INVALID",
      "O snapshot carregado declara sequência 9, mas o payload termina em 4.",
    ],
    [
      "declared with another schema",
      { schemaVersion: 3 },
      "BOARD_SNAPSHOT_INVALID",
      "O snapshot carregado declara schema 3, mas o payload usa 1.",
    ],
    [
      "stored under another key",
      { key: { ...key, documentId: "x" } },
      "BOARD_DOCUMENT_MISMATCH",
      "O snapshot carregado pertence a outro documento ou geração.",
    ],
    [
      "whose payload names another document",
      { payload: encodeSnapshot(createSnapshot({ ...key, documentId: "x" }, createEmptyScene(), { seq: 4 })) },
      "BOARD_DOCUMENT_MISMATCH",
      "O snapshot pertence a outro documento ou geração.",
    ],
  ])("refuses a snapshot %s", async (_, change, code, message) => {
    const { repository, setSnapshot } = setup();
    const snapshot = createSnapshot(key, createEmptyScene(), { seq: 4 });
    setSnapshot({ key, seq: 4, schemaVersion: 1, payload: encodeSnapshot(snapshot), createdAt: NOW, ...change });
    expect(await rejection(repository.load(key))).toEqual({ code, message });
  });

  it("refuses an invalid key", async () => {
    const { repository } = setup();
    expect(await rejection(repository.load({ ...key, generation: -1 }))).toEqual({
      code: "BOARD_DOCUMENT_KEY_INVALID",
      message: "A chave do documento exige workspaceId, documentId e generation inteira não negativa.",
    });
  });
});

describe("appending and saving under the sequence rules", () => {
  async function atFive() {
    const context = setup();
    context.batches.push(stored(0, ops(0, 5)));
    await context.repository.load(key);
    return context;
  }

  it("refuses a batch that does not start at the confirmed sequence, writing nothing", async () => {
    const { repository, writes } = await atFive();
    expect(await rejection(repository.append(key, { documentId: "d", generation: 2, baseSeq: 4, ops: ops(0, 1) }))).toEqual({
      code: "BOARD_SEQ_MISMATCH",
      message: "O lote começa em 4, mas a sequência local é 5.",
    });
    expect(writes).toEqual([]);
  });

  it("appends with an idempotency id and moves the confirmed sequence", async () => {
    const { repository, batches } = await atFive();
    await repository.append(key, { documentId: "d", generation: 2, baseSeq: 5, ops: ops(5, 2) });
    await repository.append(key, { documentId: "d", generation: 2, baseSeq: 7, ops: [] });
    expect(batches.at(-1)).toMatchObject({ baseSeq: 5, createdAt: NOW, batchId: expect.stringMatching(/^[0-9a-f-]{36}$/) });
    await repository.append(key, { documentId: "d", generation: 2, baseSeq: 7, ops: ops(7, 1) });
    expect(batches).toHaveLength(3);
  });

  it("a retried batch keeps the id it was given, even where ids are random", async () => {
    const { repository, storage, batches } = await atFive();
    vi.stubGlobal("crypto", {
      randomUUID: () => `00000000-0000-4000-8000-${String(Math.random()).slice(2, 14).padEnd(12, "0")}`,
    });
    try {
      const batch = await repository.withBatchId(key, { documentId: "d", generation: 2, baseSeq: 5, ops: ops(5, 1) });
      const failing = vi.spyOn(storage, "appendOps").mockRejectedValueOnce(new Error("rede"));
      await expect(repository.append(key, batch)).rejects.toThrow("rede");
      const sent = failing.mock.calls[0]![0].batchId;
      failing.mockRestore();
      await repository.append(key, batch);
      expect(sent).toBe(batch.batchId);
      expect(batches.at(-1)!.batchId).toBe(batch.batchId);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("refuses a batch of another document before anything else", async () => {
    const { repository } = setup();
    expect((await rejection(repository.append(key, { documentId: "x", generation: 2, baseSeq: 0, ops: ops(0, 1) }))).code).toBe(
      "BOARD_DOCUMENT_MISMATCH",
    );
  });

  it.each([
    {
      seq: 3,
      code: "BOARD_SNAPSHOT_STALE",
      message: "O snapshot termina na sequência 3, atrás da sequência confirmada 5; recuse a sobrescrita.",
    },
    { seq: 6, code: "BOARD_SEQ_MISMATCH", message: "O snapshot termina na sequência 6, à frente da sequência confirmada 5." },
  ])("refuses a snapshot at $seq when 5 is confirmed", async ({ seq, code, message }) => {
    const { repository, writes } = await atFive();
    expect(await rejection(repository.saveSnapshot(key, createSnapshot(key, createEmptyScene(), { seq })))).toEqual({
      code,
      message,
    });
    expect(writes).toEqual([]);
  });

  it("saves a snapshot at the confirmed sequence, loading first when none is known", async () => {
    const { repository, batches, writes } = setup();
    batches.push(stored(0, ops(0, 5)));
    await repository.saveSnapshot(key, createSnapshot(key, createEmptyScene(), { seq: 5 }));
    expect(writes).toEqual(["snapshot 5"]);
  });

  it("compacts the log into a snapshot of the loaded scene and asks to delete the covered operations", async () => {
    const { repository, batches, writes, storage } = await atFive();
    const element = createShapeElement("rectangle");
    batches.push(stored(5, [{ opId: "op_x", type: "element.add", element }]));
    const saved = vi.spyOn(storage, "saveSnapshot");
    await repository.compact(key);
    expect(writes).toEqual(["snapshot 6", "delete through 6"]);
    const snapshot = boardCodec.decodeSnapshot(saved.mock.calls[0]![0].payload);
    expect(snapshot).toMatchObject({ seq: 6, createdAt: NOW, scene: { background: "#000004", elements: [element] } });
  });

  it("leaves a log that holds more than a board may show as it is, never compacting what a reader skipped", async () => {
    const { repository, batches, writes } = await atFive();
    const adds: BoardOp[] = Array.from({ length: 20_001 }, (_, n) => ({
      opId: `op_${n}`,
      type: "element.add",
      element: { ...createShapeElement("rectangle"), id: `el_${n}` },
    }));
    batches.push(stored(5, adds));
    expect((await repository.load(key)).scene.elements).toHaveLength(20_000);
    await repository.compact(key);
    expect(writes).toEqual([]);
  });

  it("never compacts a log whose skipped element outlived removals that brought the scene under the limit", async () => {
    const { repository, batches, writes } = await atFive();
    batches.push(stored(5, addsPastTheLimitThenRemovals()));
    const loaded = await repository.load(key);
    expect([loaded.scene.elements.length, loaded.beyondLimits]).toEqual([19_990, true]);
    await repository.compact(key);
    expect(writes).toEqual([]);
  });
});

describe("one document at a time", () => {
  it("runs calls on one key in call order, a failure not blocking the next, other keys independently", async () => {
    const { storage } = memoryStorage();
    const order: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((done) => (release = done));
    let loadsOfD = 0;
    const slow: BoardStorage = {
      ...storage,
      loadSnapshot: async (at) => {
        order.push(`load ${documentKeyText(at)}`);
        if (at.documentId !== "d") return undefined;
        loadsOfD += 1;
        await gate;
        if (loadsOfD === 1) throw new Error("primeira falha");
        return undefined;
      },
    };
    const repository = createBoardRepository({ codec: boardCodec, storage: slow, now: () => NOW });
    const first = repository.load(key);
    const second = repository.load(key);
    const other = repository.load({ ...key, documentId: "e" });
    await other;
    expect(order).toEqual(["load w/d/2", "load w/e/2"]);
    release();
    await expect(first).rejects.toThrow("primeira falha");
    await expect(second).resolves.toMatchObject({ source: "remote" });
    expect(order).toEqual(["load w/d/2", "load w/e/2", "load w/d/2"]);
  });

  it("forgets the confirmed sequence when a load fails", async () => {
    const { repository, batches } = setup();
    batches.push(stored(0, ops(0, 2)));
    await repository.load(key);
    batches.push(stored(5, ops(5, 1)));
    await expect(repository.load(key)).rejects.toMatchObject({ code: "BOARD_SEQ_MISMATCH" });
    batches.pop();
    // Nothing is remembered: the append loads again (sequence 2) before checking.
    await repository.append(key, { documentId: "d", generation: 2, baseSeq: 2, ops: ops(2, 1) });
  });
});
