import { describe, expect, it } from "vitest";
import {
  createServiceBoardRepository,
  createShapeElement,
  createSnapshot,
  encodeOps,
  encodeSnapshot,
  opsBetweenScenes,
  type BoardOp,
  type BoardServiceRequest,
  type DocumentKey,
} from "@vindra/board";
import { SEED } from "../src/workspace/index.js";

import { api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const BOARD: string = SEED.architecture;
const key: DocumentKey = { workspaceId: WS, documentId: BOARD, generation: 1 };
const content = `/workspaces/${WS}/documents/${BOARD}/content`;

/** The API client's request as the board package takes it: failures carry the envelope's code and status. */
function requestAs(token: string): BoardServiceRequest {
  return async (path, options) => {
    const answer = await api(h, token, options.method ?? "GET", path, options.body);
    if (answer.status >= 400) {
      const error = (answer.body as { error: { code: string; message: string } }).error;
      throw Object.assign(new Error(error.message), { name: "ApiRequestError", status: answer.status, code: error.code });
    }
    return answer.body;
  };
}
const repositoryAs = (token: string) => createServiceBoardRepository({ request: requestAs(token) });

const background = (n: number): BoardOp => ({ opId: `op_${n}`, type: "scene.background", background: `#00000${n}` });
const opsPayload = (baseSeq: number, ops: BoardOp[], documentId = BOARD) =>
  encodeOps({ documentId, generation: 1, baseSeq, ops });
const batchId = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
const append = (baseSeq: number, ops: BoardOp[], id = batchId(baseSeq + 1), token: string = TOKENS.oliver) =>
  api<Record<string, unknown>>(h, token, "POST", `${content}/ops`, { batchId: id, baseSeq, payload: opsPayload(baseSeq, ops) });

describe("board content through the board package's repository", () => {
  it("loads the seeded board, appends, loads it again elsewhere and compacts it", async () => {
    const ana = repositoryAs(TOKENS.ana);
    const loaded = await ana.load(key);
    expect(loaded.source).toBe("local");
    expect(loaded.scene.elements.map((element) => element.id)).toEqual(["desktop", "api", "database", "limits"]);

    const added = createShapeElement("diamond", { label: "Fila" });
    const next = { ...loaded.scene, elements: [...loaded.scene.elements, added], edges: loaded.scene.edges.slice(1) };
    const ops = opsBetweenScenes(loaded.scene, next);
    await ana.append(key, { documentId: BOARD, generation: 1, baseSeq: 0, ops });

    const oliver = repositoryAs(TOKENS.oliver);
    const seen = await oliver.load(key);
    expect(seen.tail).toHaveLength(2);
    expect(seen.scene.elements.at(-1)).toEqual(added);
    expect(seen.scene.edges.map((edge) => edge.id)).toEqual(["api-database"]);

    await oliver.compact(key);
    const after = await repositoryAs(TOKENS.ana).load(key);
    expect(after.snapshot.seq).toBe(2);
    expect(after.tail).toEqual([]);
    expect(after.scene).toEqual(seen.scene);
  });

  it("a client behind the board's sequence is told the board changed elsewhere", async () => {
    const first = repositoryAs(TOKENS.ana);
    const second = repositoryAs(TOKENS.oliver);
    await first.load(key);
    await second.load(key);
    await first.append(key, { documentId: BOARD, generation: 1, baseSeq: 0, ops: [background(1)] });
    await expect(
      second.append(key, { documentId: BOARD, generation: 1, baseSeq: 0, ops: [background(2)] }),
    ).rejects.toMatchObject({
      name: "BoardPersistenceError",
      code: "BOARD_SEQ_MISMATCH",
      message: "O quadro foi alterado em outro dispositivo. Recarregue antes de continuar editando.",
    });
  });

  it.each([
    { who: "a viewer", token: TOKENS.lucia, doc: BOARD, code: "BOARD_FORBIDDEN" },
    { who: "a page", token: TOKENS.ana, doc: SEED.roadmap, code: "BOARD_CONTENT_UNSUPPORTED" },
  ])("writing to $who fails with $code", async ({ token, doc, code }) => {
    const target = { ...key, documentId: doc };
    const repository = repositoryAs(token);
    await expect(
      repository.append(target, { documentId: doc, generation: 1, baseSeq: 0, ops: [background(1)] }),
    ).rejects.toMatchObject({ code });
  });
});

describe("appending batches", () => {
  it("stores a batch once per batch id: the same payload again is a duplicate, another one a conflict", async () => {
    const first = await append(0, [background(1), background(2)]);
    expect(first.status).toBe(201);
    expect(first.body).toMatchObject({
      baseSeq: 0,
      opCount: 2,
      lastSeq: 2,
      snapshotSeq: 0,
      duplicate: false,
      batchId: batchId(1),
    });
    const again = await append(0, [background(1), background(2)]);
    expect(again.status).toBe(200);
    expect(again.body).toMatchObject({ duplicate: true, lastSeq: 2, checksum: first.body.checksum });
    const other = await append(0, [background(3)]);
    expect(other.status).toBe(409);
    expect(errorCode(other)).toBe("IDEMPOTENCY_CONFLICT");
    const stale = await append(0, [background(3)], batchId(99));
    expect(stale.status).toBe(409);
    expect(errorCode(stale)).toBe("STALE_BASE");
  });

  it.each([
    {
      name: "a payload the codec refuses",
      payload: { ...opsPayload(0, []), data: '{"format":"x"}' },
      status: 400,
      code: "INVALID_CONTENT",
      message: "O lote não usa o formato vindra.board.ops.",
    },
    {
      name: "a batch of another document",
      payload: opsPayload(0, [background(1)], SEED.roadmap),
      status: 400,
      code: "INVALID_CONTENT",
    },
    { name: "a batch without operations", payload: opsPayload(0, []), status: 400, code: "INVALID_CONTENT" },
    {
      name: "a batch whose base differs from the one given",
      payload: opsPayload(3, [background(1)]),
      status: 400,
      code: "INVALID_SEQUENCE",
    },
    {
      name: "data beyond the batch limit",
      payload: { ...opsPayload(0, [background(1)]), data: "x".repeat(4_194_305) },
      status: 413,
      code: "CONTENT_TOO_LARGE",
    },
    {
      name: "another media type",
      payload: { ...opsPayload(0, [background(1)]), mediaType: "application/json" },
      status: 400,
      code: "INVALID_INPUT",
    },
  ])("refuses $name", async ({ payload, status, code, message }) => {
    const answer = await api(h, TOKENS.oliver, "POST", `${content}/ops`, { batchId: batchId(1), baseSeq: 0, payload });
    expect(answer.status).toBe(status);
    expect(errorCode(answer)).toBe(code);
    if (message) expect((answer.body as { error: { message: string } }).error.message).toBe(message);
  });

  it("pages the log by count and reports where to go on", async () => {
    for (let n = 0; n < 5; n++) expect((await append(n, [background(n)])).status).toBe(201);
    const first = await api<{
      ops: { baseSeq: number }[];
      hasMore: boolean;
      nextSeq: number;
      lastSeq: number;
      snapshot: unknown;
    }>(h, TOKENS.lucia, "GET", `${content}?includeSnapshot=false&afterSeq=1&limit=2`);
    expect(first.body).toMatchObject({
      hasMore: true,
      nextSeq: 3,
      lastSeq: 5,
      snapshot: null,
      truncated: false,
      engine: "vindra.board.scene",
    });
    expect(first.body.ops.map((batch) => batch.baseSeq)).toEqual([1, 2]);
    const rest = await api<{ ops: unknown[]; hasMore: boolean; nextSeq: number }>(
      h,
      TOKENS.lucia,
      "GET",
      `${content}?includeSnapshot=false&afterSeq=3&limit=2`,
    );
    expect(rest.body).toMatchObject({ hasMore: false, nextSeq: 5 });
  });
});

describe("saving snapshots", () => {
  const snapshotAt = (seq: number, schemaVersion = 1) =>
    encodeSnapshot(
      createSnapshot(key, { version: 1, elements: [], edges: [], groups: [], background: "#ffffff" }, { seq, schemaVersion }),
    );
  const save = (throughSeq: number, payload = snapshotAt(throughSeq)) =>
    api(h, TOKENS.oliver, "PUT", `${content}/snapshot`, { throughSeq, schemaVersion: 1, payload });

  it("takes a snapshot exactly at the board's sequence, which later loads start from", async () => {
    await append(0, [background(1), background(2)]);
    expect(errorCode(await save(1))).toBe("STALE_SNAPSHOT");
    expect(errorCode(await save(3))).toBe("INVALID_SEQUENCE");
    expect(errorCode(await save(2, snapshotAt(1)))).toBe("INVALID_CONTENT");
    const far = { ...createShapeElement("rectangle"), id: "el_far", x: 1e300 };
    const farScene = { version: 1 as const, elements: [far], edges: [], groups: [], background: "#ffffff" };
    const clamped = await save(2, encodeSnapshot(createSnapshot(key, farScene, { seq: 2, schemaVersion: 1 })));
    expect([errorCode(clamped), (clamped.body as { error: { message: string } }).error.message]).toEqual([
      "INVALID_CONTENT",
      "Posições e tamanhos no quadro vão até 1.000.000 unidades.",
    ]);
    const saved = await save(2);
    expect(saved.status).toBe(200);
    expect(saved.body).toMatchObject({ throughSeq: 2, lastSeq: 2, snapshotSeq: 2 });
    const page = await api<{ snapshot: { throughSeq: number }; ops: unknown[]; snapshotSeq: number }>(
      h,
      TOKENS.ana,
      "GET",
      `${content}?includeSnapshot=true&limit=1`,
    );
    expect(page.body.snapshot.throughSeq).toBe(2);
    expect(page.body.ops).toEqual([]);
  });
});

describe("board documents", () => {
  it("a duplicate starts with the board's content as it stands", async () => {
    await append(0, [background(7)]);
    const copy = await api<{ id: string }>(h, TOKENS.oliver, "POST", `/workspaces/${WS}/documents/${BOARD}/duplicate`, {});
    const loaded = await repositoryAs(TOKENS.oliver).load({ ...key, documentId: copy.body.id });
    expect(loaded.snapshot.seq).toBe(0);
    expect(loaded.scene.background).toBe("#000007");
    expect(loaded.scene.elements).toHaveLength(4);
  });

  it("a new board has no content yet", async () => {
    const created = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${WS}/documents`, {
      kind: "board",
      title: "Novo",
      parentId: null,
    });
    const loaded = await repositoryAs(TOKENS.ana).load({ ...key, documentId: created.body.id });
    expect(loaded).toMatchObject({ source: "remote", tail: [], snapshot: { seq: 0 } });
  });
});

describe("a board's limits", () => {
  it("refuse a batch that would take a board past them, with the reason, and take one that stays within", async () => {
    const created = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${WS}/documents`, {
      kind: "board",
      title: "Cheio",
    });
    const board = created.body.id;
    const send = (baseSeq: number, ops: BoardOp[]) =>
      api<{ lastSeq: number; error?: { message: string } }>(
        h,
        TOKENS.ana,
        "POST",
        `/workspaces/${WS}/documents/${board}/content/ops`,
        {
          batchId: crypto.randomUUID(),
          baseSeq,
          payload: encodeOps({ documentId: board, generation: 1, baseSeq, ops }),
        },
      );
    const add = (n: number, fields: Record<string, number> = {}): BoardOp => ({
      opId: `op_${n}`,
      type: "element.add",
      element: { ...createShapeElement("rectangle", { x: n, y: 0 }), id: `el_${n}`, ...fields },
    });
    // Two people's batches fill the board to 20,000 elements, 500 at a time.
    let seq = 0;
    for (let from = 0; from < 20_000; from += 500) {
      const answer = await send(
        seq,
        Array.from({ length: 500 }, (_, n) => add(from + n)),
      );
      expect(answer.status).toBe(201);
      seq = answer.body.lastSeq;
    }
    const refusal = async (ops: BoardOp[]) => {
      const answer = await send(seq, ops);
      return [answer.status, answer.body.error?.message];
    };
    const full = [400, "O quadro passaria de 20.000 elementos, o limite de um quadro."];
    const range = [400, "Posições e tamanhos no quadro vão até 1.000.000 unidades."];
    expect(await refusal([add(20_000)])).toEqual(full);
    expect(await refusal([{ opId: "op_r", type: "element.remove", elementId: "el_0" }, add(20_000), add(20_001)])).toEqual(full);
    expect(await refusal([{ opId: "op_r", type: "element.remove", elementId: "el_1" }, add(1, { x: 1e300 })])).toEqual(range);
    expect(await refusal([{ opId: "op_u", type: "element.update", elementId: "el_2", patch: { x: -1_000_001 } }])).toEqual(range);
    expect(await refusal([{ opId: "op_u", type: "element.update", elementId: "el_2", patch: { width: 2e6 } }])).toEqual(range);

    // Within the limits: one out, one in; a move to the edge of the range.
    const swap = await send(seq, [
      { opId: "op_r", type: "element.remove", elementId: "el_0" },
      add(20_000),
      { opId: "op_u", type: "element.update", elementId: "el_3", patch: { x: 1_000_000 } },
    ]);
    expect(swap.status).toBe(201);
    seq = swap.body.lastSeq;
    expect(await refusal([add(20_001)])).toEqual(full);
  });
});
