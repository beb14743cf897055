import { afterEach, describe, expect, it, vi } from "vitest";
import {
  documentRoomConformance,
  documentSessionConformance,
  StandInService,
  type OpenRoomKind,
} from "../src/document-session.cases";
import { DocumentSession, keepOnTop, OperationLedger, type DocumentDraft } from "../src/document-session";

const CONFLICT = new Error("moved on");

/** The smallest kind: plain text held as a value, a draft in memory, and a room whose operations are texts. */
function plainText(service: StandInService, pauses: { pauseMs?: number; longestPauseMs?: number } = {}) {
  let text = service.served.text;
  let draft: DocumentDraft<string> | null = null;
  const frames: { version: number; ops: readonly unknown[] }[] = [];
  const session = new DocumentSession<string, string>({
    service: {
      write: (baseRevision, content) => service.write(baseRevision, content),
      isConflict: (error) => error === CONFLICT,
    },
    content: { read: () => text, same: (a, b) => a === b },
    drafts: { read: () => draft, write: (next) => void (draft = next), remove: () => void (draft = null) },
    canWrite: () => true,
    pauseMs: 500,
    ...pauses,
  });
  session.loaded({ content: text, revision: service.served.revision });
  const open: OpenRoomKind = {
    type: (next) => {
      text = next;
      if (session.getSnapshot().phase === "live") session.submit([next]);
      else session.edited(next);
    },
    leave: () => session.saveNow(),
    reload: async () => {
      text = (
        await session.reload(async () => {
          const { text: content, revision } = await service.load();
          return { content, revision };
        })
      ).content;
    },
    conflicted: () => session.inConflict,
    join: () =>
      session.join(
        { send: (version, ops) => void frames.push({ version, ops: [...ops] }), leave: () => undefined },
        new OperationLedger<string>(session.revision, (local) => [...local]),
      ),
    frames: () => frames,
    receive: (remote, confirmed) => session.received(remote.map(String), confirmed),
    reconnect: () => session.reconnected(),
    leaveRoom: () => session.leaveRoom(),
    unconfirmed: () => session.getSnapshot().unconfirmed,
  };
  return { session, open, draft: () => draft, setText: (next: string) => void (text = next) };
}

const driver = { name: "plain text", pauseMs: 500, conflict: CONFLICT };
documentSessionConformance({ ...driver, open: async (service) => plainText(service).open });
documentRoomConformance({ ...driver, open: async (service) => plainText(service).open });

describe("the document session's own rules", () => {
  it("changes its snapshot only when what it says changed", () => {
    const { session, open } = plainText(new StandInService());
    const seen: unknown[] = [];
    session.subscribe(() => seen.push(session.getSnapshot()));
    const before = session.getSnapshot();
    open.type("a");
    open.type("ab");
    open.type("abc");
    expect(seen).toHaveLength(1);
    expect(seen[0]).not.toBe(before);
    expect(session.getSnapshot()).toBe(seen[0]);
  });

  it("keeps the draft while unsaved, on the revision a write answered, and drops it once nothing is unsaved", async () => {
    const service = new StandInService();
    const { session, open, draft } = plainText(service);
    open.type("a");
    expect(draft()).toEqual({ content: "a", baseRevision: 1 });
    void session.saveNow();
    open.type("ab");
    service.writes[0]?.answer(2);
    await Promise.resolve();
    expect(draft()).toEqual({ content: "ab", baseRevision: 2 });
    // Typed back to what the service now holds: nothing is left to save.
    open.type("a");
    expect([draft(), session.getSnapshot().save]).toEqual([null, "clean"]);
  });
});

describe("the pause before a write", () => {
  afterEach(() => vi.useRealTimers());

  it("ends at the longest wait while changes keep coming closer than the pause", async () => {
    vi.useFakeTimers();
    const service = new StandInService();
    const { open } = plainText(service, { longestPauseMs: 1200 });
    for (const text of ["a", "ab", "abc", "abcd"]) {
      open.type(text);
      await vi.advanceTimersByTimeAsync(400);
    }
    expect(service.sent()).toEqual([[1, "abc"]]);
  });

  it("is none at all when the kind asks for none: each change goes at once", () => {
    const service = new StandInService();
    const { open } = plainText(service, { pauseMs: 0 });
    open.type("a");
    expect(service.sent()).toEqual([[1, "a"]]);
  });
});

describe("the ledger of unconfirmed operations", () => {
  it("moves its own operations over others' received before the acknowledgement, and drops the confirmed", () => {
    const rebased: [readonly string[], readonly string[]][] = [];
    const ledger = new OperationLedger<string>(4, (local, remote) => {
      rebased.push([local, remote]);
      return local.map((op) => `${op}'`);
    });
    ledger.record(["x", "y"]);
    ledger.receive(["r"], 0);
    expect([ledger.version, ledger.pending, rebased]).toEqual([5, ["x'", "y'"], [[["x", "y"], ["r"]]]]);
    ledger.receive([], 1);
    expect([ledger.version, ledger.pending]).toEqual([6, ["y'"]]);
    ledger.receive(["s"], 1);
    expect([ledger.version, ledger.pending, rebased.length]).toEqual([8, [], 1]);
  });

  it("keeps what is held back in order, a later operation standing in for an earlier one, until taken", () => {
    const ledger = new OperationLedger<string>(0, keepOnTop);
    ledger.record(["a", "b", "c"]);
    ledger.amend(0, "a2");
    ledger.withdraw(1);
    ledger.record(["d"]);
    expect([ledger.recorded, ledger.recordedLength, ledger.recordedAt(1)]).toEqual([["a2", "c", "d"], 4, undefined]);
    expect(ledger.take()).toEqual(["a2", "c", "d"]);
    expect([ledger.recorded, ledger.recordedLength]).toEqual([[], 0]);
  });

  it("holds the messages sent until each is acknowledged, this visit's apart from those an earlier one left", () => {
    const ledger = new OperationLedger<string>(0, keepOnTop);
    ledger.sentMessage("old", ["o"], true);
    ledger.sentMessage("m1", ["x", "y"]);
    ledger.record(["z"]);
    expect([ledger.pending, ledger.pendingHere, ledger.sentHere]).toEqual([["o", "x", "y", "z"], ["x", "y", "z"], true]);
    expect([...ledger.messages].map(([id, message]) => [id, message.replay])).toEqual([
      ["old", true],
      ["m1", false],
    ]);

    // A catch-up sends every pending message again, and each acknowledgement has to show it.
    ledger.replayAll();
    expect(ledger.acknowledge("m1")).toEqual({ ops: ["x", "y"], replay: true, restored: false });
    expect([ledger.acknowledge("m1"), ledger.sentHere, ledger.pendingHere]).toEqual([undefined, false, ["z"]]);

    ledger.forgetMessages();
    expect([ledger.messages.size, ledger.pending]).toEqual([0, ["z"]]);
  });
});
