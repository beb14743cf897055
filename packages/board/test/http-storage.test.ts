import { describe, expect, it } from "vitest";
import {
  BoardPersistenceError,
  boardStorageError,
  createHttpBoardStorage,
  createServiceBoardRepository,
  encodeOps,
  type BoardServiceRequest,
  type DocumentKey,
} from "../src/index.ts";

const key: DocumentKey = { workspaceId: "w 1", documentId: "d/2", generation: 3 };
const BASE = "/workspaces/w%201/documents/d%2F2/content";

/** The API client's error value, as the board package sees it. */
class ApiRequestError extends Error {
  override name = "ApiRequestError";
  constructor(
    readonly status: number,
    readonly code: string,
    message: string,
  ) {
    super(message);
  }
}

interface Call {
  path: string;
  method: string | undefined;
  body: unknown;
}

/** A request function answering from a list, recording each call. */
function service(answers: unknown[]) {
  const calls: Call[] = [];
  const request: BoardServiceRequest = async (path, options) => {
    calls.push({ path, method: options.method, body: options.body });
    const answer = answers.shift();
    if (answer instanceof Error) throw answer;
    return answer;
  };
  return { calls, storage: createHttpBoardStorage({ request }) };
}

const batchEntry = (baseSeq: number, opCount: number, data = "{}") => ({
  codec: "json-v1",
  mediaType: "application/vnd.vindra.board.ops+json",
  formatVersion: 1,
  data,
  baseSeq,
  opCount,
  batchId: "00000000-0000-4000-8000-000000000000",
  checksum: "c",
  byteSize: 2,
  createdAt: "2025-01-01T00:00:00.000Z",
  createdBy: "00000000-0000-4000-8000-000000000001",
});
const page = (ops: unknown[], more: Record<string, unknown> = {}) => ({
  documentId: "d",
  generation: 3,
  engine: "vindra.board.scene",
  schemaVersion: 1,
  lastSeq: 0,
  snapshotSeq: 0,
  snapshot: null,
  ops,
  hasMore: false,
  nextSeq: 0,
  truncated: false,
  ...more,
});

async function rejection(promise: Promise<unknown>): Promise<{ code: string; message: string }> {
  const error = (await promise.then(
    () => new Error("did not fail"),
    (reason: unknown) => reason,
  )) as BoardPersistenceError;
  return { code: error.code, message: error.message };
}

describe("reading the service's board content", () => {
  it("reads the snapshot from the first page, keeping its sequence and checksum", async () => {
    const snapshot = {
      ...batchEntry(0, 1),
      mediaType: "application/vnd.vindra.board.snapshot+json",
      throughSeq: 8,
      schemaVersion: 1,
    };
    const { storage, calls } = service([page([], { snapshot, lastSeq: 8, snapshotSeq: 8 }), page([])]);
    expect(await storage.loadSnapshot(key)).toEqual({
      key,
      seq: 8,
      schemaVersion: 1,
      payload: { codec: "json-v1", mediaType: snapshot.mediaType, formatVersion: 1, data: "{}" },
      checksum: "c",
      createdAt: snapshot.createdAt,
    });
    expect(calls[0]).toEqual({ path: `${BASE}?includeSnapshot=true&limit=1`, method: "GET", body: undefined });
    expect(await storage.loadSnapshot(key)).toBeUndefined();
  });

  it("pages through the log after a sequence", async () => {
    const { storage, calls } = service([
      page([batchEntry(4, 2), batchEntry(6, 1)], { hasMore: true, nextSeq: 7, lastSeq: 9 }),
      page([batchEntry(7, 2)], { lastSeq: 9, nextSeq: 9 }),
    ]);
    const batches = await storage.loadOps(key, 4);
    expect(batches.map((batch) => batch.baseSeq)).toEqual([4, 6, 7]);
    expect(calls.map((call) => call.path)).toEqual([
      `${BASE}?includeSnapshot=false&afterSeq=4&limit=500`,
      `${BASE}?includeSnapshot=false&afterSeq=7&limit=500`,
    ]);
  });

  it.each<[string, unknown[], string, string]>([
    [
      "an answer of another generation",
      [page([], { generation: 4 })],
      "BOARD_GENERATION_CHANGED",
      "A geração deste quadro mudou. Recarregue o documento.",
    ],
    [
      "a page that does not advance",
      [page([], { hasMore: true, nextSeq: 4 })],
      "BOARD_STORAGE_FAILED",
      "A paginação do conteúdo do quadro não avançou.",
    ],
    [
      "a log cut short by the service",
      [page([], { truncated: true, lastSeq: 20 })],
      "BOARD_SEQ_MISMATCH",
      "O servidor não tem mais as operações do quadro a partir da sequência 4; o quadro ficaria incompleto.",
    ],
    [
      "operations that stop before the board's last sequence",
      [page([batchEntry(4, 2)], { lastSeq: 9, nextSeq: 6 })],
      "BOARD_SEQ_MISMATCH",
      "As operações carregadas terminam na sequência 6, mas o quadro está na sequência 9; o quadro ficaria incompleto.",
    ],
    [
      "an answer that is not board content",
      [{ generation: 3 }],
      "BOARD_STORAGE_FAILED",
      "O servidor respondeu com um conteúdo de quadro inválido.",
    ],
  ])("fails on %s", async (_, answers, code, message) => {
    const { storage } = service(answers);
    expect(await rejection(storage.loadOps(key, 4))).toEqual({ code, message });
  });

  it("gives up when a 101st page still reports more", async () => {
    const answers = Array.from({ length: 101 }, (_, n) =>
      page([batchEntry(n, 1)], { hasMore: true, nextSeq: n + 1, lastSeq: 500 }),
    );
    const { storage, calls } = service(answers);
    expect(await rejection(storage.loadOps(key, 0))).toEqual({
      code: "BOARD_STORAGE_FAILED",
      message: "O quadro tem operações demais para carregar nesta sessão.",
    });
    expect(calls).toHaveLength(101);
  });
});

describe("writing", () => {
  const payload = encodeOps({
    documentId: "d/2",
    generation: 3,
    baseSeq: 0,
    ops: [{ opId: "op_1", type: "scene.background", background: "#000000" }],
  });

  it("appends with the batch's id, or the digest of its fields", async () => {
    const { storage, calls } = service([{}, {}]);
    await storage.appendOps({ key, baseSeq: 0, payload, createdAt: "t", batchId: "11111111-1111-4111-8111-111111111111" });
    await storage.appendOps({ key, baseSeq: 0, payload, createdAt: "t" });
    expect(calls[0]).toEqual({
      path: `${BASE}/ops`,
      method: "POST",
      body: { batchId: "11111111-1111-4111-8111-111111111111", baseSeq: 0, payload },
    });
    expect((calls[1]!.body as { batchId: string }).batchId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4/);
  });

  it("saves a snapshot through its sequence", async () => {
    const { storage, calls } = service([{}]);
    const snapshotPayload = { ...payload, mediaType: "application/vnd.vindra.board.snapshot+json" };
    await storage.saveSnapshot({ key, seq: 5, schemaVersion: 1, payload: snapshotPayload, createdAt: "t" });
    expect(calls[0]).toEqual({
      path: `${BASE}/snapshot`,
      method: "PUT",
      body: { throughSeq: 5, schemaVersion: 1, payload: snapshotPayload },
    });
  });

  it("sends only text payloads of the codec json-v1", async () => {
    const { storage, calls } = service([]);
    const bytes = { ...payload, data: new TextEncoder().encode("{}") };
    expect(await rejection(storage.appendOps({ key, baseSeq: 0, payload: bytes, createdAt: "t" }))).toEqual({
      code: "BOARD_CODEC_UNSUPPORTED",
      message: "O adapter HTTP aceita apenas payloads de texto do codec json-v1.",
    });
    expect(calls).toEqual([]);
  });

  it("a batch appended twice by the repository carries the same id", async () => {
    const calls: Call[] = [];
    const request: BoardServiceRequest = async (path, options) => {
      calls.push({ path, method: options.method, body: options.body });
      if (options.method === "POST" && calls.filter((call) => call.method === "POST").length === 1)
        throw new ApiRequestError(0, "NETWORK", "sem rede");
      return options.method === "GET" ? page([]) : {};
    };
    const repository = createServiceBoardRepository({ request });
    const batch = {
      documentId: "d/2",
      generation: 3,
      baseSeq: 0,
      ops: [{ opId: "op_1", type: "scene.background" as const, background: "#000000" }],
    };
    await expect(repository.append(key, batch)).rejects.toMatchObject({ code: "BOARD_STORAGE_FAILED", message: "sem rede" });
    await repository.append(key, batch);
    const ids = calls.filter((call) => call.method === "POST").map((call) => (call.body as { batchId: string }).batchId);
    expect(ids).toHaveLength(2);
    expect(ids[0]).toBe(ids[1]);
  });
});

describe("error translation", () => {
  it.each<[string, unknown, string, string]>([
    [
      "STALE_BASE",
      new ApiRequestError(409, "STALE_BASE", "x"),
      "BOARD_SEQ_MISMATCH",
      "O quadro foi alterado em outro dispositivo. Recarregue antes de continuar editando.",
    ],
    [
      "STALE_SNAPSHOT",
      new ApiRequestError(409, "STALE_SNAPSHOT", "x"),
      "BOARD_SNAPSHOT_STALE",
      "O snapshot do quadro ficou desatualizado. Recarregue o documento.",
    ],
    [
      "CONTENT_ENGINE_UNSUPPORTED",
      new ApiRequestError(400, "CONTENT_ENGINE_UNSUPPORTED", "x"),
      "BOARD_CONTENT_UNSUPPORTED",
      "Este documento ainda não aceita conteúdo no servidor.",
    ],
    [
      "any 401",
      new ApiRequestError(401, "UNAUTHENTICATED", "x"),
      "BOARD_UNAUTHENTICATED",
      "Sua sessão expirou. Entre novamente para salvar o quadro.",
    ],
    [
      "any 403",
      new ApiRequestError(403, "FORBIDDEN", "x"),
      "BOARD_FORBIDDEN",
      "Você não tem permissão para alterar este quadro.",
    ],
    [
      "another API error",
      new ApiRequestError(413, "CONTENT_TOO_LARGE", "O conteúdo excede o tamanho máximo."),
      "BOARD_STORAGE_FAILED",
      "O conteúdo excede o tamanho máximo.",
    ],
    ["any other error", new TypeError("falhou"), "BOARD_STORAGE_FAILED", "falhou"],
    ["a thrown non-error", "nada", "BOARD_STORAGE_FAILED", "Falha ao salvar o quadro."],
  ])("%s", async (_, thrown, code, message) => {
    const { storage } = service([thrown instanceof Error ? thrown : undefined]);
    if (thrown instanceof Error) expect(await rejection(storage.loadOps(key, 0))).toEqual({ code, message });
    expect(boardStorageError(thrown)).toMatchObject({ code, message, name: "BoardPersistenceError" });
  });

  it("passes the board's own errors unchanged", () => {
    const own = new BoardPersistenceError("BOARD_SEQ_CONFLICT", "x");
    expect(boardStorageError(own)).toBe(own);
  });
});
