import { reduceOps, type BoardOp } from "../engine/ops.ts";
import type { BoardScene } from "../scene/types.ts";
import { batchId } from "./batch-id.ts";
import {
  createEmptySnapshot,
  samePayload,
  type BoardCodec,
  type BoardSnapshot,
  type OpsBatch,
  type PayloadEnvelope,
} from "./codec.ts";
import { checkSnapshotSize, fillsBoardLimits } from "./limits.ts";
import { fail } from "./errors.ts";
import { assertDocumentKey, documentKeyText, sameDocument, type DocumentKey } from "./key.ts";

/** A snapshot as a storage keeps it. */
export interface StoredSnapshot {
  key: DocumentKey;
  seq: number;
  schemaVersion: number;
  payload: PayloadEnvelope;
  /** Read and never used by the client. */
  checksum?: string;
  createdAt: string;
}

/** A batch of operations as a storage keeps it. */
export interface StoredBatch {
  key: DocumentKey;
  baseSeq: number;
  payload: PayloadEnvelope;
  createdAt: string;
  /** The idempotency id of the append (set by the repository when it appends). */
  batchId?: string;
}

/** What the repository needs of a storage. */
export interface BoardStorage {
  loadSnapshot(key: DocumentKey): Promise<StoredSnapshot | undefined>;
  saveSnapshot(snapshot: StoredSnapshot): Promise<void>;
  appendOps(batch: StoredBatch): Promise<void>;
  /** The stored batches starting at `afterSeq` or later. */
  loadOps(key: DocumentKey, afterSeq: number): Promise<StoredBatch[]>;
  deleteOps(key: DocumentKey, throughSeq: number): Promise<void>;
  deleteDocument(key: DocumentKey): Promise<void>;
}

export interface BoardLoad {
  snapshot: BoardSnapshot;
  /** The operations after the snapshot, in order. */
  tail: BoardOp[];
  /** The snapshot's scene with the tail applied. */
  scene: BoardScene;
  /** "local" when a stored snapshot was found, "remote" when the empty snapshot stood in. */
  source: "local" | "remote";
  /**
   * The tail adds elements or connectors past the board's limits, which the scene leaves out: the board shows
   * less than it holds, and its scene never becomes a snapshot.
   */
  beyondLimits: boolean;
}

export interface BoardRepository {
  load(key: DocumentKey): Promise<BoardLoad>;
  saveSnapshot(key: DocumentKey, snapshot: BoardSnapshot): Promise<void>;
  append(key: DocumentKey, batch: OpsBatch): Promise<void>;
  compact(key: DocumentKey): Promise<void>;
  /**
   * The batch with the idempotency id of its append (kept when it has one). A save loop stores the
   * result with its pending batch, so a retry after a failure carries the same id in every case.
   */
  withBatchId(key: DocumentKey, batch: OpsBatch): Promise<OpsBatch & { batchId: string }>;
}

export interface BoardRepositoryOptions {
  codec: BoardCodec;
  storage: BoardStorage;
  /** The current time as ISO text. */
  now?: () => string;
}

const noop = () => undefined;

function checkBatchOwner(key: DocumentKey, batch: OpsBatch): void {
  if (batch.documentId !== key.documentId || batch.generation !== key.generation) {
    fail("BOARD_DOCUMENT_MISMATCH", "O lote de operações pertence a outro documento ou geração.");
  }
}

/**
 * Loads boards as a snapshot plus the tail of the log, and appends, snapshots and compacts under
 * the sequence rules. Calls on one document run one at a time in call order; the repository
 * remembers per document the sequence up to which the log is known to be written.
 */
export function createBoardRepository(options: BoardRepositoryOptions): BoardRepository {
  const { codec, storage } = options;
  const now = options.now ?? (() => new Date().toISOString());
  const queues = new Map<string, Promise<unknown>>();
  const confirmed = new Map<string, number>();

  function serial<T>(key: DocumentKey, task: () => Promise<T>): Promise<T> {
    const text = documentKeyText(key);
    const run = (queues.get(text) ?? Promise.resolve()).then(task, task);
    const settled = run.then(noop, noop);
    queues.set(text, settled);
    void settled.then(() => {
      if (queues.get(text) === settled) queues.delete(text);
    });
    return run;
  }

  async function loadNow(key: DocumentKey): Promise<BoardLoad> {
    const text = documentKeyText(key);
    try {
      const stored = await storage.loadSnapshot(key);
      if (stored && !sameDocument(stored.key, key)) {
        fail("BOARD_DOCUMENT_MISMATCH", "O snapshot carregado pertence a outro documento ou geração.");
      }
      const snapshot = stored ? codec.decodeSnapshot(stored.payload) : createEmptySnapshot(key, now());
      if (snapshot.documentId !== key.documentId || snapshot.generation !== key.generation) {
        fail("BOARD_DOCUMENT_MISMATCH", "O snapshot pertence a outro documento ou geração.");
      }
      if (stored && stored.seq !== snapshot.seq) {
        fail(
          "BOARD_SNAPSHOT_INVALID",
          `O snapshot carregado declara sequência ${stored.seq}, mas o payload termina em ${snapshot.seq}.`,
        );
      }
      if (stored && stored.schemaVersion !== snapshot.schemaVersion) {
        fail(
          "BOARD_SNAPSHOT_INVALID",
          `O snapshot carregado declara schema ${stored.schemaVersion}, mas o payload usa ${snapshot.schemaVersion}.`,
        );
      }

      const batches = (await storage.loadOps(key, snapshot.seq)).map((entry) => {
        if (!sameDocument(entry.key, key)) {
          fail("BOARD_DOCUMENT_MISMATCH", "O lote carregado pertence a outro documento ou geração.");
        }
        const batch = codec.decodeOps(entry.payload);
        checkBatchOwner(key, batch);
        return { batch, payload: entry.payload };
      });
      batches.sort((a, b) => a.batch.baseSeq - b.batch.baseSeq);

      let seq = snapshot.seq;
      const tail: BoardOp[] = [];
      const applied = new Map<number, PayloadEnvelope>();
      for (const { batch, payload } of batches) {
        if (batch.ops.length === 0) continue;
        if (batch.baseSeq < seq) {
          const same = applied.get(batch.baseSeq);
          if (same && samePayload(same, payload)) continue; // a stored duplicate
          if (same) fail("BOARD_SEQ_CONFLICT", `Duas operações diferentes reivindicam a sequência ${batch.baseSeq}.`);
          fail("BOARD_SEQ_CONFLICT", `Uma operação na sequência ${batch.baseSeq} se sobrepõe à cauda já aplicada.`);
        }
        if (batch.baseSeq > seq) {
          fail("BOARD_SEQ_MISMATCH", `A cauda salta da sequência ${seq} para ${batch.baseSeq}; o quadro ficaria incompleto.`);
        }
        tail.push(...batch.ops);
        applied.set(batch.baseSeq, payload);
        seq += batch.ops.length;
      }
      const { scene, beyondLimits } =
        tail.length > 0 ? reduceOps(snapshot.scene, tail) : { scene: snapshot.scene, beyondLimits: false };
      confirmed.set(text, seq);
      return { snapshot, tail, scene, source: stored ? "local" : "remote", beyondLimits };
    } catch (error) {
      confirmed.delete(text);
      throw error;
    }
  }

  async function confirmedSeq(key: DocumentKey): Promise<number> {
    const known = confirmed.get(documentKeyText(key));
    if (known !== undefined) return known;
    const loaded = await loadNow(key);
    return loaded.snapshot.seq + loaded.tail.length;
  }

  async function storeSnapshot(key: DocumentKey, snapshot: BoardSnapshot): Promise<void> {
    const payload = codec.encodeSnapshot(snapshot);
    // The service would refuse it after the whole upload; refusing here keeps the log as it is.
    if (typeof payload.data === "string") checkSnapshotSize(payload.data);
    await storage.saveSnapshot({
      key,
      seq: snapshot.seq,
      schemaVersion: snapshot.schemaVersion,
      payload,
      createdAt: snapshot.createdAt,
    });
  }

  async function idOf(key: DocumentKey, batch: OpsBatch, payload: PayloadEnvelope): Promise<string> {
    if (batch.batchId) return batch.batchId;
    const data = typeof payload.data === "string" ? payload.data : new TextDecoder().decode(payload.data);
    return batchId(key.workspaceId, key.documentId, key.generation, batch.baseSeq, data);
  }

  return {
    async load(key) {
      assertDocumentKey(key);
      return serial(key, () => loadNow(key));
    },

    async append(key, batch) {
      assertDocumentKey(key);
      checkBatchOwner(key, batch);
      if (batch.ops.length === 0) return;
      return serial(key, async () => {
        const seq = await confirmedSeq(key);
        if (batch.baseSeq !== seq) {
          fail("BOARD_SEQ_MISMATCH", `O lote começa em ${batch.baseSeq}, mas a sequência local é ${seq}.`);
        }
        const payload = codec.encodeOps(batch);
        const id = await idOf(key, batch, payload);
        await storage.appendOps({ key, baseSeq: batch.baseSeq, payload, createdAt: now(), batchId: id });
        confirmed.set(documentKeyText(key), batch.baseSeq + batch.ops.length);
      });
    },

    async saveSnapshot(key, snapshot) {
      assertDocumentKey(key);
      if (snapshot.documentId !== key.documentId || snapshot.generation !== key.generation) {
        fail("BOARD_DOCUMENT_MISMATCH", "O snapshot pertence a outro documento ou geração.");
      }
      return serial(key, async () => {
        const seq = await confirmedSeq(key);
        if (snapshot.seq < seq) {
          fail(
            "BOARD_SNAPSHOT_STALE",
            `O snapshot termina na sequência ${snapshot.seq}, atrás da sequência confirmada ${seq}; recuse a sobrescrita.`,
          );
        }
        if (snapshot.seq > seq) {
          fail("BOARD_SEQ_MISMATCH", `O snapshot termina na sequência ${snapshot.seq}, à frente da sequência confirmada ${seq}.`);
        }
        await storeSnapshot(key, snapshot);
        confirmed.set(documentKeyText(key), snapshot.seq);
      });
    },

    async compact(key) {
      assertDocumentKey(key);
      return serial(key, async () => {
        const loaded = await loadNow(key);
        const seq = loaded.snapshot.seq + loaded.tail.length;
        // The log stays the whole truth of a board at its limits (see `fillsBoardLimits`) or past them.
        if (loaded.beyondLimits || fillsBoardLimits(loaded.scene)) return;
        await storeSnapshot(key, { ...loaded.snapshot, seq, scene: loaded.scene, createdAt: now() });
        await storage.deleteOps(key, seq);
        confirmed.set(documentKeyText(key), seq);
      });
    },

    async withBatchId(key, batch) {
      assertDocumentKey(key);
      checkBatchOwner(key, batch);
      return { ...batch, batchId: await idOf(key, batch, codec.encodeOps(batch)) };
    },
  };
}
