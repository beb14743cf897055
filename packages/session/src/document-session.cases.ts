import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

/*
 * What every kind of open document does, run against each kind through its own adapters: the kind's test file
 * hands over a driver that opens its session over the stand-in service below and types plain text into it.
 */

export interface StandInWrite {
  baseRevision: number;
  text: string;
  /** Answers the write: the new revision, or the refusal. */
  answer(result: number | Error): void;
}

/** The service behind a kind's adapters: writes wait until the case answers them. */
export class StandInService {
  readonly writes: StandInWrite[] = [];
  served = { text: "início", revision: 1 };

  write(baseRevision: number, text: string): Promise<{ revision: number }> {
    return new Promise((resolve, reject) => {
      this.writes.push({
        baseRevision,
        text,
        answer: (result) => (result instanceof Error ? reject(result) : resolve({ revision: result })),
      });
    });
  }

  async load(): Promise<{ text: string; revision: number }> {
    return this.served;
  }

  sent(): [number, string][] {
    return this.writes.map(({ baseRevision, text }) => [baseRevision, text]);
  }
}

export interface OpenKind {
  /** The person's change: the whole text after it. */
  type(text: string): void;
  /** What the kind saves on leaving (closing, the program's quit); resolves once its writes were answered. */
  leave(): Promise<void>;
  /** Reads the stored document again, as the kind offers after a conflict. */
  reload(): Promise<void>;
  conflicted(): boolean;
}

/** A shared room the kind syncs through, for kinds that have one. */
export interface OpenRoomKind extends OpenKind {
  join(): void;
  /** The room's frames sent so far: the version each built on and its operations. */
  frames(): { version: number; ops: readonly unknown[] }[];
  /** What the service applied: others' operations, then `confirmed` of ours. */
  receive(remote: readonly unknown[], confirmed: number): void;
  reconnect(): void;
  leaveRoom(): void;
  unconfirmed(): number;
}

export interface DocumentKindDriver<K extends OpenKind = OpenKind> {
  name: string;
  pauseMs: number;
  /** A refusal the kind's service reads as "the stored document moved on". */
  conflict: Error;
  /**
   * The kind writes operations stored under ids of their own (a board's log): a refused write goes again
   * unchanged, since the service may have kept it, before what was typed since.
   */
  resendsRefused?: boolean;
  /** Opens the kind's session over `service`, loaded with what it serves. */
  open(service: StandInService): Promise<K>;
}

/** What runs without time passing: a kind may prepare a write (a board names its batches) before it goes out. */
const settle = () => vi.advanceTimersByTimeAsync(0);

/** The cases every kind passes. */
export function documentSessionConformance(driver: DocumentKindDriver): void {
  describe(`${driver.name}, as an open document`, () => {
    let service: StandInService;
    beforeEach(() => {
      vi.useFakeTimers();
      service = new StandInService();
    });
    afterEach(() => vi.useRealTimers());

    it("loads without writing anything, and writes nothing on leaving untouched", async () => {
      const doc = await driver.open(service);
      await vi.advanceTimersByTimeAsync(driver.pauseMs * 2);
      await doc.leave();
      expect(service.writes).toEqual([]);
    });

    it("writes a local edit once after the pause, against the loaded revision", async () => {
      const doc = await driver.open(service);
      doc.type("a");
      await vi.advanceTimersByTimeAsync(driver.pauseMs - 1);
      doc.type("ab");
      await vi.advanceTimersByTimeAsync(driver.pauseMs - 1);
      expect(service.writes).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
      expect(service.sent()).toEqual([[1, "ab"]]);
    });

    it("keeps one write in flight and sends what was typed meanwhile against the revision it answered", async () => {
      const doc = await driver.open(service);
      doc.type("a");
      void doc.leave();
      doc.type("ab");
      let left = false;
      void doc.leave().then(() => (left = true));
      await settle();
      expect(service.sent()).toEqual([[1, "a"]]);
      service.writes[0]?.answer(2);
      await settle();
      expect(service.sent()).toEqual([
        [1, "a"],
        [2, "ab"],
      ]);
      expect(left).toBe(false);
      service.writes[1]?.answer(3);
      await settle();
      expect(left).toBe(true);
    });

    it("stops writing at a conflict until the stored document is read again", async () => {
      const doc = await driver.open(service);
      doc.type("mine");
      void doc.leave();
      await settle();
      service.writes[0]?.answer(driver.conflict);
      await settle();
      expect(doc.conflicted()).toBe(true);
      doc.type("mine, more");
      await vi.advanceTimersByTimeAsync(driver.pauseMs * 2);
      await doc.leave();
      expect(service.writes).toHaveLength(1);

      service.served = { text: "theirs", revision: 7 };
      await doc.reload();
      expect(doc.conflicted()).toBe(false);
      doc.type("theirs, then mine");
      await vi.advanceTimersByTimeAsync(driver.pauseMs);
      expect(service.sent()).toEqual([
        [1, "mine"],
        [7, "theirs, then mine"],
      ]);
    });

    it("keeps the work when the service cannot be reached, and writes it on the same revision once it can", async () => {
      const doc = await driver.open(service);
      doc.type("offline");
      const left = doc.leave().catch(() => undefined);
      await settle();
      service.writes[0]?.answer(new TypeError("Failed to fetch"));
      await left;
      expect(doc.conflicted()).toBe(false);
      doc.type("offline, back");
      await vi.advanceTimersByTimeAsync(driver.pauseMs);
      if (driver.resendsRefused) {
        expect(service.sent()).toEqual([
          [1, "offline"],
          [1, "offline"],
        ]);
        service.writes[1]?.answer(2);
        await settle();
        expect(service.sent().at(-1)).toEqual([2, "offline, back"]);
        return;
      }
      expect(service.sent()).toEqual([
        [1, "offline"],
        [1, "offline, back"],
      ]);
    });

    it("leaving with unsaved work writes it at once, without the pause", async () => {
      const doc = await driver.open(service);
      doc.type("typed just before");
      let left = false;
      const leaving = doc.leave().then(() => (left = true));
      await settle();
      expect(service.sent()).toEqual([[1, "typed just before"]]);
      await settle();
      expect(left).toBe(false);
      service.writes[0]?.answer(2);
      await leaving;
      await vi.advanceTimersByTimeAsync(driver.pauseMs * 2);
      expect(service.writes).toHaveLength(1);
    });
  });
}

/** The cases of kinds that sync through a shared room. */
export function documentRoomConformance(driver: DocumentKindDriver<OpenRoomKind>): void {
  describe(`${driver.name}, in a shared room`, () => {
    let service: StandInService;
    beforeEach(() => {
      vi.useFakeTimers();
      service = new StandInService();
    });
    afterEach(() => vi.useRealTimers());

    it("sends its operations through the room instead of writing revisions", async () => {
      const doc = await driver.open(service);
      doc.join();
      doc.type("a");
      await vi.advanceTimersByTimeAsync(driver.pauseMs * 2);
      expect(service.writes).toEqual([]);
      expect(doc.frames().map(({ version }) => version)).toEqual([1]);
      expect(doc.unconfirmed()).toBeGreaterThan(0);
    });

    it("takes the acknowledgement that arrives after catching up with others' operations", async () => {
      const doc = await driver.open(service);
      doc.join();
      doc.type("a");
      const ours = doc.unconfirmed();
      doc.receive(["theirs 1", "theirs 2"], 0);
      expect(doc.unconfirmed()).toBe(ours);
      doc.reconnect();
      expect(doc.frames().at(-1)?.version).toBe(3);
      doc.receive([], ours);
      expect(doc.unconfirmed()).toBe(0);
      doc.reconnect();
      expect(doc.frames()).toHaveLength(2);
    });

    it("resends what the room never confirmed once it is back", async () => {
      const doc = await driver.open(service);
      doc.join();
      doc.type("a");
      doc.type("ab");
      const sent = doc.frames().length;
      doc.reconnect();
      expect(doc.frames()).toHaveLength(sent + 1);
      expect(doc.frames().at(-1)?.ops).toHaveLength(doc.unconfirmed());
    });

    it("left with operations unconfirmed, saves them by revision from the version the room reached", async () => {
      const doc = await driver.open(service);
      doc.join();
      doc.type("a");
      doc.receive(["theirs"], 0);
      doc.leaveRoom();
      await vi.advanceTimersByTimeAsync(driver.pauseMs);
      expect(service.sent().map(([revision]) => revision)).toEqual([2]);
    });
  });
}
