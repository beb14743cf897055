import { describe, expect, it } from "vitest";
import { applyOps, boardCodec, decodeOps, encodeOps, type BoardOp } from "@vindra/board";
import { CHECKPOINTS_KEPT } from "../src/workspace/checkpoints.js";
import { SEED } from "../src/workspace/index.js";
import { api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const BOARD: string = SEED.architecture;
const doc = `/workspaces/${WS}/documents/${BOARD}`;

interface ContentPage {
  generation: number;
  snapshot: { codec: string; mediaType: string; formatVersion: number; data: string } | null;
  ops: { baseSeq: number; codec: string; mediaType: string; formatVersion: number; data: string }[];
  hasMore: boolean;
  nextSeq: number;
}
interface CheckpointList {
  currentGeneration: number;
  checkpoints: { generation: number; createdAt: string; createdByName: string; byteSize: number }[];
}

const background = (n: number): BoardOp => ({ opId: `op_${n}`, type: "scene.background", background: `#00000${n}` });

async function append(generation: number, baseSeq: number, op: BoardOp): Promise<void> {
  const payload = encodeOps({ documentId: BOARD, generation, baseSeq, ops: [op] });
  const batchId = `00000000-0000-4000-8000-${String(generation * 1000 + baseSeq + 1).padStart(12, "0")}`;
  const answer = await api(h, TOKENS.ana, "POST", `${doc}/content/ops`, { batchId, baseSeq, payload });
  expect(answer.status).toBe(201);
}

/** The scene a generation's content stands for, read page by page as the client does. */
async function sceneOf(generation: number, limit = 500) {
  const first = await api<ContentPage>(h, TOKENS.lucia, "GET", `${doc}/checkpoints/${generation}/content?limit=${limit}`);
  expect(first.status).toBe(200);
  expect(first.body.generation).toBe(generation);
  let scene = boardCodec.decodeSnapshot(first.body.snapshot!).scene;
  let page = first.body;
  const ops = [...page.ops];
  while (page.hasMore) {
    const next = await api<ContentPage>(
      h,
      TOKENS.lucia,
      "GET",
      `${doc}/checkpoints/${generation}/content?limit=${limit}&afterSeq=${page.nextSeq}&includeSnapshot=false`,
    );
    expect(next.body.snapshot).toBeNull();
    page = next.body;
    ops.push(...page.ops);
  }
  for (const batch of ops) scene = applyOps(scene, decodeOps(batch).ops);
  return scene;
}

const list = async () => (await api<CheckpointList>(h, TOKENS.lucia, "GET", `${doc}/checkpoints`)).body;

describe("board checkpoints", () => {
  it("a checkpoint copies the scene into a new generation and leaves the old one as it was", async () => {
    expect(await list()).toMatchObject({
      currentGeneration: 1,
      checkpoints: [{ generation: 1, createdByName: "Oliver Bennett" }],
    });
    await append(1, 0, background(1));
    await append(1, 1, background(2));
    const before = await sceneOf(1, 1);
    expect(before.background).toBe("#000002");

    const created = await api(h, TOKENS.ana, "POST", `${doc}/checkpoints`);
    expect(created).toMatchObject({ status: 201, body: { generation: 2 } });
    const documents = await api<{ documents: { id: string; generation: number }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${WS}/documents`,
    );
    expect(documents.body.documents.find((d) => d.id === BOARD)?.generation).toBe(2);

    // The new generation starts from a snapshot of the scene; edits there leave generation 1 alone.
    expect(await sceneOf(2)).toEqual(before);
    await append(2, 0, background(3));
    expect((await sceneOf(2)).background).toBe("#000003");
    expect(await sceneOf(1)).toEqual(before);

    const listed = await list();
    expect(listed.currentGeneration).toBe(2);
    expect(listed.checkpoints.map((c) => [c.generation, c.createdByName])).toEqual([
      [2, "Ana Souza"],
      [1, "Oliver Bennett"],
    ]);
    expect(listed.checkpoints.every((c) => c.byteSize > 0)).toBe(true);
  });

  it("restoring copies an older generation into a new one and keeps the one it leaves", async () => {
    const original = await sceneOf(1);
    await api(h, TOKENS.ana, "POST", `${doc}/checkpoints`);
    await append(2, 0, background(4));

    const restored = await api(h, TOKENS.ana, "POST", `${doc}/checkpoints/restore`, { generation: 1 });
    expect(restored).toMatchObject({ status: 201, body: { generation: 3 } });
    expect(await sceneOf(3)).toEqual(original);
    expect((await sceneOf(2)).background).toBe("#000004");
    expect((await list()).checkpoints.map((c) => c.generation)).toEqual([3, 2, 1]);
  });

  it(`keeps the latest ${CHECKPOINTS_KEPT} generations a board left, and lets the oldest go`, async () => {
    const first = await sceneOf(1);
    for (let n = 0; n < CHECKPOINTS_KEPT; n += 1)
      expect((await api(h, TOKENS.ana, "POST", `${doc}/checkpoints`)).status).toBe(201);
    const full = await list();
    expect(full.checkpoints.map((c) => c.generation)).toEqual(
      Array.from({ length: CHECKPOINTS_KEPT + 1 }, (_, n) => CHECKPOINTS_KEPT + 1 - n),
    );
    expect(await sceneOf(1)).toEqual(first);

    expect((await api(h, TOKENS.ana, "POST", `${doc}/checkpoints`)).status).toBe(201);
    const after = (await list()).checkpoints.map((c) => c.generation);
    expect([after.length, after[0], after.at(-1)]).toEqual([CHECKPOINTS_KEPT + 1, CHECKPOINTS_KEPT + 2, 2]);
    expect(errorCode(await api(h, TOKENS.ana, "GET", `${doc}/checkpoints/1/content`))).toBe("NOT_FOUND");
    expect(await sceneOf(2)).toEqual(first);
  });

  it("refuses viewers, unknown generations and malformed input", async () => {
    const cases: { name: string; token: string; method: string; path: string; body?: unknown; status: number; code: string }[] = [
      {
        name: "a viewer creates",
        token: TOKENS.lucia,
        method: "POST",
        path: `${doc}/checkpoints`,
        status: 403,
        code: "FORBIDDEN",
      },
      {
        name: "a viewer restores",
        token: TOKENS.lucia,
        method: "POST",
        path: `${doc}/checkpoints/restore`,
        body: { generation: 1 },
        status: 403,
        code: "FORBIDDEN",
      },
      {
        name: "a generation the board never had",
        token: TOKENS.ana,
        method: "POST",
        path: `${doc}/checkpoints/restore`,
        body: { generation: 9 },
        status: 404,
        code: "NOT_FOUND",
      },
      {
        name: "a generation of zero",
        token: TOKENS.ana,
        method: "POST",
        path: `${doc}/checkpoints/restore`,
        body: { generation: 0 },
        status: 400,
        code: "INVALID_INPUT",
      },
      {
        name: "content of a missing generation",
        token: TOKENS.ana,
        method: "GET",
        path: `${doc}/checkpoints/7/content`,
        status: 404,
        code: "NOT_FOUND",
      },
      {
        name: "content of a word",
        token: TOKENS.ana,
        method: "GET",
        path: `${doc}/checkpoints/one/content`,
        status: 404,
        code: "NOT_FOUND",
      },
      {
        name: "a page's checkpoints",
        token: TOKENS.ana,
        method: "GET",
        path: `/workspaces/${WS}/documents/${SEED.roadmap}/checkpoints`,
        status: 400,
        code: "CONTENT_ENGINE_UNSUPPORTED",
      },
    ];
    for (const c of cases) {
      const answer = await api(h, c.token, c.method, c.path, c.body);
      expect({ name: c.name, status: answer.status, code: errorCode(answer) }).toEqual({
        name: c.name,
        status: c.status,
        code: c.code,
      });
    }
    expect((await list()).currentGeneration).toBe(1);
  });
});
