import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BoardWireOp } from "@vindra/contract/content";
import {
  BoardSession,
  boardCodec,
  boardLedger,
  boardDraftKey,
  createBoardRepository,
  createEmptyScene,
  createShapeElement,
  diffScenes,
  encodeOps,
  upsertElement,
  writeBoardDraft,
  type BoardChannel,
  type BoardChannelEvent,
  type BoardChannelState,
  type BoardLoad,
  type BoardOp,
  type BoardRepository,
  type BoardScene,
  type DraftStorage,
  type StoredBatch,
  type TransactionEvent,
} from "../src/index.ts";
import { addsPastTheLimitThenRemovals } from "./over-limit.ts";

function memoryStorage(): DraftStorage & { writes: string[] } {
  const items = new Map<string, string>();
  const writes: string[] = [];
  return {
    writes,
    get length() {
      return items.size;
    },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (name) => items.get(name) ?? null,
    setItem: (name, value) => (writes.push(name), void items.set(name, value)),
    removeItem: (name) => void items.delete(name),
  };
}

/** A room the test drives: it records what the session sends and delivers what the test says. */
class FakeChannel implements BoardChannel {
  readonly ledger = boardLedger(0);
  readonly sent: { messageId: string; ops: unknown[] }[] = [];
  readonly snapshots: { throughSeq: number; data: string }[] = [];
  readonly presence: unknown[] = [];
  closed = false;
  private readonly listeners = new Set<(event: BoardChannelEvent) => void>();
  current: BoardChannelState = {
    status: "saved",
    pending: 0,
    error: null,
    synced: true,
    presence: [],
    lastSeq: 0,
    snapshotSeq: 0,
  };
  state = () => this.current;
  subscribe(listener: (event: BoardChannelEvent) => void) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  connect() {}
  retry() {}
  close() {
    this.closed = true;
  }
  sendOps(messageId: string, ops: readonly BoardWireOp[]) {
    this.ledger.sentMessage(messageId, ops);
    this.sent.push({ messageId, ops: [...ops] });
  }
  sendSnapshot(_messageId: string, throughSeq: number, data: string) {
    this.snapshots.push({ throughSeq, data });
  }
  updatePresence(update: unknown) {
    this.presence.push(update);
  }
  waitForIdle = async () => undefined;
  deliver(event: BoardChannelEvent, state: Partial<BoardChannelState> = {}) {
    this.current = { ...this.current, ...state };
    for (const listener of [...this.listeners]) listener(event);
  }
}

const key = { workspaceId: "w", documentId: "d", generation: 1 };
const shape = createShapeElement("rectangle", { x: 0, y: 0 });
const withShape = (x: number) => upsertElement(createEmptyScene(), { ...shape, x });
const server = { scene: withShape(1) as BoardScene, fails: false };
const repository: BoardRepository = {
  async load(): Promise<BoardLoad> {
    if (server.fails) throw new Error("Servidor fora do ar.");
    const snapshot = { documentId: "d", generation: 1, seq: 3, schemaVersion: 1, createdAt: "", scene: server.scene };
    return { snapshot, tail: [], scene: server.scene, source: "local", beyondLimits: false };
  },
  saveSnapshot: async () => undefined,
  append: async () => undefined,
  compact: async () => undefined,
  withBatchId: async (_key, batch) => ({ ...batch, batchId: "b" }),
};

const transaction = (previous: BoardScene, scene: BoardScene, version: number): TransactionEvent => ({
  scene,
  reason: "element",
  version,
  elements: [shape.id],
  edges: [],
  groups: [],
  changes: diffScenes(previous, scene),
});

/** Drags the shape from x = 2 to `to`, a step a frame, as a person's pointer does. */
async function dragShape(session: BoardSession, to: number): Promise<void> {
  let previous = server.scene;
  for (let x = 2; x <= to; x += 1) {
    const scene = withShape(x);
    session.record(transaction(previous, scene, x));
    previous = scene;
    await vi.advanceTimersByTimeAsync(16);
  }
}

async function open(
  options: { realtime?: boolean; readOnly?: boolean; storage?: DraftStorage; repository?: BoardRepository } = {},
) {
  const channels: FakeChannel[] = [];
  const storage = options.storage ?? memoryStorage();
  const session = new BoardSession({
    key,
    accountId: "ana",
    readOnly: options.readOnly ?? false,
    realtime: options.realtime ?? false,
    schemaVersion: 1,
    repository: options.repository ?? repository,
    storage,
    openChannel: () => {
      const channel = new FakeChannel();
      channels.push(channel);
      return channel;
    },
  });
  const remote: BoardOp[][] = [];
  session.onRemoteOps((ops) => remote.push(ops));
  session.start();
  await vi.advanceTimersByTimeAsync(0);
  return { session, state: () => session.getSnapshot(), channels, remote, storage };
}

beforeEach(() => {
  vi.useFakeTimers();
  server.scene = withShape(1);
  server.fails = false;
});
afterEach(() => vi.useRealTimers());

describe("a board in the save loop", () => {
  it("removes a draft equal to the server's board without asking", async () => {
    const storage = memoryStorage();
    writeBoardDraft(key, "ana", JSON.parse(JSON.stringify(server.scene)) as BoardScene, { storage });
    const { state } = await open({ storage });
    expect([state().saveState, state().recoveryRequired, state().hasLocalDraft]).toEqual(["saved", false, false]);
    expect(storage.getItem(boardDraftKey(key, "ana"))).toBeNull();
  });

  it("holds saving while a differing draft awaits the choice, and refuses to restore one another tab rewrote", async () => {
    const storage = memoryStorage();
    writeBoardDraft(key, "ana", withShape(50), { storage });
    const { session, state } = await open({ storage });
    expect([state().saveState, state().recoveryRequired, state().saveError]).toEqual([
      "error",
      true,
      "Há um rascunho local diferente do conteúdo salvo. Revise sua escolha antes de continuar.",
    ]);
    writeBoardDraft(key, "ana", withShape(70), { storage });
    session.restoreDraft();
    expect(state().saveError).toBe("O rascunho mudou em outra aba. Recarregue antes de restaurá-lo.");
    expect(state().sceneSeed!.elements[0]!.x).toBe(1);
  });

  it("shows this account's draft when the server cannot be reached", async () => {
    server.fails = true;
    const storage = memoryStorage();
    writeBoardDraft(key, "ana", withShape(9), { storage });
    const { state } = await open({ storage });
    expect(state().sceneSeed!.elements[0]!.x).toBe(9);
    expect([state().saveState, state().saveError, state().hasLocalDraft]).toEqual([
      "error",
      "Servidor indisponível. Exibindo rascunho local desta conta.",
      true,
    ]);
  });

  it("writes the draft at most every 400 ms during a drag, and the last position always", async () => {
    const storage = memoryStorage();
    const { session } = await open({ storage });
    await dragShape(session, 31);
    await vi.advanceTimersByTimeAsync(400);
    const drafts = storage.writes.filter((name) => name === boardDraftKey(key, "ana"));
    expect(drafts.length).toBeLessThanOrEqual(3);
    expect(JSON.parse(storage.getItem(boardDraftKey(key, "ana"))!).elements[0].x).toBe(31);
  });
});

describe("a board in real time", () => {
  it("sends a drag as one update and keeps it on top of another participant's edit until acknowledged", async () => {
    const { session, channels, remote } = await open({ realtime: true });
    const channel = channels[0]!;
    await dragShape(session, 12);
    await vi.advanceTimersByTimeAsync(200);
    expect(channel.sent).toHaveLength(1);
    expect(channel.sent[0]!.ops).toMatchObject([{ type: "element.update", elementId: shape.id, patch: { x: 12 } }]);

    channel.deliver(
      {
        type: "ops",
        ops: [{ opId: "op_r", type: "element.update", elementId: shape.id, patch: { x: 99 } }],
        seq: 4,
        actorId: "bo",
        replay: false,
      },
      { lastSeq: 4 },
    );
    expect(remote).toEqual([[expect.objectContaining({ patch: { x: 99 } }), expect.objectContaining({ patch: { x: 12 } })]]);
  });

  it("tells the save badges' store of a drag once, not at each step, and what the host lays out not at all", async () => {
    const { session, channels } = await open({ realtime: true });
    const channel = channels[0]!;
    // The room answers its participants afresh each time it is asked, as the real one does.
    channel.state = () => ({ ...channel.current, presence: [...channel.current.presence] });
    let views = 0;
    const saving: [string, number][] = [];
    session.view.subscribe(() => (views += 1));
    session.saving.subscribe(() => {
      const live = session.saving.getSnapshot().live!;
      saving.push([live.status, live.pending]);
    });
    await dragShape(session, 12);
    await vi.advanceTimersByTimeAsync(200);
    channel.deliver({ type: "state" }, { status: "saving", pending: 1 });
    const messageId = channel.sent[0]!.messageId;
    channel.deliver(
      { type: "ack", messageId, seq: 4, lastSeq: 4, duplicate: false },
      { status: "saved", pending: 0, lastSeq: 4 },
    );
    channel.deliver({ type: "state" });
    expect(saving).toEqual([
      ["saved", 1],
      ["saved", 0],
      ["saving", 1],
      ["saved", 0],
    ]);
    expect(views).toBe(0);
    expect(session.getSnapshot().live).toMatchObject({ status: "saved", pending: 0 });
  });

  it("puts only this visit's operations back on top, and shows a batch an earlier visit left once acknowledged", async () => {
    const { session, channels, remote } = await open({ realtime: true });
    const channel = channels[0]!;
    const left: BoardOp = { opId: "op_old", type: "element.update", elementId: shape.id, patch: { x: 50 } };
    channel.ledger.sentMessage("old", [left], true);
    session.record(transaction(server.scene, withShape(12), 1));
    await vi.advanceTimersByTimeAsync(200);

    const theirs: BoardOp = { opId: "op_r", type: "element.update", elementId: shape.id, patch: { x: 99 } };
    channel.deliver({ type: "ops", ops: [theirs], seq: 4, actorId: "bo", replay: false }, { lastSeq: 4 });
    channel.deliver({ type: "ack", messageId: "old", seq: 5, lastSeq: 5, duplicate: false }, { lastSeq: 5 });
    channel.deliver({ type: "ops", ops: [left], seq: 5, actorId: "ana", replay: true }, { lastSeq: 5 });
    const mine = expect.objectContaining({ patch: { x: 12 } });
    expect(remote).toEqual([
      [expect.objectContaining({ patch: { x: 99 } }), mine],
      [expect.objectContaining({ patch: { x: 50 } }), mine],
    ]);
    expect([...channel.ledger.messages.keys()]).toHaveLength(1);
  });

  it.each([
    [1499, 0],
    [1500, 1],
  ])(
    "with the last sequence at %i and the snapshot at 1,000 sends %i snapshot(s) of the confirmed scene",
    async (lastSeq, count) => {
      const { session, channels } = await open({ realtime: true });
      const channel = channels[0]!;
      channel.deliver({ type: "catchup", updates: [], lastSeq }, { lastSeq, snapshotSeq: 1000 });
      session.record({ ...transaction(server.scene, withShape(5), 1), reason: "remote" });
      channel.deliver({ type: "state" });
      expect(channel.snapshots.map((snapshot) => snapshot.throughSeq)).toEqual(count ? [lastSeq] : []);
      if (count) expect(JSON.parse(channel.snapshots[0]!.data).scene.elements[0].x).toBe(1);
    },
  );

  it("says so when the board holds more elements than it may show, and never sends what it shows as a snapshot", async () => {
    // 20,001 elements added, then 10 of them removed: the scene shows 19,990 and leaves out the last one added.
    const overLimit = addsPastTheLimitThenRemovals();
    const log: StoredBatch = {
      key,
      baseSeq: 0,
      payload: encodeOps({ documentId: key.documentId, generation: key.generation, baseSeq: 0, ops: overLimit }),
      createdAt: "",
    };
    const held = createBoardRepository({
      codec: boardCodec,
      storage: {
        loadSnapshot: async () => undefined,
        loadOps: async () => [log],
        saveSnapshot: async () => undefined,
        appendOps: async () => undefined,
        deleteOps: async () => undefined,
        deleteDocument: async () => undefined,
      },
      now: () => "",
    });
    const { channels, state } = await open({ realtime: true, repository: held });
    expect([state().sceneSeed!.elements.length, state().beyondLimits]).toEqual([19_990, true]);
    const lastSeq = overLimit.length;
    channels[0]!.deliver({ type: "state" }, { lastSeq, snapshotSeq: 0 });
    expect(channels[0]!.snapshots).toEqual([]);
  });

  it("loads again with a fresh room when the service says the copy is stale", async () => {
    const { channels, state } = await open({ realtime: true });
    server.scene = withShape(40);
    channels[0]!.deliver({ type: "stale", lastSeq: 9, snapshotSeq: 0 });
    await vi.advanceTimersByTimeAsync(0);
    expect(channels[0]!.closed).toBe(true);
    expect(channels).toHaveLength(2);
    expect(state().sceneSeed!.elements[0]!.x).toBe(40);
  });

  it("says so when an operation is too large for any message, instead of sending it", async () => {
    const { session, channels, state } = await open({ realtime: true });
    const huge = upsertElement(server.scene, {
      ...createShapeElement("rectangle", { x: 0, y: 0 }),
      label: "x".repeat(5_000_000),
    });
    session.record({ ...transaction(server.scene, huge, 1), elements: [] });
    await vi.advanceTimersByTimeAsync(200);
    expect(channels[0]!.sent).toEqual([]);
    expect(state().live).toMatchObject({ status: "error", error: "Uma alteração do quadro é grande demais para ser salva." });
  });
});
