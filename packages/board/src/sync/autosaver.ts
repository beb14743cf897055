import { DocumentSession } from "@vindra/session";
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
}

export interface Autosaver {
  record(event: { scene: BoardScene }): void;
  flush(): Promise<void>;
  disconnect(options?: { flush?: boolean }): Promise<void>;
  getSeq(): number;
  getState(): AutosaverState;
  /** A save failed in a way no retry mends (the board changed elsewhere, no permission, too large). */
  isBlocked(): boolean;
}

type IdentifiedBatch = OpsBatch & { batchId: string };

/** A write's batches not yet stored, in order, and the scene they lead to. */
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

const asError = (caught: unknown) => (caught instanceof Error ? caught : new Error(String(caught)));

/**
 * The board's log as the service a document session writes to: a write is the operations between the scene
 * last stored and the one given, appended as batches from the sequence the last one reached, which is the
 * revision it answers. Batches that failed are sent again first, unchanged (same ids), so a batch the service
 * stored before the failure reached us is not stored twice.
 */
class BoardLog {
  /** Batches not yet stored from a write that failed, in order, and the scene they lead to. */
  private unsent: SaveWork | null = null;
  /** Whether a write runs. */
  busy = false;
  /** The last write, settled either way: leaving without saving waits for its answer. */
  written: Promise<unknown> = Promise.resolve();

  constructor(
    private readonly repository: BoardRepository,
    private readonly key: DocumentKey,
    public seq: number,
    private saved: BoardScene,
  ) {}

  get hasUnsent(): boolean {
    return this.unsent !== null;
  }

  /** Forgets the batches of a failed write (leaving without saving). */
  dropUnsent(): void {
    this.unsent = null;
  }

  write(scene: BoardScene): Promise<{ revision: number }> {
    this.busy = true;
    const writing = this.append(scene).finally(() => (this.busy = false));
    this.written = writing.catch(() => undefined);
    return writing;
  }

  private async append(scene: BoardScene): Promise<{ revision: number }> {
    if (this.unsent !== null) await this.send(this.unsent);
    const ops = opsBetweenScenes(this.saved, scene);
    if (ops.length > 0) {
      const batches: IdentifiedBatch[] = [];
      for (const batch of splitIntoBatches(this.key, this.seq, ops))
        batches.push(await this.repository.withBatchId(this.key, batch));
      this.unsent = { scene, batches };
      await this.send(this.unsent);
    }
    this.saved = scene;
    return { revision: this.seq };
  }

  private async send(work: SaveWork): Promise<void> {
    while (work.batches.length > 0) {
      const batch = work.batches[0]!;
      await this.repository.append(this.key, batch);
      this.seq = batch.baseSeq + batch.ops.length;
      work.batches.shift();
    }
    this.saved = work.scene;
    this.unsent = null;
  }
}

/**
 * Saves an embedded board through the repository, as a document session over its log: the operations between
 * the last saved scene and the latest one, after a pause (and at most the longest wait while changes keep
 * coming), one write at a time; a failed save is sent again with the next change or flush, and one no retry
 * mends (the board changed elsewhere, no permission, too large) stops saving; the log is compacted into a
 * snapshot after enough operations.
 */
export async function createAutosaver(options: AutosaverOptions): Promise<Autosaver> {
  const { repository, key } = options;
  const compactAfter = nonNegative(options.compactAfterOps, 1000);

  const loaded = await repository.load(key);
  const log = new BoardLog(repository, key, loaded.snapshot.seq + loaded.tail.length, options.initialScene);
  let snapshotSeq = loaded.snapshot.seq;
  let lastAttempt = loaded.snapshot.seq;
  if (loaded.source === "remote" && loaded.tail.length === 0) {
    // A board's first save creates its snapshot.
    await repository.saveSnapshot(key, createSnapshot(key, options.initialScene, { seq: 0 }));
    log.seq = 0;
    snapshotSeq = 0;
    lastAttempt = 0;
  }

  let latest = options.initialScene;
  let state: AutosaverState = "idle";
  let disposed = false;
  let compacting: Promise<void> | null = null;

  const setState = (next: AutosaverState, error: Error | null = null) => {
    state = next;
    options.onStateChange?.(next, error);
  };

  function considerCompaction(): void {
    if (compacting || log.busy || log.hasUnsent || compactAfter <= 0) return;
    if (log.seq - snapshotSeq < compactAfter || log.seq - lastAttempt < compactAfter) return;
    const at = log.seq;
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

  const session = new DocumentSession<BoardScene>({
    service: {
      write: (_baseSeq, scene) => log.write(scene),
      isConflict: (error) => isPermanentBoardError(asError(error)),
    },
    content: { read: () => latest, same: (a, b) => a === b },
    canWrite: () => true,
    pauseMs: nonNegative(options.saveDebounceMs, 2000),
    longestPauseMs: nonNegative(options.maxSaveDelayMs, 10000),
    saved: (_answer, _sent, unsaved, queued) => {
      if (!unsaved && !queued) setState("saved");
      if (!queued) considerCompaction();
    },
    refused: (error) => {
      setState("error", asError(error));
    },
  });
  session.loaded({ content: options.initialScene, revision: log.seq });
  considerCompaction();

  const autosaver: Autosaver = {
    record(event) {
      if (disposed) return;
      latest = event.scene;
      session.edited();
      if (session.inConflict) return setState("error", asError(session.getSnapshot().error));
      setState("saving");
    },
    async flush() {
      await session.saveNow();
      await compacting;
      considerCompaction();
    },
    async disconnect(options = {}) {
      disposed = true;
      if (options.flush !== false) return autosaver.flush();
      session.stopSaving();
      await log.written;
      log.dropUnsent();
      if (state === "saving" || state === "error") setState("idle");
    },
    getSeq: () => log.seq,
    getState: () => state,
    isBlocked: () => session.inConflict,
  };
  return autosaver;
}
