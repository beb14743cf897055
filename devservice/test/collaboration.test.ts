import { describe, expect, it } from "vitest";
import WebSocket from "ws";
import * as Y from "yjs";
import { SEED } from "../src/workspace/index.js";
import { control } from "./helpers.js";
import { Peer } from "./collaboration-peer.js";
import { api, OLIVER, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const PAGE = SEED.roadmap;
const ticketPath = `/workspaces/${SEED.product}/documents/${PAGE}/collaboration-ticket`;
const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString("base64");
const bytes = (text: string) => new Uint8Array(Buffer.from(text, "base64"));

const join = (token: string, mode: "read" | "write" = "write") => Peer.join(h, ticketPath, token, mode);

function edit(text: string): Uint8Array {
  const doc = new Y.Doc();
  doc.getXmlFragment("body").insert(0, [new Y.XmlText(text)]);
  return Y.encodeStateAsUpdate(doc);
}

describe("collaboration tickets", () => {
  it("gives a write ticket to editors only, with the page's bootstrap", async () => {
    const answer = await api<Record<string, unknown>>(h, TOKENS.ana, "POST", ticketPath, {
      mode: "write",
      includePageState: true,
    });
    expect(answer.body).toMatchObject({ documentId: PAGE, generation: 1, mode: "write", page: { seeded: false, state: null } });
    expect((await api(h, TOKENS.lucia, "POST", ticketPath, { mode: "write" })).status).toBe(403);
    expect((await api(h, TOKENS.lucia, "POST", ticketPath, { mode: "read" })).status).toBe(200);
    expect((await api(h, TOKENS.ana, "POST", ticketPath, { mode: "write", extra: 1 })).status).toBe(400);
  });
});

describe("a page room", () => {
  it("lets the first writer seed, holds the second until then, and passes updates on with acks", async () => {
    const ana = await join(TOKENS.ana);
    const oliver = await join(TOKENS.oliver);
    expect(ana.frames[0]).toMatchObject({ type: "ready", seeded: false, canSeed: true, self: { userId: expect.any(String) } });
    expect(oliver.frames[0]).toMatchObject({ type: "ready", seeded: false, canSeed: false });
    // Only the seed holder may write before the seed is complete.
    oliver.send({ type: "page:update", updateId: crypto.randomUUID(), update: b64(edit("cedo")) });
    expect(await oliver.next("error")).toMatchObject({ code: "NOT_SEEDED" });

    ana.send({ type: "page:sync-step-1", stateVector: b64(Y.encodeStateVector(new Y.Doc())) });
    await ana.next("page:sync-step-1");
    const seedId = crypto.randomUUID();
    ana.send({ type: "page:update", updateId: seedId, update: b64(edit("plano")) });
    expect(await ana.next("page:ack")).toEqual({ type: "page:ack", updateId: seedId });
    ana.send({ type: "page:seed-complete" });
    await oliver.next("page:seed-complete");
    await ana.next("page:seed-complete");

    const before = oliver.frames.length;
    oliver.send({ type: "page:sync-step-1", stateVector: b64(Y.encodeStateVector(new Y.Doc())) });
    const step2 = await oliver.next("page:sync-step-2", before);
    const copy = new Y.Doc();
    Y.applyUpdate(copy, bytes(step2.update as string));
    expect(copy.getXmlFragment("body").toString()).toBe("plano");

    // The next ticket carries the seeded state.
    const ticket = await api<{ page: { seeded: boolean; state: string } }>(h, TOKENS.oliver, "POST", ticketPath, {
      mode: "write",
      includePageState: true,
    });
    expect(ticket.body.page.seeded).toBe(true);
    ana.close();
    oliver.close();
  });

  it("refuses writes over a read connection and relays presence with a leave", async () => {
    const ana = await join(TOKENS.ana);
    const lucia = await join(TOKENS.lucia, "read");
    expect(lucia.frames[0]).toMatchObject({ canSeed: false });
    lucia.send({ type: "page:update", updateId: crypto.randomUUID(), update: b64(edit("x")) });
    expect(await lucia.next("error")).toMatchObject({ code: "READ_ONLY", fatal: false });
    ana.send({ type: "awareness", update: "AAEC" });
    expect(await lucia.next("awareness")).toEqual({ type: "awareness", update: "AAEC" });
    ana.send({ type: "ping" });
    await ana.next("pong");
    ana.close();
    await lucia.next("presence:leave");
  });

  it("answers malformed frames with an error and keeps the connection", async () => {
    const ana = await join(TOKENS.ana);
    ana.socket.send("{not json");
    expect(await ana.next("error")).toMatchObject({ code: "INVALID_MESSAGE" });
    ana.send({ type: "ping" });
    await ana.next("pong");
    ana.close();
  });

  it("closes with a code, mutes pongs and changes the generation on the test controls", async () => {
    const ana = await join(TOKENS.ana);
    await control(h, "/api/collaboration/pongs", { muted: true });
    ana.send({ type: "ping" });
    await control(h, "/api/collaboration/send", { text: '{"type":"custom"}' });
    await ana.next("custom");
    expect(ana.frames.some((frame) => frame.type === "pong")).toBe(false);
    await control(h, "/api/collaboration/generation", { documentId: PAGE });
    expect(await ana.next("error")).toMatchObject({ code: "GENERATION_CHANGED" });
    await expect.poll(() => ana.closed?.code).toBe(4408);
    const again = await join(TOKENS.ana);
    expect(again.frames[0]).toMatchObject({ generation: 2 });
    await control(h, "/api/collaboration/close", { code: 4403 });
    await expect.poll(() => again.closed?.code).toBe(4403);
  });

  it("refuses a spent ticket and a hello from someone who lost access", async () => {
    const ticket = await api<{ ticket: string }>(h, TOKENS.oliver, "POST", ticketPath, { mode: "write" });
    const closeCode = async () => {
      const socket = new WebSocket(`${h.base.replace("http", "ws")}/collaboration`);
      const closed = new Promise<number>((resolve) => socket.once("close", (code) => resolve(code)));
      await new Promise((resolve) => socket.once("open", resolve));
      socket.send(
        JSON.stringify({ type: "hello", ticket: ticket.body.ticket, clientId: crypto.randomUUID(), awarenessClientId: 1 }),
      );
      return closed;
    };
    expect((await api(h, TOKENS.ana, "PUT", `/workspaces/${SEED.product}/members/${OLIVER}`, { role: "viewer" })).status).toBe(
      200,
    );
    expect(await closeCode()).toBe(4403);
    expect(await closeCode()).toBe(4401);
  });
});

describe("the protocol version a hello names", () => {
  const hello = async (protocolVersion: number) => {
    const ticket = await api<{ ticket: string }>(h, TOKENS.ana, "POST", ticketPath, { mode: "write" });
    const socket = new WebSocket(`${h.base.replace("http", "ws")}/collaboration`);
    const frames: { type: string; code?: string; message?: string; fatal?: boolean }[] = [];
    socket.on("message", (data) => frames.push(JSON.parse(data.toString()) as (typeof frames)[number]));
    const closed = new Promise<number>((resolve) => socket.once("close", (code) => resolve(code)));
    await new Promise((resolve) => socket.once("open", resolve));
    const frame = { type: "hello", ticket: ticket.body.ticket, clientId: crypto.randomUUID(), awarenessClientId: 1 };
    socket.send(JSON.stringify({ ...frame, protocolVersion }));
    return { frames, closed, socket };
  };

  it("joins a client of this version", async () => {
    const peer = await Peer.join(h, ticketPath, TOKENS.ana, "write", { protocolVersion: 1 });
    expect(peer.frames[0]).toMatchObject({ type: "ready" });
    peer.close();
  });

  it("answers another version with one clear fatal error, then closes with 4426", async () => {
    const { frames, closed } = await hello(2);
    expect(await closed).toBe(4426);
    expect(frames).toEqual([
      {
        type: "error",
        code: "PROTOCOL_VERSION",
        message: "Esta versão do Vindra não é compatível com o serviço de colaboração. Atualize o aplicativo para editar junto.",
        fatal: true,
        details: { protocolVersion: 1, received: 2 },
      },
    ]);
  });
});

describe("a peer sending what it should not", () => {
  const socketOf = async () => {
    const socket = new WebSocket(`${h.base.replace("http", "ws")}/collaboration`);
    await new Promise((resolve, reject) => socket.once("open", resolve).once("error", reject));
    return socket;
  };
  const stillServing = async () => {
    expect((await fetch(`${h.base}/healthz`)).status).toBe(200);
    const peer = await join(TOKENS.ana);
    peer.send({ type: "ping" });
    await peer.next("pong");
    peer.close();
  };

  it("a frame over the size limit, before any hello, closes that socket with 1009 only", async () => {
    const socket = await socketOf();
    const closed = new Promise<number>((resolve) => socket.once("close", (code) => resolve(code)));
    socket.on("error", () => undefined);
    socket.send("x".repeat(13 * 1024 * 1024));
    expect(await closed).toBe(1009);
    await stillServing();
  });

  it.each([
    { name: "a cut-off state vector", frame: { type: "page:sync-step-1", stateVector: "AQ==" } },
    {
      name: "64 bytes that never end a number, as a state vector",
      frame: { type: "page:sync-step-1", stateVector: b64(new Uint8Array(64).fill(0xff)) },
    },
    {
      name: "presence that is no presence",
      frame: { type: "awareness", update: b64(new Uint8Array(64).fill(0xff)) },
    },
  ])("$name is answered with an error to that peer alone", async ({ frame }) => {
    const lucia = await join(TOKENS.lucia, "read");
    const ana = await join(TOKENS.ana);
    lucia.send(frame);
    expect(await lucia.next("error")).toMatchObject({ code: "INVALID_MESSAGE", fatal: false });
    lucia.send({ type: "ping" });
    await lucia.next("pong");
    expect(ana.frames.some((each) => each.type === "awareness" || each.type === "error")).toBe(false);
    await stillServing();
  });

  it("a flood of frames closes that connection with 4429", async () => {
    const ana = await join(TOKENS.ana);
    for (let n = 0; n < 3_000 && ana.closed === null; n++) ana.send({ type: "ping" });
    await expect.poll(() => ana.closed?.code, { timeout: 15_000 }).toBe(4429);
    expect(ana.frames.find((frame) => frame.type === "error")).toMatchObject({ code: "RATE_LIMITED", fatal: true });
    await stillServing();
  });
});
