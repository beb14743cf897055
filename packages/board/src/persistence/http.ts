import { fillPathTemplate, serviceRoutes } from "@vindra/contract";
import { z } from "zod";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import { batchId } from "./batch-id.ts";
import { BOARD_CONTENT_CODEC, createBoardCodec, type PayloadEnvelope } from "./codec.ts";
import { BoardPersistenceError, fail } from "./errors.ts";
import type { DocumentKey } from "./key.ts";
import {
  createBoardRepository,
  type BoardRepository,
  type BoardStorage,
  type StoredBatch,
  type StoredSnapshot,
} from "./repository.ts";

/**
 * The authenticated JSON request of the API client: a path under the service's base, resolving to
 * the parsed answer and rejecting with its error value (name "ApiRequestError", `status`, `code`).
 */
export type BoardServiceRequest = (
  path: string,
  options: { method?: "GET" | "POST" | "PUT"; body?: unknown },
) => Promise<unknown>;

/** The largest page of operations the service answers. */
const PAGE_SIZE = 500;
/** Pages read in one load before giving up. */
const MAX_PAGES = 100;

const count = z.number().int().min(0);
const envelopeFields = { codec: z.string(), mediaType: z.string(), formatVersion: z.number(), data: z.string() };
const contentAnswerSchema = z.looseObject({
  generation: z.number(),
  lastSeq: count,
  snapshot: z
    .looseObject({
      ...envelopeFields,
      throughSeq: count,
      schemaVersion: z.number().int(),
      checksum: z.string().nullish(),
      createdAt: z.string(),
    })
    .nullish(),
  ops: z.array(z.looseObject({ ...envelopeFields, baseSeq: count, opCount: z.number().int().min(1), createdAt: z.string() })),
  hasMore: z.boolean(),
  nextSeq: count,
  truncated: z.boolean().optional(),
});
type ContentAnswer = z.infer<typeof contentAnswerSchema>;

interface ApiErrorLike {
  status: number;
  code: string;
  message: string;
}

function isApiError(value: unknown): value is ApiErrorLike {
  return (
    value instanceof Error &&
    value.name === "ApiRequestError" &&
    typeof (value as Partial<ApiErrorLike>).status === "number" &&
    typeof (value as Partial<ApiErrorLike>).code === "string"
  );
}

/** Any failure of a storage call as the board's own error. */
export function boardStorageError(error: unknown): BoardPersistenceError {
  if (error instanceof BoardPersistenceError) return error;
  if (isApiError(error)) {
    switch (error.code) {
      case "STALE_BASE":
        return new BoardPersistenceError(
          "BOARD_SEQ_MISMATCH",
          "O quadro foi alterado em outro dispositivo. Recarregue antes de continuar editando.",
        );
      case "STALE_SNAPSHOT":
        return new BoardPersistenceError(
          "BOARD_SNAPSHOT_STALE",
          "O snapshot do quadro ficou desatualizado. Recarregue o documento.",
        );
      case "CONTENT_ENGINE_UNSUPPORTED":
        return new BoardPersistenceError("BOARD_CONTENT_UNSUPPORTED", "Este documento ainda não aceita conteúdo no servidor.");
    }
    if (error.status === 401) {
      return new BoardPersistenceError("BOARD_UNAUTHENTICATED", "Sua sessão expirou. Entre novamente para salvar o quadro.");
    }
    if (error.status === 403) {
      return new BoardPersistenceError("BOARD_FORBIDDEN", "Você não tem permissão para alterar este quadro.");
    }
  }
  if (error instanceof Error) return new BoardPersistenceError("BOARD_STORAGE_FAILED", error.message);
  return new BoardPersistenceError("BOARD_STORAGE_FAILED", "Falha ao salvar o quadro.");
}

function textPayload(payload: PayloadEnvelope): PayloadEnvelope & { data: string } {
  if (payload.codec !== BOARD_CONTENT_CODEC || typeof payload.data !== "string") {
    fail("BOARD_CODEC_UNSUPPORTED", "O adapter HTTP aceita apenas payloads de texto do codec json-v1.");
  }
  return { codec: payload.codec, mediaType: payload.mediaType, formatVersion: payload.formatVersion, data: payload.data };
}

const envelopeOf = (entry: z.infer<typeof contentAnswerSchema>["ops"][number]): PayloadEnvelope => ({
  codec: entry.codec,
  mediaType: entry.mediaType,
  formatVersion: entry.formatVersion,
  data: entry.data,
});

/** Board content stored through the workspace service's content resources. */
export function createHttpBoardStorage(options: { request: BoardServiceRequest }): BoardStorage {
  const { request } = options;
  const path = (route: "boardContent" | "boardOps" | "boardSnapshot", key: DocumentKey) =>
    fillPathTemplate(serviceRoutes[route].path, { ws: key.workspaceId, doc: key.documentId }, (value: string | undefined) =>
      encodeURIComponent(value ?? ""),
    );

  async function read(key: DocumentKey, query: Record<string, string>): Promise<ContentAnswer> {
    const answer = contentAnswerSchema.safeParse(
      await request(`${path("boardContent", key)}?${new URLSearchParams(query)}`, { method: "GET" }),
    );
    if (!answer.success) fail("BOARD_STORAGE_FAILED", "O servidor respondeu com um conteúdo de quadro inválido.");
    if (answer.data.generation !== key.generation) {
      fail("BOARD_GENERATION_CHANGED", "A geração deste quadro mudou. Recarregue o documento.");
    }
    return answer.data;
  }

  const translated =
    <A extends unknown[], R>(call: (...args: A) => Promise<R>) =>
    async (...args: A): Promise<R> => {
      try {
        return await call(...args);
      } catch (error) {
        throw boardStorageError(error);
      }
    };

  return {
    loadSnapshot: translated(async (key: DocumentKey): Promise<StoredSnapshot | undefined> => {
      const { snapshot } = await read(key, { includeSnapshot: "true", limit: "1" });
      if (!snapshot) return undefined;
      const stored: StoredSnapshot = {
        key,
        seq: snapshot.throughSeq,
        schemaVersion: snapshot.schemaVersion,
        payload: {
          codec: snapshot.codec,
          mediaType: snapshot.mediaType,
          formatVersion: snapshot.formatVersion,
          data: snapshot.data,
        },
        createdAt: snapshot.createdAt,
      };
      if (typeof snapshot.checksum === "string") stored.checksum = snapshot.checksum;
      return stored;
    }),

    saveSnapshot: translated(async (snapshot: StoredSnapshot): Promise<void> => {
      const payload = textPayload(snapshot.payload);
      await request(path("boardSnapshot", snapshot.key), {
        method: "PUT",
        body: { throughSeq: snapshot.seq, schemaVersion: snapshot.schemaVersion, payload },
      });
    }),

    appendOps: translated(async (batch: StoredBatch): Promise<void> => {
      const payload = textPayload(batch.payload);
      const { key, baseSeq } = batch;
      const id = batch.batchId ?? (await batchId(key.workspaceId, key.documentId, key.generation, baseSeq, payload.data));
      await request(path("boardOps", key), { method: "POST", body: { batchId: id, baseSeq, payload } });
    }),

    loadOps: translated(async (key: DocumentKey, afterSeq: number): Promise<StoredBatch[]> => {
      const batches: StoredBatch[] = [];
      let from = afterSeq;
      let reached = afterSeq;
      for (let page = 1; ; page++) {
        const answer = await read(key, { includeSnapshot: "false", afterSeq: String(from), limit: String(PAGE_SIZE) });
        // A log the service no longer holds from this point would make a board that silently lacks changes.
        if (answer.truncated === true) {
          fail(
            "BOARD_SEQ_MISMATCH",
            `O servidor não tem mais as operações do quadro a partir da sequência ${from}; o quadro ficaria incompleto.`,
          );
        }
        for (const entry of answer.ops) {
          batches.push({ key, baseSeq: entry.baseSeq, payload: envelopeOf(entry), createdAt: entry.createdAt });
          reached = Math.max(reached, entry.baseSeq + entry.opCount);
        }
        if (!answer.hasMore) {
          if (reached !== answer.lastSeq) {
            fail(
              "BOARD_SEQ_MISMATCH",
              `As operações carregadas terminam na sequência ${reached}, mas o quadro está na sequência ${answer.lastSeq}; o quadro ficaria incompleto.`,
            );
          }
          return batches;
        }
        if (page > MAX_PAGES) fail("BOARD_STORAGE_FAILED", "O quadro tem operações demais para carregar nesta sessão.");
        if (answer.nextSeq <= from) fail("BOARD_STORAGE_FAILED", "A paginação do conteúdo do quadro não avançou.");
        from = answer.nextSeq;
      }
    }),

    // The service decides what happens to operations a snapshot covers.
    deleteOps: async () => undefined,
    deleteDocument: async () => undefined,
  };
}

/** The repository of boards stored by the workspace service: codec "json-v1" over the HTTP storage. */
export function createServiceBoardRepository(options: {
  request: BoardServiceRequest;
  registry?: ElementTypeRegistry;
  now?: () => string;
}): BoardRepository {
  return createBoardRepository({
    codec: createBoardCodec(options.registry ? { registry: options.registry } : {}),
    storage: createHttpBoardStorage({ request: options.request }),
    ...(options.now ? { now: options.now } : {}),
  });
}
