import { expect } from "vitest";
import WebSocket from "ws";
import type { Harness } from "./helpers.js";
import { api } from "./workspace-helpers.js";

/* A participant of a collaboration room over a real socket, for the service's tests. */

export type Frame = { type: string } & Record<string, unknown>;

/** A socket of the room with every frame it received, in order. */
export class Peer {
  readonly frames: Frame[] = [];
  closed: { code: number; reason: string } | null = null;
  private constructor(readonly socket: WebSocket) {
    socket.on("message", (data) => this.frames.push(JSON.parse(data.toString()) as Frame));
    socket.on("close", (code, reason) => (this.closed = { code, reason: reason.toString() }));
  }

  static async join(
    h: Harness,
    ticketPath: string,
    token: string,
    mode: "read" | "write" = "write",
    hello: Record<string, unknown> = {},
  ): Promise<Peer> {
    const ticket = await api<{ ticket: string }>(h, token, "POST", ticketPath, { mode, includePageState: true });
    expect(ticket.status).toBe(200);
    const socket = new WebSocket(`${h.base.replace("http", "ws")}/collaboration`);
    await new Promise((resolve, reject) => socket.once("open", resolve).once("error", reject));
    const peer = new Peer(socket);
    peer.send({
      type: "hello",
      ticket: ticket.body.ticket,
      clientId: crypto.randomUUID(),
      awarenessClientId: Math.floor(Math.random() * 1e9),
      ...hello,
    });
    await peer.next("ready");
    return peer;
  }

  send(frame: Frame): void {
    this.socket.send(JSON.stringify(frame));
  }

  async next(type: string, after = 0): Promise<Frame> {
    await expect.poll(() => this.frames.slice(after).some((frame) => frame.type === type)).toBe(true);
    return this.frames.slice(after).find((frame) => frame.type === type)!;
  }

  close(): void {
    this.socket.close();
  }
}
