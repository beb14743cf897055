import { describe, expect, it } from "vitest";
import type { DocumentContent } from "@vindra/contract/content";
import { readCheckpointContent } from "./reader";

const WS = "6a1f3e2d-9c4b-4e8a-b7d1-2f5c8e9a0b13";
const DOC = "3c0d9a8e-1f7b-4c62-9e5a-7b2d4f6c8a01";
const SNAPSHOT = { throughSeq: 10 } as unknown as NonNullable<DocumentContent["snapshot"]>;
const op = (n: number) => ({ batchId: `op-${n}` }) as unknown as DocumentContent["ops"][number];

function page(changes: Partial<DocumentContent>): DocumentContent {
  return {
    documentId: DOC,
    generation: 3,
    engine: "vindra.board.scene",
    schemaVersion: 1,
    lastSeq: 30,
    snapshotSeq: 10,
    snapshot: null,
    ops: [],
    hasMore: false,
    nextSeq: 0,
    truncated: false,
    ...changes,
  };
}

/** A reader that answers the given pages in turn and records the paths it was asked for. */
function scripted(pages: readonly DocumentContent[]) {
  const paths: string[] = [];
  const read = async (path: string) => {
    paths.push(path);
    const next = pages[paths.length - 1] ?? pages[pages.length - 1];
    if (next === undefined) throw new Error("no page");
    return next;
  };
  return { read, paths };
}

describe("readCheckpointContent", () => {
  it("gathers the first snapshot and every page's ops", async () => {
    const { read, paths } = scripted([
      page({ snapshot: SNAPSHOT, ops: [op(1)], hasMore: true, nextSeq: 20 }),
      page({ ops: [op(2)], hasMore: true, nextSeq: 30 }),
      page({ ops: [op(3)], nextSeq: 30 }),
    ]);
    const content = await readCheckpointContent(read, WS, DOC, 3);
    expect(content.snapshot).toBe(SNAPSHOT);
    expect(content.ops.map((o) => o.batchId)).toEqual(["op-1", "op-2", "op-3"]);
    expect(content.hasMore).toBe(false);
    const base = `/workspaces/${WS}/documents/${DOC}/checkpoints/3/content`;
    expect(paths).toEqual([
      `${base}?limit=500`,
      `${base}?limit=500&afterSeq=20&includeSnapshot=false`,
      `${base}?limit=500&afterSeq=30&includeSnapshot=false`,
    ]);
  });

  it.each([
    {
      name: "generation changed",
      pages: [page({ snapshot: SNAPSHOT, hasMore: true, nextSeq: 20 }), page({ generation: 4 })],
      want: "O checkpoint mudou de geração durante a leitura.",
    },
    { name: "no snapshot", pages: [page({ ops: [op(1)] })], want: "O checkpoint não retornou a cena de referência." },
    {
      name: "first page does not pass its snapshot",
      pages: [page({ snapshot: SNAPSHOT, hasMore: true, nextSeq: 10 })],
      want: "A paginação do checkpoint não avançou.",
    },
    {
      name: "later page stands still",
      pages: [page({ snapshot: SNAPSHOT, hasMore: true, nextSeq: 20 }), page({ hasMore: true, nextSeq: 20 })],
      want: "A paginação do checkpoint não avançou.",
    },
  ])("$name", async ({ pages, want }) => {
    await expect(readCheckpointContent(scripted(pages).read, WS, DOC, 3)).rejects.toThrow(want);
  });

  it("gives up after 100 pages", async () => {
    let seq = 10;
    const paths: string[] = [];
    const read = async (path: string) => {
      paths.push(path);
      seq += 1;
      return page({ snapshot: SNAPSHOT, hasMore: true, nextSeq: seq });
    };
    await expect(readCheckpointContent(read, WS, DOC, 3)).rejects.toThrow(
      "O checkpoint tem operações demais para carregar nesta sessão.",
    );
    expect(paths).toHaveLength(100);
  });
});
