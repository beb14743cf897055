import type { PageRoom } from "./page-room";
import { POOL_IDLE_MS, POOL_SIZE } from "./timing";

/*
 * The window's page rooms, kept for a while after the last screen of a page closed so that reopening
 * it needs no new exchange: at most four, each disposed after two idle minutes.
 */

interface Entry {
  room: PageRoom;
  uses: number;
  stamp: number;
  idle: ReturnType<typeof setTimeout> | null;
}

export interface Acquired {
  room: PageRoom;
  reused: boolean;
  release: () => void;
}

const reusable = (room: PageRoom) => room.seeded && room.status !== "revoked" && room.status !== "error";

export class RoomPool {
  private readonly entries = new Map<string, Entry>();
  private clock = 0;

  acquire(key: string, create: () => PageRoom): Acquired {
    const existing = this.entries.get(key);
    if (existing !== undefined && !existing.room.destroyed && (existing.uses > 0 || reusable(existing.room))) {
      if (existing.idle !== null) clearTimeout(existing.idle);
      existing.idle = null;
      existing.uses += 1;
      existing.stamp = this.tick();
      existing.room.setActive(true);
      return { room: existing.room, reused: true, release: this.releaser(key, existing) };
    }
    if (existing !== undefined) this.drop(key, existing);
    const entry: Entry = { room: create(), uses: 1, stamp: this.tick(), idle: null };
    this.entries.set(key, entry);
    return { room: entry.room, reused: false, release: this.releaser(key, entry) };
  }

  private releaser(key: string, entry: Entry): () => void {
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.release(key, entry);
    };
  }

  release(key: string, entry: Entry | undefined = this.entries.get(key)): void {
    if (entry === undefined) return;
    entry.uses = Math.max(0, entry.uses - 1);
    if (entry.uses > 0 || this.entries.get(key) !== entry) return;
    if (entry.room.destroyed) {
      this.entries.delete(key);
      return;
    }
    entry.stamp = this.tick();
    entry.room.setActive(false);
    if (!reusable(entry.room)) {
      this.drop(key, entry);
      return;
    }
    entry.idle = setTimeout(() => {
      if (this.entries.get(key) === entry && entry.uses === 0) this.drop(key, entry);
    }, POOL_IDLE_MS);
    this.evict();
  }

  /** Unused rooms, least recently used first, while more than four remain. */
  private evict(): void {
    const unused = [...this.entries].filter(([, entry]) => entry.uses === 0).sort((a, b) => a[1].stamp - b[1].stamp);
    for (const [key, entry] of unused) {
      if (this.entries.size <= POOL_SIZE) break;
      this.drop(key, entry);
    }
  }

  private drop(key: string, entry: Entry): void {
    if (entry.idle !== null) clearTimeout(entry.idle);
    this.entries.delete(key);
    entry.room.dispose();
  }

  /** Whether a room of the document is open here or kept for reuse. */
  holds(documentId: string): boolean {
    for (const entry of this.entries.values()) {
      const room = entry.room;
      if (room.documentId === documentId && !room.destroyed && (entry.uses > 0 || reusable(room))) return true;
    }
    return false;
  }

  clear(): void {
    for (const [key, entry] of [...this.entries]) this.drop(key, entry);
  }

  get size(): number {
    return this.entries.size;
  }

  private tick(): number {
    this.clock += 1;
    return this.clock;
  }
}
