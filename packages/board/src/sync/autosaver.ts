import { opsBetweenScenes, type BoardOp } from "../engine/ops.ts";
import { createSnapshot, encodeOps, type OpsBatch } from "../persistence/codec.ts";
import { BoardPersistenceError } from "../persistence/errors.ts";
import type { DocumentKey } from "../persistence/key.ts";
import type { BoardRepository } from "../persistence/repository.ts";
import type { BoardScene } from "../scene/types.ts";
import { exceedsUtf8Bytes } from "@vindra/contract/content";
import { BOARD_SYNC_LIMITS, isPermanentBoardError } from "../persistence/limits.ts";

export type AutosaverState = "idle" | "saving" | "saved" | "error";

export interface AutosaverOptions {
  repository: BoardRepository;
  key: DocumentKey;
  initialScene: BoardScene;
  onStateChange?: (state: AutosaverState, error: Error | null) => void;
  /** Quiet time after the latest change before saving; 2000 by default. */
  saveDebounceMs?: number;
  /** The longest a change waits; 10000 by default. */
  maxSaveDelayMs?: number;
  /** Saved operations beyond the last snapshot that make a compaction; 1000 by default, 0 never. */
  compactAfterOps?: number;
  now?: () => number;
}

export interface Autosaver {
  record(event: { scene: BoardScene }): void;
  flush(): Promise<void>;
  disconnect(options?: { flush?: boolean }): Promise<void>;
  getSeq(): number;
  getState(): AutosaverState;
  hasPendingChanges(): boolean;
  /** A save failed in a way no retry mends (the board changed elsewhere, no permission, too large). */
  isBlocked(): boolean;
}

type IdentifiedBatch = OpsBatch & { batchId: string };

/** Work that failed: the batches not yet stored, in order, and the scene they lead to. */
interface SaveWork {
  scene: BoardScene;
  batches: IdentifiedBatch[];
}

const tooLarge = () =>
  new BoardPersistenceError("BOARD_CONTENT_TOO_LARGE", "Uma alteração do quadro é grande demais para ser salva.");

/**
 * The operations as batches the service accepts (at most 500 operations and 4 MiB each), with consecutive
 * base sequences from `baseSeq`.
 */
export function splitIntoBatches(key: DocumentKey, baseSeq: number, ops: readonly BoardOp[]): OpsBatch[] {
  const batches: OpsBatch[] = [];
  let seq = baseSeq;
  const place = (part: readonly BoardOp[]) => {
    const batch: OpsBatch = { documentId: key.documentId, generation: key.generation, baseSeq: seq, ops: [...part] };
    if (exceedsUtf8Bytes(encodeOps(batch).data as string, BOARD_SYNC_LIMITS.opsBytes)) {
      if (part.length === 1) throw tooLarge();
      const half = Math.ceil(part.length / 2);
      place(part.slice(0, half));
      place(part.slice(half));
      return;
    }
    batches.push(batch);
    seq += part.length;
  };
  for (let from = 0; from < ops.length; from += BOARD_SYNC_LIMITS.opsPerBatch) {
    place(ops.slice(from, from + BOARD_SYNC_LIMITS.opsPerBatch));
  }
  return batches;
}

const nonNegative = (value: number | undefined, fallback: number) => Math.max(0, value ?? fallback);

/**
 * Saves an embedded board through the repository: the operations between the last saved scene and the latest
 * one, after a debounce, one save at a time; a failed save is resent unchanged (same batch ids) with the next
 * change or flush; the log is compacted into a snapshot after enough operations.
 */
export async function createAutosaver(options: AutosaverOptions): Promise<Autosaver> {
  const { repository, key } = options;
  const debounceMs = nonNegative(options.saveDebounceMs, 2000);
  const maxDelayMs = nonNegative(options.maxSaveDelayMs, 10000);
  const compactAfter = nonNegative(options.compactAfterOps, 1000);
  const now = options.now ?? (() => Date.now());

  const loaded = await repository.load(key);
  let seq = loaded.snapshot.seq + loaded.tail.length;
  let snapshotSeq = loaded.snapshot.seq;
  let lastAttempt = loaded.snapshot.seq;
  if (loaded.source === "remote" && loaded.tail.length === 0) {
    // A board's first save creates its snapshot.
    await repository.saveSnapshot(key, createSnapshot(key, options.initialScene, { seq: 0 }));
    seq = 0;
    snapshotSeq = 0;
    lastAttempt = 0;
  }

  let latest = options.initialScene;
  let saved = options.initialScene;
  let state: AutosaverState = "idle";
  let dirty = false;
  let dirtySince = 0;
  let failed = false;
  let blocked: Error | null = null;
  let disposed = false;
  let compacting: Promise<void> | null = null;
  let pendingWork: SaveWork | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let current: Promise<void> | null = null;

  const setState = (next: AutosaverState, error: Error | null = null) => {
    state = next;
    options.onStateChange?.(next, error);
  };
  const clearTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  function considerCompaction(): void {
    if (compacting || current || pendingWork || compactAfter <= 0) return;
    if (seq - snapshotSeq < compactAfter || seq - lastAttempt < compactAfter) return;
    const at = seq;
    lastAttempt = at;
    compacting = repository.compact(key).then(
      () => {
        snapshotSeq = Math.max(snapshotSeq, at);
      },
      // A failed compaction waits for another round of operations.
      () => undefined,
    );
    void compacting.finally(() => (compacting = null));
  }

  function schedule(): void {
    if (disposed || failed || blocked || current || !dirty) return;
    clearTimer();
    if (debounceMs === 0 || maxDelayMs === 0) {
      void save();
      return;
    }
    const delay = Math.max(0, Math.min(debounceMs, maxDelayMs - (now() - dirtySince)));
    timer = setTimeout(() => void save(), delay);
  }

  async function prepare(): Promise<SaveWork | null> {
    if (pendingWork) return pendingWork;
    const target = latest;
    const ops = opsBetweenScenes(saved, target);
    if (ops.length === 0) return null;
    const batches: IdentifiedBatch[] = [];
    for (const batch of splitIntoBatches(key, seq, ops)) batches.push(await repository.withBatchId(key, batch));
    return { scene: target, batches };
  }

  async function run(): Promise<void> {
    const resend = pendingWork !== null;
    if (!resend) dirty = false;
    let work: SaveWork | null = null;
    try {
      work = await prepare();
      if (work === null) {
        saved = latest;
        if (!dirty) setState("saved");
        return;
      }
      while (work.batches.length > 0) {
        const batch = work.batches[0]!;
        await repository.append(key, batch);
        seq = batch.baseSeq + batch.ops.length;
        work.batches.shift();
      }
      saved = work.scene;
      pendingWork = null;
    } catch (caught) {
      const error = caught instanceof Error ? caught : new Error(String(caught));
      if (work === null) work = { scene: latest, batches: [] };
      pendingWork = work.batches.length > 0 ? work : null;
      dirtySince = now();
      dirty = true;
      failed = true;
      if (isPermanentBoardError(error)) blocked = error;
      setState("error", error);
    }
  }

  function save(): Promise<void> {
    clearTimer();
    if (current || (!dirty && !pendingWork) || blocked) return current ?? Promise.resolve();
    current = run().finally(() => {
      current = null;
      if (failed) return;
      if (dirty) schedule();
      else if (state !== "saved") setState("saved");
      considerCompaction();
    });
    return current;
  }

  considerCompaction();

  const autosaver: Autosaver = {
    record(event) {
      if (disposed) return;
      latest = event.scene;
      if (!dirty) {
        dirty = true;
        dirtySince = now();
      }
      if (blocked) {
        setState("error", blocked);
        return;
      }
      failed = false;
      setState("saving");
      schedule();
    },
    async flush() {
      clearTimer();
      for (;;) {
        if (current) {
          await current;
          continue;
        }
        if (!dirty || blocked) break;
        failed = false;
        await save();
        if (failed) break;
      }
      await compacting;
      considerCompaction();
    },
    async disconnect(options = {}) {
      disposed = true;
      clearTimer();
      if (options.flush === false) {
        await current;
        dirty = false;
        pendingWork = null;
        failed = false;
        if (state === "saving" || state === "error") setState("idle");
        return;
      }
      await autosaver.flush();
    },
    getSeq: () => seq,
    getState: () => state,
    hasPendingChanges: () => dirty || pendingWork !== null || current !== null,
    isBlocked: () => blocked !== null,
  };
  return autosaver;
}
