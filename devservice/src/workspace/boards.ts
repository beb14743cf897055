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
import type { RequestContext, Route } from "../router.js";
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
  BoardContent,
  BoardEnvelope,
  StoredBoardBatch,
  StoredBoardSnapshot,
  StoredDocument,
  WorkspaceStore,
} from "./store.js";

const BASE = "/api/workspaces/{ws}/documents/{doc}/content";
/** Room for the members around the payload in a request body. */
const BODY_OVERHEAD = 64 * 1024;

const invalidContent = (message: string) => new HttpError(400, "INVALID_CONTENT", message);

function digest(data: string): string {
  return createHash("sha256").update(data).digest("hex");
}

function envelopeOf(value: BoardEnvelope): BoardEnvelope {
  return { codec: value.codec, mediaType: value.mediaType, formatVersion: value.formatVersion, data: value.data };
}

/** The content of the document's current generation; a new generation starts empty. */
export function contentOf(store: WorkspaceStore, document: StoredDocument): BoardContent {
  const content = store.boards.get(document.id);
  if (content && content.generation === document.generation) return content;
  return { generation: document.generation, lastSeq: 0, snapshot: null, ops: [] };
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
  store.boards.set(document.id, {
    generation: document.generation,
    lastSeq: 0,
    snapshot: snapshotRecord(payload as BoardEnvelope, 0, 1, by, at),
    ops: [],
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

/** What appending a batch to a board's log did: stored it, or found it stored under its id before. */
export interface AppendedBatch {
  batch: StoredBoardBatch;
  content: BoardContent;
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
  const content = contentOf(store, document);
  const batchId = input.batchId.toLowerCase();
  const earlier = content.ops.find((batch) => batch.batchId === batchId);
  if (earlier) {
    const same =
      earlier.baseSeq === input.baseSeq &&
      earlier.codec === input.payload.codec &&
      earlier.mediaType === input.payload.mediaType &&
      earlier.formatVersion === input.payload.formatVersion &&
      earlier.data === input.payload.data;
    if (!same) throw new HttpError(409, "IDEMPOTENCY_CONFLICT", "Este batchId já foi usado com outro conteúdo.");
    return { batch: earlier, content, duplicate: true };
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
  if (input.baseSeq !== content.lastSeq) {
    throw new HttpError(409, "STALE_BASE", "O quadro mudou desde a sequência informada.", { lastSeq: content.lastSeq });
  }
  const stored: StoredBoardBatch = {
    ...envelopeOf(input.payload),
    batchId,
    baseSeq: input.baseSeq,
    opCount: batch.ops.length,
    checksum: digest(input.payload.data),
    byteSize: Buffer.byteLength(input.payload.data),
    createdAt: at,
    createdBy: by,
  };
  const next: BoardContent = { ...content, lastSeq: content.lastSeq + stored.opCount, ops: [...content.ops, stored] };
  store.boards.set(document.id, next);
  document.updatedAt = at;
  return { batch: stored, content: next, duplicate: false };
}

/** The batch stored under this id in the current generation, if any. */
export function findBoardBatch(store: WorkspaceStore, document: StoredDocument, batchId: string): StoredBoardBatch | undefined {
  const id = batchId.toLowerCase();
  return contentOf(store, document).ops.find((batch) => batch.batchId === id);
}

/** The board's sequences in the current generation. */
export function boardSequences(store: WorkspaceStore, document: StoredDocument): { lastSeq: number; snapshotSeq: number } {
  const content = contentOf(store, document);
  return { lastSeq: content.lastSeq, snapshotSeq: content.snapshot?.throughSeq ?? 0 };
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
): BoardContent {
  const snapshot = decode(() => boardCodec.decodeSnapshot(input.payload as PayloadEnvelope));
  checkOwner(document, snapshot.documentId, snapshot.generation);
  const schemaVersion = input.schemaVersion ?? snapshot.schemaVersion;
  if (snapshot.seq !== input.throughSeq || snapshot.schemaVersion !== schemaVersion) {
    throw invalidContent("O snapshot não confere com a sequência ou o schema informados.");
  }
  const content = contentOf(store, document);
  if (input.throughSeq < content.lastSeq) {
    throw new HttpError(409, "STALE_SNAPSHOT", "O quadro avançou além deste snapshot.", { lastSeq: content.lastSeq });
  }
  if (input.throughSeq > content.lastSeq) {
    throw new HttpError(409, "INVALID_SEQUENCE", "O snapshot está à frente da sequência do quadro.", {
      lastSeq: content.lastSeq,
    });
  }
  const stored = snapshotRecord(input.payload, input.throughSeq, schemaVersion, by, at);
  const next: BoardContent = { ...content, snapshot: stored };
  store.boards.set(document.id, next);
  return next;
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
  const sequences = (content: BoardContent) => ({ lastSeq: content.lastSeq, snapshotSeq: content.snapshot?.throughSeq ?? 0 });

  return [
    {
      method: "GET",
      path: BASE,
      handler: (ctx) => {
        const { document } = boardOf(ctx);
        const query = readQuery(ctx, getDocumentContentQuerySchema);
        ok(ctx, contentPage(document, document.generation, contentOf(store, document), query));
      },
    },
    {
      method: "POST",
      path: `${BASE}/ops`,
      handler: async (ctx) => {
        const { access, document, input } = await writeOf(ctx, appendContentOpsInputSchema, CONTENT_LIMITS.opsBytes, "O lote");
        const appended = appendBoardBatch(store, document, input, access.user.sub, isoNow(deps));
        if (appended.duplicate) {
          ok(ctx, { ...batchView(appended.batch), ...sequences(appended.content), duplicate: true });
          return;
        }
        const { batch: stored, content: next } = appended;
        ok(ctx, { ...batchView(stored), ...sequences(next), duplicate: false }, 201);
      },
    },
    {
      method: "PUT",
      path: `${BASE}/snapshot`,
      handler: async (ctx) => {
        const { access, document, input } = await writeOf(
          ctx,
          saveContentSnapshotInputSchema,
          CONTENT_LIMITS.snapshotBytes,
          "O snapshot",
        );
        const next = saveBoardSnapshot(store, document, input, access.user.sub, isoNow(deps));
        const stored = next.snapshot!;
        ok(ctx, { ...stored, ...sequences(next) });
      },
    },
  ];
}
