import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { toBase64 } from "./collaboration-base64";
import type { QueueStorage, RoomLink } from "./collaboration-link";
import { PageProtocol } from "./collaboration-page";
import { storedQueueText } from "./collaboration-queues";
import type { CollaborationStatus } from "./collaboration-status";
import type { ClientFrame, CollaborationClientMessage } from "./frames";

/** The connection as the page's protocol sees it: frames written while a socket is open. */
class Link implements RoomLink {
  destroyed = false;
  status: CollaborationStatus = "connecting";
  open = true;
  readonly frames: CollaborationClientMessage[] = [];
  connected = () => this.open;
  setStatus(status: CollaborationStatus): void {
    this.status = status;
  }
  publishStatus(): void {}
  send(frame: CollaborationClientMessage): boolean {
    if (this.open) this.frames.push(frame);
    return this.open;
  }
  fail(): void {
    this.status = "error";
  }
  updateIds(): string[] {
    return this.frames
      .filter((frame): frame is ClientFrame<"page:update"> => frame.type === "page:update")
      .map((f) => f.updateId);
  }
}

class Stored implements QueueStorage {
  constructor(public text: string | null = null) {}
  read = () => this.text;
  write(text: string | null): void {
    this.text = text;
  }
}

const ready = { type: "ready", generation: 1, lastSeq: 0, seeded: true, canSeed: false, self: { userId: "u1" } } as const;
const bootstrap = { ticket: "t", expiresAt: "", expiresInSeconds: 60, documentId: "d", workspaceId: "w", generation: 1 };

/** A protocol over a seeded room, this browser's stored queue given. */
function openPage(stored: string | null = null) {
  const link = new Link();
  const store = new Stored(stored);
  const protocol = new PageProtocol(
    new Y.Doc(),
    link,
    store,
    (apply) => (apply(), () => undefined),
    (text) => text,
  );
  protocol.ticketed({
    ...bootstrap,
    engine: "vindra.page.html",
    mode: "write",
    page: { seeded: true, state: null, lastSeq: 0, stateSeq: 0 },
  });
  /** A socket opened and synced with a room that holds nothing of this copy yet. */
  const connect = () => {
    link.open = true;
    protocol.opened();
    protocol.ready(ready);
    sync();
  };
  const sync = () => protocol.receive({ type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(new Y.Doc())) });
  const type = (text: string) => {
    const body = protocol.doc.getText("t");
    body.insert(body.length, text);
    protocol.flush();
  };
  const ack = (updateId: string) => protocol.receive({ type: "page:ack", updateId });
  return { link, store, protocol, connect, sync, type, ack };
}

describe("the page's unacknowledged updates", () => {
  it("go again on the next connection, once each, until acknowledged", () => {
    const page = openPage();
    page.connect();
    page.type("a");
    const [first] = page.link.updateIds();
    page.protocol.closed();
    page.link.open = false;
    page.type("b");
    page.connect();
    // Another exchange on the same socket sends nothing twice.
    page.sync();
    const ids = page.link.updateIds();
    expect(ids).toHaveLength(3);
    expect(ids.slice(1)).toContain(first);
    expect(page.protocol.pendingCount).toBe(2);
    for (const updateId of new Set(ids)) page.ack(updateId);
    expect([page.protocol.pendingCount, page.link.status, page.store.text]).toEqual([0, "saved", null]);
  });

  it("left by an earlier visit, are applied from storage and sent once the room is synced", () => {
    const earlier = new Y.Doc();
    const updates: Uint8Array[] = [];
    earlier.on("update", (update: Uint8Array) => updates.push(update));
    earlier.getText("t").insert(0, "offline");
    const queue = new Map(updates.map((bytes, at) => [`00000000-0000-4000-8000-00000000000${at}`, { bytes, sent: false }]));
    const page = openPage(storedQueueText(queue));
    expect(page.protocol.doc.getText("t").toString()).toBe("offline");
    expect(page.link.updateIds()).toEqual([]);
    page.connect();
    expect(page.link.updateIds()).toEqual([...queue.keys()]);
    page.ack(page.link.updateIds()[0]!);
    expect([page.protocol.pendingCount, page.store.text]).toEqual([0, null]);
  });

  it("past 200, are merged into fewer under new ids, sent at once and each cleared by its own acknowledgement", () => {
    const page = openPage();
    page.connect();
    for (let at = 0; at < 201; at += 1) page.type("x");
    // The 201st is merged with the 200 before it before it goes out.
    const sent = page.link.updateIds();
    const merged = sent.slice(200);
    expect(merged.length).toBeGreaterThan(0);
    expect(page.protocol.pendingCount).toBe(merged.length);
    // The parts' acknowledgements, arriving late, leave the merged updates waiting.
    for (const updateId of sent.slice(0, 200)) page.ack(updateId);
    expect(page.protocol.pendingCount).toBe(merged.length);
    for (const updateId of merged) page.ack(updateId);
    expect([page.protocol.pendingCount, page.store.text]).toEqual([0, null]);
    page.protocol.dispose();
  });
});
