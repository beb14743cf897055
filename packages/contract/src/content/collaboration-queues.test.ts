import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { fromBase64, toBase64 } from "./collaboration-base64";
import { compactQueue, mergeWithin, readStoredQueue, storedQueueText, type PendingUpdate } from "./collaboration-queues";

describe("frames' binary payloads", () => {
  it("round-trips bytes through base64 across the 32 KiB slices", () => {
    const bytes = Uint8Array.from({ length: 70_000 }, (_, at) => (at * 7) % 256);
    expect(fromBase64(toBase64(bytes))).toEqual(bytes);
  });
});

describe("the stored page queue", () => {
  const updates = (count: number) => {
    const doc = new Y.Doc();
    const list: Uint8Array[] = [];
    doc.on("update", (update: Uint8Array) => list.push(update));
    for (let at = 0; at < count; at += 1) doc.getText("t").insert(at, "x");
    return { doc, list };
  };

  it.each([
    [3, 3],
    [200, 200],
    [201, 1],
    [900, 1],
  ])("%i pending updates are stored as %i entries, and nothing is lost", (count, stored) => {
    const { doc, list } = updates(count);
    const pending = new Map<string, PendingUpdate>(list.map((bytes, at) => [`u${at}`, { bytes, sent: true }]));
    let next = 0;
    compactQueue(pending, () => `m${(next += 1)}`);
    const read = readStoredQueue(storedQueueText(pending));
    expect(read).toHaveLength(stored);
    const copy = new Y.Doc();
    for (const entry of read) Y.applyUpdate(copy, entry.bytes);
    expect(copy.getText("t").toString()).toBe(doc.getText("t").toString());
    if (count > 200) expect([...pending.values()].every((entry) => !entry.sent)).toBe(true);
  });

  it("keeps the newest 500 readable entries of what storage holds", () => {
    const entries = Array.from({ length: 600 }, (_, at) => ({ updateId: `u${at}`, update: toBase64(Uint8Array.of(at % 256)) }));
    const read = readStoredQueue(JSON.stringify([...entries, { updateId: 5 }, "x"]));
    expect(read.map((entry) => entry.updateId)).toEqual(entries.slice(102).map((entry) => entry.updateId));
    expect(readStoredQueue("{broken")).toEqual([]);
  });
});

describe("merging updates for frames", () => {
  it("groups updates so none goes over the limit, and counts one too large on its own", () => {
    const writer = new Y.Doc();
    const updates: Uint8Array[] = [];
    writer.on("update", (update: Uint8Array) => updates.push(update));
    for (let at = 0; at < 40; at += 1) writer.getText("t").insert(at, "z".repeat(100));
    const limit = 1_000;
    const { merged, refused } = mergeWithin([...updates, new Uint8Array(limit + 1)], limit);
    expect(refused).toBe(1);
    expect(merged.length).toBeGreaterThan(1);
    for (const update of merged) expect(update.length).toBeLessThanOrEqual(limit);
    const reader = new Y.Doc();
    for (const update of merged) Y.applyUpdate(reader, update);
    expect(reader.getText("t").toString()).toBe(writer.getText("t").toString());
  });
});
