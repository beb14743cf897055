import { encodeOps, encodeSnapshot, createSnapshot, parseScene, type BoardOp } from "@vindra/board";
import type { PublicBoardContent } from "@vindra/contract/content";
import { describe, expect, it } from "vitest";
import {
  PUBLIC_BOARD_MAX_FURTHER_PAGES,
  readPublishedBoard,
  TOO_MANY_OPERATIONS,
  type BoardPageRequest,
} from "./published-board";

const KEY = {
  workspaceId: "3d291acf-5037-466c-8b66-0754e777a8ba",
  documentId: "d201c441-63b4-431b-8281-fcbc0498b480",
  generation: 1,
};
const AT = "2026-11-21T10:00:00.000Z";

const shape = (id: string, x: number) => ({ id, type: "rectangle", x, y: 0, width: 100, height: 60, zIndex: 1, label: id });

const stored = (envelope: { codec: string; mediaType: string; formatVersion: number; data: string | Uint8Array }) => ({
  codec: "json-v1" as const,
  mediaType: envelope.mediaType,
  formatVersion: envelope.formatVersion,
  data: String(envelope.data),
  checksum: "x",
  byteSize: 1,
  createdAt: AT,
});

function batch(baseSeq: number, ops: BoardOp[]) {
  return { ...stored(encodeOps({ ...KEY, baseSeq, ops })), baseSeq, opCount: ops.length };
}

function page(change: Partial<PublicBoardContent>): PublicBoardContent {
  return {
    generation: 1,
    engine: "vindra.board.scene",
    schemaVersion: 1,
    lastSeq: 0,
    snapshotSeq: 0,
    hasMore: false,
    nextSeq: 0,
    truncated: false,
    snapshot: null,
    ops: [],
    ...change,
  } as PublicBoardContent;
}

describe("reading a published board", () => {
  it("starts from the snapshot and applies each page's batches in order, asking for the next page after the last", async () => {
    const scene = parseScene({ version: 1, elements: [shape("a", 0)], edges: [] });
    const snapshot = {
      ...stored(encodeSnapshot(createSnapshot(KEY, scene, { createdAt: AT }))),
      throughSeq: 0,
      schemaVersion: 1,
    };
    const add = (id: string, x: number): BoardOp => ({
      opId: `op-${id}`,
      type: "element.add",
      element: parseScene({ version: 1, elements: [shape(id, x)], edges: [] }).elements[0]!,
    });
    const pages = [
      page({ snapshot, ops: [batch(0, [add("b", 200)])], hasMore: true, nextSeq: 1 }),
      page({ ops: [batch(1, [{ opId: "op-rm", type: "element.remove", elementId: "a" }])], nextSeq: 2 }),
    ];
    const asked: BoardPageRequest[] = [];
    const result = await readPublishedBoard(async (request) => {
      asked.push(request);
      return pages[asked.length - 1]!;
    });
    expect(asked).toEqual([
      { includeSnapshot: "true", limit: 500 },
      { includeSnapshot: "false", afterSeq: 1, limit: 500 },
    ]);
    expect(result.elements.map((element) => element.id)).toEqual(["b"]);
  });

  it.each([
    { further: PUBLIC_BOARD_MAX_FURTHER_PAGES, fails: false },
    { further: PUBLIC_BOARD_MAX_FURTHER_PAGES + 1, fails: true },
  ])("with $further further pages, fails: $fails", async ({ further, fails }) => {
    let read = 0;
    const reading = readPublishedBoard(async () => {
      read += 1;
      return page({ hasMore: read <= further, nextSeq: read });
    });
    if (fails) await expect(reading).rejects.toThrow(TOO_MANY_OPERATIONS);
    else await expect(reading).resolves.toMatchObject({ elements: [] });
  });
});
