// @vitest-environment happy-dom
import { createEmptyScene, createShapeElement, diffScenes, upsertElement, type BoardOp, type BoardScene } from "@vindra/board";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BoardRealtime } from "./types";
import { useBoardRealtime } from "./use-board-realtime";

type Listener = (value: never) => void;

/** The collaboration client as far as the board uses it. */
const provider = {
  listeners: new Map<string, Set<Listener>>(),
  lastSeq: 0 as number | null,
  snapshotSeq: 0 as number | null,
  pendingCount: 0,
  sent: [] as { messageId: string; ops: unknown[] }[],
  snapshots: [] as { throughSeq: number; data: string }[],
  on(event: string, listener: Listener) {
    const set = this.listeners.get(event) ?? new Set<Listener>();
    this.listeners.set(event, set);
    set.add(listener);
    return () => set.delete(listener);
  },
  emit(event: string, value: unknown) {
    for (const listener of this.listeners.get(event) ?? []) (listener as (value: unknown) => void)(value);
  },
  sendBoardOps(messageId: string, ops: readonly unknown[]) {
    this.sent.push({ messageId, ops: [...ops] });
  },
  sendBoardSnapshot(_messageId: string, throughSeq: number, data: string) {
    this.snapshots.push({ throughSeq, data });
  },
  updateBoardPresence: vi.fn(),
  waitForIdle: async () => undefined,
};
vi.mock("../outside", () => ({
  BOARD_SELECTION_MAX: 500,
  useCollaboration: () => ({
    client: provider,
    enabled: true,
    authPending: false,
    status: "saved",
    pending: 0,
    presence: [],
    synced: true,
    error: null,
  }),
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const doc = { id: "d", workspaceId: "w", generation: 1, contentSchemaVersion: 1 };
const shape = createShapeElement("rectangle", { x: 0, y: 0 });
const base = upsertElement(createEmptyScene(), shape);

async function mount(remote: BoardOp[][]) {
  const seen: { current: BoardRealtime | null } = { current: null };
  function Host() {
    seen.current = useBoardRealtime({
      doc,
      readOnly: false,
      initialLastSeq: 0,
      initialScene: base,
      onRemoteOps: (ops) => remote.push(ops),
      onStale: () => undefined,
    });
    return null;
  }
  await act(async () => createRoot(document.createElement("div")).render(<Host />));
  return () => seen.current!;
}

const moved = (scene: BoardScene, x: number) => upsertElement(scene, { ...scene.elements[0]!, x });

beforeEach(() => {
  vi.useFakeTimers();
  provider.listeners.clear();
  provider.sent = [];
  provider.snapshots = [];
  provider.lastSeq = 0;
  provider.snapshotSeq = 0;
  provider.pendingCount = 0;
});
afterEach(() => vi.useRealTimers());

describe("real-time board sync", () => {
  it("sends a drag as one update and keeps it on top of another participant's edit until acknowledged", async () => {
    const remote: BoardOp[][] = [];
    const realtime = await mount(remote);
    let scene = base;
    for (let x = 1; x <= 12; x += 1) {
      const next = moved(scene, x);
      realtime().sendTransaction({
        scene: next,
        reason: "element",
        version: x,
        elements: [shape.id],
        edges: [],
        groups: [],
        changes: diffScenes(scene, next),
      });
      scene = next;
      await act(async () => vi.advanceTimersByTimeAsync(16));
    }
    await act(async () => vi.advanceTimersByTimeAsync(200));
    expect(provider.sent).toHaveLength(1);
    expect(provider.sent[0]!.ops).toMatchObject([{ type: "element.update", elementId: shape.id, patch: { x: 12 } }]);

    provider.lastSeq = 1;
    act(() =>
      provider.emit("boardOps", {
        ops: [{ opId: "op_r", type: "element.update", elementId: shape.id, patch: { x: 99 } }],
        seq: 1,
        actorId: "bo",
        replay: false,
      }),
    );
    expect(remote).toEqual([[expect.objectContaining({ patch: { x: 99 } }), expect.objectContaining({ patch: { x: 12 } })]]);
  });

  it.each([
    [1499, 0],
    [1500, 1],
  ])(
    "with the last sequence at %i and the snapshot at 1,000 sends %i snapshot(s) of the confirmed scene",
    async (lastSeq, count) => {
      const realtime = await mount([]);
      provider.snapshotSeq = 1000;
      provider.lastSeq = lastSeq;
      act(() => provider.emit("boardCatchup", { updates: [], lastSeq }));
      realtime().maybeSnapshot(moved(base, 5));
      expect(provider.snapshots.map((snapshot) => snapshot.throughSeq)).toEqual(count ? [lastSeq] : []);
      if (count) expect(JSON.parse(provider.snapshots[0]!.data).scene.elements[0].x).toBe(0);
    },
  );

  it("takes the scene of a settled board as the snapshot's base when the loaded scene was not given", async () => {
    const seen: { current: BoardRealtime | null } = { current: null };
    function Host() {
      seen.current = useBoardRealtime({
        doc,
        readOnly: false,
        initialLastSeq: 0,
        onRemoteOps: () => undefined,
        onStale: () => undefined,
      });
      return null;
    }
    await act(async () => createRoot(document.createElement("div")).render(<Host />));
    provider.lastSeq = 600;
    act(() => provider.emit("boardCatchup", { updates: [], lastSeq: 600 }));
    seen.current!.maybeSnapshot(moved(base, 7));
    expect(provider.snapshots.map((snapshot) => JSON.parse(snapshot.data).scene.elements[0].x)).toEqual([7]);
  });
});
