import { describe, expect, it } from "vitest";
import {
  applyOps,
  boardCodec,
  decodeBoardOps,
  RealtimeBoardView,
  sameBoardContent,
  type BoardOp,
  type BoardScene,
  encodeOps,
} from "@vindra/board";
import { SEED } from "../src/workspace/index.js";
import { control } from "./helpers.js";
import { Peer, type Frame } from "./collaboration-peer.js";
import { api, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const BOARD: string = SEED.architecture;
const ticketPath = `/workspaces/${WS}/documents/${BOARD}/collaboration-ticket`;
const content = `/workspaces/${WS}/documents/${BOARD}/content`;
const join = (token: string, hello: Record<string, unknown> = { lastSeq: 0 }, mode: "read" | "write" = "write") =>
  Peer.join(h, ticketPath, token, mode, hello);
const background = (n: number): BoardOp => ({ opId: `op_${n}`, type: "scene.background", background: `#00000${n}` });
const ops = (message: string, ...list: BoardOp[]): Frame => ({ type: "board:ops", messageId: message, ops: list });
const id = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;

async function lastSeq(): Promise<number> {
  const answer = await api<{ lastSeq: number }>(h, TOKENS.ana, "GET", content);
  return answer.body.lastSeq;
}

describe("board frames", () => {
  it("answer hello with ready and a catch-up, store operations in the board's log, acknowledge and pass them on", async () => {
    const ana = await join(TOKENS.ana);
    const oliver = await join(TOKENS.oliver);
    expect(ana.frames.map((frame) => frame.type)).toEqual(["ready", "board:catchup"]);
    expect(ana.frames[1]).toMatchObject({ updates: [], lastSeq: 0, snapshotSeq: 0 });

    ana.send(ops(id(1), background(1), background(2)));
    expect(await ana.next("board:ack")).toEqual({ type: "board:ack", messageId: id(1), seq: 2, lastSeq: 2, duplicate: false });
    expect(await oliver.next("board:ops")).toMatchObject({ seq: 2, lastSeq: 2, ops: [background(1), background(2)] });
    expect(ana.frames.filter((frame) => frame.type === "board:ops")).toEqual([]);

    // The HTTP path appends to the same log and sees what the channel stored.
    expect(await lastSeq()).toBe(2);
    const payload = encodeOps({ documentId: BOARD, generation: 1, baseSeq: 2, ops: [background(3)] });
    expect((await api(h, TOKENS.ana, "POST", `${content}/ops`, { batchId: id(9), baseSeq: 2, payload })).status).toBe(201);

    // A late joiner catches up from its sequence with the batches of both paths.
    const late = await join(TOKENS.oliver, { lastSeq: 0 });
    const catchup = await late.next("board:catchup");
    expect(catchup).toMatchObject({ lastSeq: 3 });
    expect((catchup.updates as { data: string }[]).map((update) => JSON.parse(update.data).ops.length)).toEqual([2, 1]);
    for (const peer of [ana, oliver, late]) peer.close();
  });

  it("store a message sent again once, answering a duplicate", async () => {
    await control(h, "/api/collaboration/acks", { drop: 1 });
    const ana = await join(TOKENS.ana);
    ana.send(ops(id(2), background(4)));
    await expect.poll(lastSeq).toBe(1);
    expect(ana.frames.some((frame) => frame.type === "board:ack")).toBe(false);
    ana.close();

    const again = await join(TOKENS.ana, { lastSeq: 0 });
    expect((await again.next("board:catchup")).updates).toHaveLength(1);
    again.send(ops(id(2), background(4)));
    expect(await again.next("board:ack")).toMatchObject({ messageId: id(2), duplicate: true, lastSeq: 1 });
    expect(await lastSeq()).toBe(1);
    again.close();
  });

  it("refuse writes over a read connection, and tell a client ahead of the board that its copy is stale", async () => {
    const lucia = await join(TOKENS.lucia, { lastSeq: 0 }, "read");
    lucia.send(ops(id(3), background(1)));
    expect(await lucia.next("error")).toMatchObject({ code: "READ_ONLY", fatal: false });
    expect(await lastSeq()).toBe(0);

    const ahead = await join(TOKENS.ana, { lastSeq: 40 });
    expect(ahead.frames.map((frame) => frame.type)).toEqual(["ready", "board:stale"]);
    for (const peer of [lucia, ahead]) peer.close();
  });

  it.each([
    {
      name: "an element without its id",
      op: { opId: "op_x", type: "element.add", element: { type: "rectangle", x: 0, y: 0 } },
      issue: "A operação 2 do lote tem o campo element.id inválido.",
    },
    {
      name: "a position as text",
      op: { opId: "op_x", type: "element.update", elementId: "a", patch: { x: "12" } },
      issue: "A operação 2 do lote tem o campo patch.x inválido.",
    },
    {
      name: "an operation of no known kind",
      op: { opId: "op_x", type: "element.explode", elementId: "a" },
      issue: "A operação 2 do lote não é uma operação de quadro conhecida.",
    },
  ])("refuse $name with the reason, storing and passing on nothing of its message", async ({ op, issue }) => {
    const ana = await join(TOKENS.ana);
    const oliver = await join(TOKENS.oliver);
    ana.send({ type: "board:ops", messageId: id(7), ops: [background(1), op] });
    expect(await ana.next("error")).toMatchObject({ code: "INVALID_CONTENT", message: issue, fatal: false });
    ana.send(ops(id(8), background(2)));
    expect(await ana.next("board:ack")).toMatchObject({ messageId: id(8), seq: 1 });
    expect(await oliver.next("board:ops")).toMatchObject({ ops: [background(2)] });
    expect(oliver.frames.filter((frame) => frame.type === "board:ops")).toHaveLength(1);
    for (const peer of [ana, oliver]) peer.close();
  });

  it("take a snapshot only at the board's sequence", async () => {
    const ana = await join(TOKENS.ana);
    ana.send(ops(id(4), background(5)));
    await ana.next("board:ack");
    const snapshot = (seq: number) =>
      JSON.stringify({
        format: "vindra.board.snapshot",
        formatVersion: 1,
        schemaVersion: 1,
        documentId: BOARD,
        generation: 1,
        seq,
        createdAt: new Date(0).toISOString(),
        scene: { version: 1, elements: [], edges: [], background: "#000005" },
      });
    ana.send({ type: "board:snapshot", messageId: id(5), throughSeq: 0, data: snapshot(0) });
    expect(await ana.next("error")).toMatchObject({ code: "STALE_SNAPSHOT" });
    ana.send({ type: "board:snapshot", messageId: id(6), throughSeq: 1, data: snapshot(1) });
    expect(await ana.next("board:snapshot-ack")).toEqual({ type: "board:snapshot-ack", lastSeq: 1, snapshotSeq: 1 });
    ana.close();
  });

  it("bring two clients that edit one field at once to the service's order", async () => {
    const loaded = await api<{ snapshot: { data: string; throughSeq: number } }>(h, TOKENS.ana, "GET", content);
    const base = boardCodec.decodeSnapshot({ codec: "json-v1", mediaType: "", formatVersion: 1, ...loaded.body.snapshot }).scene;
    const target = base.elements[0]!.id;

    /** A client as the board shows it: the view of confirmed and pending operations, and the scene on screen. */
    const client = async (token: string) => {
      const peer = await join(token);
      const view = new RealtimeBoardView(base, 0);
      const state = { peer, view, shown: base as BoardScene, read: 0 };
      return state;
    };
    const a = await client(TOKENS.ana);
    const b = await client(TOKENS.oliver);
    const edit = (state: typeof a, messageId: string, x: number) => {
      const op: BoardOp = { opId: `op_${x}`, type: "element.update", elementId: target, patch: { x } };
      state.view.ledger.sentMessage(messageId, [op]);
      state.shown = applyOps(state.shown, [op]);
      state.peer.send(ops(messageId, op));
    };
    const drain = (state: typeof a) => {
      for (const frame of state.peer.frames.slice(state.read)) {
        if (frame.type === "board:ops") {
          const shown = state.view.remote(decodeBoardOps(frame.ops as unknown[]), frame.lastSeq as number);
          state.shown = applyOps(state.shown, shown);
        } else if (frame.type === "board:ack") {
          state.view.acknowledged(frame.messageId as string, frame.lastSeq as number, frame.duplicate as boolean);
        }
      }
      state.read = state.peer.frames.length;
    };
    edit(a, id(11), 111);
    edit(b, id(12), 222);
    for (const state of [a, b])
      await expect.poll(() => state.peer.frames.filter((f) => f.type.startsWith("board:")).length).toBe(3);
    drain(a);
    drain(b);

    // The service stored one of the two last: that value is everybody's, on screen and confirmed.
    const stored = await api<{ ops: { data: string }[] }>(h, TOKENS.ana, "GET", `${content}?includeSnapshot=false&afterSeq=0`);
    const last = JSON.parse(stored.body.ops.at(-1)!.data).ops[0].patch.x as number;
    for (const state of [a, b]) {
      expect(state.view.hasUnconfirmed).toBe(false);
      expect(state.shown.elements.find((element) => element.id === target)!.x).toBe(last);
      expect(sameBoardContent(state.shown, state.view.confirmed)).toBe(true);
    }
    a.peer.close();
    b.peer.close();
  });
});
