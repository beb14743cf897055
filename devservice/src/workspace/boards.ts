import { createHash } from "node:crypto";
import type { z } from "zod";
import {
  applyOps,
  boardCodec,
  createSnapshot,
  parseScene,
  type BoardScene,
  type OpsBatch,
  type PayloadEnvelope,
} from "@vindra/board";
import { HttpError } from "../http.js";
import { boardBatchIssue, boardIdsOf, boardSnapshotIssue, type BoardIds } from "./board-limits.js";
import { routePath, type RequestContext, type Route } from "../router.js";
import { findDocument, requireDocumentEdit, workspaceAccess, type Access } from "./access.js";
import {
  CONTENT_ENGINES,
  CONTENT_LIMITS,
  appendContentOpsInputSchema,
  getDocumentContentQuerySchema,
  saveContentSnapshotInputSchema,
} from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { ok, readInput, readQuery } from "./request.js";
import type {
  BoardBatchRow,
  BoardContent,
  BoardEnvelope,
  BoardHead,
  BoardSnapshotRow,
  StoredBoardBatch,
  StoredBoardSnapshot,
  StoredDocument,
  WorkspaceStore,
} from "./store.js";

/** Room for the members around the payload in a request body. */
const BODY_OVERHEAD = 64 * 1024;

const invalidContent = (message: string) => new HttpError(400, "INVALID_CONTENT", message);

function digest(data: string): string {
  return createHash("sha256").update(data).digest("hex");
}

function envelopeOf(value: BoardEnvelope): BoardEnvelope {
  return { codec: value.codec, mediaType: value.mediaType, formatVersion: value.formatVersion, data: value.data };
}

/** The board's sequence in the document's current generation; a new generation starts empty. */
function headOf(store: WorkspaceStore, document: StoredDocument): BoardHead {
  const head = store.boards.get(document.id);
  return head !== undefined && head.generation === document.generation ? head : { generation: document.generation, lastSeq: 0 };
}

/** Before the first write of a new generation, what the board held in earlier ones goes. */
function startGeneration(store: WorkspaceStore, document: StoredDocument): void {
  const head = store.boards.get(document.id);
  if (head === undefined || head.generation === document.generation) return;
  store.boardSnapshots.delete(document.id);
  store.boardBatches.deleteGroup(document.id);
  store.boards.set(document.id, { generation: document.generation, lastSeq: 0 });
}

function snapshotOf({ generation: _generation, ...snapshot }: BoardSnapshotRow): StoredBoardSnapshot {
  return snapshot;
}

function batchOf({ documentId: _document, generation: _generation, ...batch }: BoardBatchRow): StoredBoardBatch {
  return batch;
}

/** The content of the document's current generation: its sequence, its snapshot and its log. */
export function contentOf(store: WorkspaceStore, document: StoredDocument): BoardContent {
  const head = headOf(store, document);
  const snapshot = store.boardSnapshots.get(document.id);
  return {
    generation: head.generation,
    lastSeq: head.lastSeq,
    snapshot: snapshot !== undefined && snapshot.generation === head.generation ? snapshotOf(snapshot) : null,
    ops: store.boardBatches
      .group(document.id)
      .filter((batch) => batch.generation === head.generation)
      .map(batchOf),
  };
}

/** The batch stored under an id in the document's current generation. */
function batchRow(store: WorkspaceStore, document: StoredDocument, batchId: string): BoardBatchRow | undefined {
  const row = store.boardBatches.get(`${document.id}/${batchId.toLowerCase()}`);
  return row !== undefined && row.generation === document.generation ? row : undefined;
}

/** The payload decoded with the board package's own codec; what it refuses is invalid content. */
function decode<T>(run: () => T): T {
  try {
    return run();
  } catch (error) {
    throw invalidContent(error instanceof Error ? error.message : "O conteúdo do quadro é inválido.");
  }
}

function checkOwner(document: StoredDocument, documentId: string, generation: number): void {
  if (documentId.toLowerCase() !== document.id || generation !== document.generation) {
    throw invalidContent("O conteúdo não pertence a este documento ou geração.");
  }
}

function snapshotRecord(
  payload: BoardEnvelope,
  throughSeq: number,
  schemaVersion: number,
  by: string,
  at: string,
): StoredBoardSnapshot {
  return {
    ...envelopeOf(payload),
    throughSeq,
    schemaVersion,
    checksum: digest(payload.data),
    byteSize: Buffer.byteLength(payload.data),
    createdAt: at,
    createdBy: by,
  };
}

/** A snapshot of `scene` at sequence 0 as the board's whole content (fixtures and copies). */
export function seedBoardContent(
  store: WorkspaceStore,
  document: StoredDocument,
  scene: BoardScene,
  by: string,
  at: string,
): void {
  const key = { workspaceId: document.workspaceId, documentId: document.id, generation: document.generation };
  const payload = boardCodec.encodeSnapshot(createSnapshot(key, scene, { createdAt: at }));
  store.boardBatches.deleteGroup(document.id);
  store.boards.set(document.id, { generation: document.generation, lastSeq: 0 });
  store.boardSnapshots.set(document.id, {
    ...snapshotRecord(payload as BoardEnvelope, 0, 1, by, at),
    generation: document.generation,
  });
}

/** A fixture's scene, read as any stored board is. */
export function seedBoardScene(store: WorkspaceStore, document: StoredDocument, scene: unknown, by: string, at: string): void {
  seedBoardContent(store, document, parseScene(scene), by, at);
}

/** The board's scene as its content stands: the snapshot with the log after it applied. */
export function boardSceneOf(store: WorkspaceStore, document: StoredDocument): BoardScene | null {
  return sceneOfContent(contentOf(store, document));
}

/** Whether a generation's content holds anything at all. */
export const hasContent = (content: BoardContent): boolean => content.snapshot !== null || content.ops.length > 0;

/** The scene one generation's content stands for, or null when it holds nothing. */
export function sceneOfContent(content: BoardContent): BoardScene | null {
  if (!hasContent(content)) return null;
  let scene = content.snapshot
    ? boardCodec.decodeSnapshot(content.snapshot).scene
    : parseScene({ version: 1, elements: [], edges: [] });
  const from = content.snapshot?.throughSeq ?? 0;
  for (const batch of content.ops) if (batch.baseSeq >= from) scene = applyOps(scene, boardCodec.decodeOps(batch).ops);
  return scene;
}

/** The ids of each board at the end of its log as the last batch left them, per store (tests run several). */
const idsByStore = new WeakMap<WorkspaceStore, Map<string, { generation: number; lastSeq: number; ids: BoardIds }>>();

function knownIds(store: WorkspaceStore): Map<string, { generation: number; lastSeq: number; ids: BoardIds }> {
  let known = idsByStore.get(store);
  if (known === undefined) {
    known = new Map();
    idsByStore.set(store, known);
  }
  return known;
}

/** The ids the board holds at the end of its log: as the last batch left them, or read from its content. */
function idsAtHead(store: WorkspaceStore, document: StoredDocument): BoardIds {
  const head = headOf(store, document);
  const known = knownIds(store).get(document.id);
  if (known !== undefined && known.generation === head.generation && known.lastSeq === head.lastSeq) return known.ids;
  const scene = sceneOfContent(contentOf(store, document));
  return scene === null ? { elements: new Set(), edges: new Set() } : boardIdsOf(scene);
}

/** What appending a batch to a board's log did: stored it, or found it stored under its id before. */
export interface AppendedBatch {
  batch: StoredBoardBatch;
  /** The board's sequences after it. */
  sequences: { lastSeq: number; snapshotSeq: number };
  duplicate: boolean;
}

/**
 * Appends a batch to the board's log, the one log of the HTTP path and of the real-time channel: an id used
 * before answers that batch (or a conflict when the content differs); otherwise the batch must be valid and
 * start at the board's sequence.
 */
export function appendBoardBatch(
  store: WorkspaceStore,
  document: StoredDocument,
  input: { batchId: string; baseSeq: number; opCount?: number | undefined; payload: BoardEnvelope },
  by: string,
  at: string,
): AppendedBatch {
  const head = headOf(store, document);
  const batchId = input.batchId.toLowerCase();
  const stored = batchRow(store, document, batchId);
  const earlier = stored === undefined ? undefined : batchOf(stored);
  if (earlier) {
    const same =
      earlier.baseSeq === input.baseSeq &&
      earlier.codec === input.payload.codec &&
      earlier.mediaType === input.payload.mediaType &&
      earlier.formatVersion === input.payload.formatVersion &&
      earlier.data === input.payload.data;
    if (!same) throw new HttpError(409, "IDEMPOTENCY_CONFLICT", "Este batchId já foi usado com outro conteúdo.");
    return { batch: earlier, sequences: boardSequences(store, document), duplicate: true };
  }
  const batch: OpsBatch = decode(() => boardCodec.decodeOps(input.payload as PayloadEnvelope));
  checkOwner(document, batch.documentId, batch.generation);
  if (batch.ops.length === 0) throw invalidContent("O lote não contém operações.");
  if (batch.ops.length > CONTENT_LIMITS.opsPerBatch) {
    throw invalidContent(`O lote excede ${CONTENT_LIMITS.opsPerBatch} operações.`);
  }
  if (batch.baseSeq !== input.baseSeq || (input.opCount !== undefined && input.opCount !== batch.ops.length)) {
    throw new HttpError(400, "INVALID_SEQUENCE", "A sequência ou a contagem do lote não confere com o conteúdo.");
  }
  if (input.baseSeq !== head.lastSeq) {
    throw new HttpError(409, "STALE_BASE", "O quadro mudou desde a sequência informada.", { lastSeq: head.lastSeq });
  }
  // The operations as sent: decoding clamped their numbers as a reader would.
  const sent = (JSON.parse(String(input.payload.data)) as { ops: unknown[] }).ops;
  const limits = boardBatchIssue(idsAtHead(store, document), sent);
  if (limits.issue !== null) throw invalidContent(limits.issue);
  const appended: StoredBoardBatch = {
    ...envelopeOf(input.payload),
    batchId,
    baseSeq: input.baseSeq,
    opCount: batch.ops.length,
    checksum: digest(input.payload.data),
    byteSize: Buffer.byteLength(input.payload.data),
    createdAt: at,
    createdBy: by,
  };
  startGeneration(store, document);
  store.boardBatches.put({ ...appended, documentId: document.id, generation: document.generation });
  store.boards.set(document.id, { generation: document.generation, lastSeq: head.lastSeq + appended.opCount });
  knownIds(store).set(document.id, {
    generation: document.generation,
    lastSeq: head.lastSeq + appended.opCount,
    ids: limits.after,
  });
  store.documents.put({ ...document, updatedAt: at });
  return { batch: appended, sequences: boardSequences(store, document), duplicate: false };
}

/** The batch stored under this id in the current generation, if any. */
export function findBoardBatch(store: WorkspaceStore, document: StoredDocument, batchId: string): StoredBoardBatch | undefined {
  const row = batchRow(store, document, batchId);
  return row === undefined ? undefined : batchOf(row);
}

/** The board's sequences in the current generation. */
export function boardSequences(store: WorkspaceStore, document: StoredDocument): { lastSeq: number; snapshotSeq: number } {
  const snapshot = store.boardSnapshots.get(document.id);
  return {
    lastSeq: headOf(store, document).lastSeq,
    snapshotSeq: snapshot !== undefined && snapshot.generation === document.generation ? snapshot.throughSeq : 0,
  };
}

/** The stored batches after `afterSeq`, or null when `afterSeq` falls inside a batch or past the log's end. */
export function boardBatchesAfter(store: WorkspaceStore, document: StoredDocument, afterSeq: number): StoredBoardBatch[] | null {
  const content = contentOf(store, document);
  if (afterSeq > content.lastSeq) return null;
  const batches = content.ops.filter((batch) => batch.baseSeq + batch.opCount > afterSeq);
  if (batches.length > 0 && batches[0]!.baseSeq !== afterSeq) return null;
  return batches;
}

/**
 * Stores a snapshot of the board at its current sequence; a snapshot behind or ahead of it is refused. The
 * real-time channel sends no schema version of its own: the snapshot's is taken.
 */
export function saveBoardSnapshot(
  store: WorkspaceStore,
  document: StoredDocument,
  input: { throughSeq: number; schemaVersion?: number; payload: BoardEnvelope },
  by: string,
  at: string,
): StoredBoardSnapshot {
  const snapshot = decode(() => boardCodec.decodeSnapshot(input.payload as PayloadEnvelope));
  checkOwner(document, snapshot.documentId, snapshot.generation);
  // The scene as sent, held to the board's limits as a batch replacing the whole scene would be.
  const sentScene = (JSON.parse(String(input.payload.data)) as { scene?: unknown }).scene;
  const issue = boardSnapshotIssue(sentScene);
  if (issue !== null) throw invalidContent(issue);
  const schemaVersion = input.schemaVersion ?? snapshot.schemaVersion;
  if (snapshot.seq !== input.throughSeq || snapshot.schemaVersion !== schemaVersion) {
    throw invalidContent("O snapshot não confere com a sequência ou o schema informados.");
  }
  const { lastSeq } = headOf(store, document);
  if (input.throughSeq < lastSeq) {
    throw new HttpError(409, "STALE_SNAPSHOT", "O quadro avançou além deste snapshot.", { lastSeq });
  }
  if (input.throughSeq > lastSeq) {
    throw new HttpError(409, "INVALID_SEQUENCE", "O snapshot está à frente da sequência do quadro.", { lastSeq });
  }
  startGeneration(store, document);
  knownIds(store).delete(document.id);
  const stored = snapshotRecord(input.payload, input.throughSeq, schemaVersion, by, at);
  store.boardSnapshots.set(document.id, { ...stored, generation: document.generation });
  return stored;
}

/** One page of a generation's content: its snapshot when asked for, then the batches from `afterSeq`. */
export function contentPage(
  document: StoredDocument,
  generation: number,
  content: BoardContent,
  query: z.output<typeof getDocumentContentQuerySchema>,
) {
  const includeSnapshot = query.includeSnapshot !== "false";
  const afterSeq = query.afterSeq ?? (includeSnapshot ? (content.snapshot?.throughSeq ?? 0) : 0);
  const limit = query.limit ?? CONTENT_LIMITS.pageSizeDefault;
  const pending = content.ops.filter((batch) => batch.baseSeq >= afterSeq);
  const page: StoredBoardBatch[] = [];
  let bytes = 0;
  for (const batch of pending) {
    if (page.length === limit || (page.length > 0 && bytes + batch.byteSize > CONTENT_LIMITS.responseBytes)) break;
    page.push(batch);
    bytes += batch.byteSize;
  }
  const last = page.at(-1);
  return {
    documentId: document.id,
    generation,
    engine: CONTENT_ENGINES.board,
    schemaVersion: document.contentSchemaVersion,
    lastSeq: content.lastSeq,
    snapshotSeq: content.snapshot?.throughSeq ?? 0,
    snapshot: includeSnapshot && content.snapshot ? { ...content.snapshot } : null,
    ops: page.map((batch) => ({ ...batch })),
    hasMore: page.length < pending.length,
    nextSeq: last ? last.baseSeq + last.opCount : afterSeq,
    // The log is kept whole, so any sequence can be read from.
    truncated: false,
  };
}

/** The board the request's path names, with the caller's access; another kind of document has no board content. */
export function boardDocumentOf(deps: Deps, ctx: RequestContext): { access: Access; document: StoredDocument } {
  const access = workspaceAccess(deps.store, deps.bearers.user(ctx), ctx.params.ws ?? "");
  const document = findDocument(deps.store, access, ctx.params.doc ?? "");
  if (document.kind !== "board") {
    throw new HttpError(400, "CONTENT_ENGINE_UNSUPPORTED", "Este documento não guarda conteúdo de quadro.");
  }
  return { access, document };
}

/** Board content of the workspace service: snapshot plus log, idempotent batches, sequence checks. */
export function boardRoutes(deps: Deps): Route[] {
  const { store } = deps;

  const boardOf = (ctx: RequestContext) => boardDocumentOf(deps, ctx);

  /** A write: the edit permission, then the body with a payload of at most `limit` bytes of data. */
  async function writeOf<S extends z.ZodType<{ payload: BoardEnvelope }>>(
    ctx: RequestContext,
    schema: S,
    limit: number,
    what: string,
  ) {
    const { access, document } = boardOf(ctx);
    requireDocumentEdit(access, document);
    const input = await readInput(ctx, schema, limit + BODY_OVERHEAD);
    if (Buffer.byteLength(input.payload.data) > limit) {
      throw new HttpError(413, "CONTENT_TOO_LARGE", `${what} excede o tamanho máximo.`);
    }
    return { access, document, input };
  }

  const batchView = (batch: StoredBoardBatch) => ({ ...batch });

  return [
    {
      method: "GET",
      path: routePath("boardContent"),
      handler: (ctx) => {
        const { document } = boardOf(ctx);
        const query = readQuery(ctx, getDocumentContentQuerySchema);
        ok(ctx, contentPage(document, document.generation, contentOf(store, document), query));
      },
    },
    {
      method: "POST",
      path: routePath("boardOps"),
      handler: async (ctx) => {
        const { access, document, input } = await writeOf(ctx, appendContentOpsInputSchema, CONTENT_LIMITS.opsBytes, "O lote");
        const appended = appendBoardBatch(store, document, input, access.user.sub, isoNow(deps));
        const { batch, sequences, duplicate } = appended;
        ok(ctx, { ...batchView(batch), ...sequences, duplicate }, duplicate ? 200 : 201);
      },
    },
    {
      method: "PUT",
      path: routePath("boardSnapshot"),
      handler: async (ctx) => {
        const { access, document, input } = await writeOf(
          ctx,
          saveContentSnapshotInputSchema,
          CONTENT_LIMITS.snapshotBytes,
          "O snapshot",
        );
        const stored = saveBoardSnapshot(store, document, input, access.user.sub, isoNow(deps));
        ok(ctx, { ...stored, ...boardSequences(store, document) });
      },
    },
  ];
}
