import { describe, expect, it } from "vitest";
import {
  BoardParseError,
  BoardPersistenceError,
  batchId,
  createCustomElement,
  createEdge,
  createShapeElement,
  createSnapshot,
  decodeOps,
  decodeSnapshot,
  encodeOps,
  encodeSnapshot,
  parseScene,
  samePayload,
  toStoredElement,
  type BoardOp,
  type PayloadEnvelope,
} from "../src/index.ts";

const key = { workspaceId: "w", documentId: "d", generation: 1 };
const envelope = (data: unknown, more: Partial<PayloadEnvelope> = {}): PayloadEnvelope => ({
  codec: "json-v1",
  mediaType: "application/vnd.vindra.board.ops+json",
  formatVersion: 1,
  data: typeof data === "string" ? data : JSON.stringify(data),
  ...more,
});
const batchDoc = (ops: unknown[], more: Record<string, unknown> = {}) => ({
  format: "vindra.board.ops",
  formatVersion: 1,
  schemaVersion: 1,
  documentId: "d",
  generation: 1,
  baseSeq: 0,
  ops,
  ...more,
});
const snapshotDoc = (more: Record<string, unknown> = {}) => ({
  format: "vindra.board.snapshot",
  formatVersion: 1,
  schemaVersion: 1,
  documentId: "d",
  generation: 1,
  seq: 4,
  createdAt: "2025-01-01T00:00:00.000Z",
  scene: { version: 1, elements: [], edges: [], background: "#ffffff" },
  ...more,
});

function failure(run: () => unknown): { code: string; message: string; name: string } {
  try {
    run();
  } catch (error) {
    const { code, message, name } = error as BoardPersistenceError;
    return { code, message, name };
  }
  throw new Error("did not fail");
}

describe("decoding envelopes, in the order of their checks", () => {
  it.each<[string, PayloadEnvelope, string, string]>([
    [
      "another codec",
      envelope(batchDoc([]), { codec: "cbor-v2", formatVersion: 9 }),
      "BOARD_CODEC_UNSUPPORTED",
      "O codec cbor-v2 não é suportado por este decoder.",
    ],
    [
      "another format version",
      envelope("{", { formatVersion: 2 }),
      "BOARD_FORMAT_VERSION_UNSUPPORTED",
      "A versão de formato 2 não é suportada.",
    ],
    ["data that is not JSON", envelope("{nope"), "BOARD_JSON_INVALID", "O payload não contém JSON válido."],
  ])("%s", (_, value, code, message) => {
    expect(failure(() => decodeOps(value))).toEqual({ code, message, name: "BoardPersistenceError" });
    expect(failure(() => decodeSnapshot(value)).code).toBe(code);
  });

  it("reads a byte array as UTF-8 and does not compare the media type", () => {
    const bytes = new TextEncoder().encode(
      JSON.stringify(batchDoc([{ opId: "op_1", type: "scene.background", background: "#ção" }])),
    );
    const batch = decodeOps(envelope("", { data: bytes, mediaType: "text/plain" }));
    expect(batch.ops).toEqual([{ opId: "op_1", type: "scene.background", background: "#ção" }]);
  });
});

describe("decoding a snapshot document", () => {
  it.each<[string, unknown, string, string]>([
    ["not an object", [1], "BOARD_SNAPSHOT_INVALID", "O snapshot não é um objeto."],
    [
      "another format",
      snapshotDoc({ format: "vindra.page.html" }),
      "BOARD_SNAPSHOT_FORMAT_UNSUPPORTED",
      "O snapshot não usa o formato vindra.board.snapshot.",
    ],
    [
      "another format version inside",
      snapshotDoc({ formatVersion: 3 }),
      "BOARD_FORMAT_VERSION_UNSUPPORTED",
      "A versão de formato 3 não é suportada.",
    ],
    ["no scene", snapshotDoc({ scene: "x" }), "BOARD_SNAPSHOT_INVALID", "O snapshot não contém uma cena."],
    [
      "an empty document id",
      snapshotDoc({ documentId: "" }),
      "BOARD_VALUE_INVALID",
      "O campo documentId precisa ser uma string não vazia.",
    ],
    [
      "no creation time",
      snapshotDoc({ createdAt: 5 }),
      "BOARD_VALUE_INVALID",
      "O campo createdAt precisa ser uma string não vazia.",
    ],
    ["a negative sequence", snapshotDoc({ seq: -1 }), "BOARD_VALUE_INVALID", "O campo seq precisa ser um inteiro não negativo."],
    [
      "a fractional schema version",
      snapshotDoc({ schemaVersion: 1.5 }),
      "BOARD_VALUE_INVALID",
      "O campo schemaVersion precisa ser um inteiro não negativo.",
    ],
  ])("%s", (_, document, code, message) => {
    expect(failure(() => decodeSnapshot(envelope(document)))).toMatchObject({ code, message });
  });

  it("passes the scene parser's error through, before the document's own fields", () => {
    const run = () => decodeSnapshot(envelope(snapshotDoc({ documentId: "", scene: { version: 2, elements: [], edges: [] } })));
    expect(run).toThrow(BoardParseError);
    expect(run).toThrow("A versão do quadro salvo não é reconhecida.");
  });
});

describe("decoding an operation batch", () => {
  it.each<[string, unknown, string, string]>([
    ["not an object", '"x"', "BOARD_OPS_INVALID", "O lote de operações não é um objeto."],
    [
      "another format",
      batchDoc([], { format: "vindra.board.snapshot" }),
      "BOARD_OPS_FORMAT_UNSUPPORTED",
      "O lote não usa o formato vindra.board.ops.",
    ],
    ["no list of ops", batchDoc([], { ops: {} }), "BOARD_OPS_INVALID", "O lote não contém uma lista de ops."],
    [
      "a bad base sequence",
      batchDoc([], { baseSeq: "3" }),
      "BOARD_VALUE_INVALID",
      "O campo baseSeq precisa ser um inteiro não negativo.",
    ],
    ["an operation that is not an object", batchDoc([null]), "BOARD_OP_INVALID", "Uma operação não é um objeto."],
    [
      "an operation without id",
      batchDoc([{ type: "element.remove", elementId: "a" }]),
      "BOARD_VALUE_INVALID",
      "O campo opId precisa ser uma string não vazia.",
    ],
    [
      "an add without element",
      batchDoc([{ opId: "o", type: "element.add" }]),
      "BOARD_ELEMENT_INVALID",
      "A operação não contém um elemento.",
    ],
    [
      "a removal without element id",
      batchDoc([{ opId: "o", type: "element.remove", elementId: "" }]),
      "BOARD_VALUE_INVALID",
      "O campo elementId precisa ser uma string não vazia.",
    ],
    [
      "an update whose patch is a list",
      batchDoc([{ opId: "o", type: "element.update", elementId: "a", patch: [] }]),
      "BOARD_ELEMENT_PATCH_INVALID",
      "O patch do elemento é inválido.",
    ],
    [
      "an edge add without edge",
      batchDoc([{ opId: "o", type: "edge.add" }]),
      "BOARD_EDGE_INVALID",
      "A operação não contém uma conexão.",
    ],
    [
      "an edge without id",
      batchDoc([{ opId: "o", type: "edge.add", edge: { source: "a", target: "b" } }]),
      "BOARD_EDGE_INVALID",
      "O campo edge.id precisa ser uma string não vazia.",
    ],
    [
      "an edge update without patch",
      batchDoc([{ opId: "o", type: "edge.update", edgeId: "e" }]),
      "BOARD_EDGE_PATCH_INVALID",
      "O patch da conexão é inválido.",
    ],
    [
      "a group add without group",
      batchDoc([{ opId: "o", type: "group.add" }]),
      "BOARD_GROUP_INVALID",
      "A operação não contém um grupo.",
    ],
    [
      "a group of one id repeated twice",
      batchDoc([{ opId: "o", type: "group.add", group: { id: "g", memberIds: ["a", "a"] } }]),
      "BOARD_GROUP_INVALID",
      "Um grupo precisa de ao menos 2 membros.",
    ],
    [
      "group members that are not a list",
      batchDoc([{ opId: "o", type: "group.update", groupId: "g", memberIds: "a,b" }]),
      "BOARD_GROUP_INVALID",
      "Os membros do grupo são inválidos.",
    ],
    [
      "an empty group member",
      batchDoc([{ opId: "o", type: "group.update", groupId: "g", memberIds: ["a", ""] }]),
      "BOARD_GROUP_INVALID",
      "O campo group.memberId precisa ser uma string não vazia.",
    ],
    [
      "an empty background",
      batchDoc([{ opId: "o", type: "scene.background", background: "" }]),
      "BOARD_VALUE_INVALID",
      "O campo background precisa ser uma string não vazia.",
    ],
    [
      "an operation of another type",
      batchDoc([{ opId: "o", type: "scene.rotate" }]),
      "BOARD_OP_TYPE_UNSUPPORTED",
      "O tipo de operação scene.rotate não é suportado.",
    ],
  ])("%s", (_, document, code, message) => {
    expect(failure(() => decodeOps(envelope(document)))).toMatchObject({ code, message });
  });

  it("reads edges leniently and parses elements, edge styles and scenes as a scene does", () => {
    const batch = decodeOps(
      envelope(
        batchDoc([
          {
            opId: "o1",
            type: "edge.add",
            edge: { id: "e", source: "a", target: "b", sourceHandle: 3, zIndex: "x", bendPoints: [{ x: 1, y: 2 }, "no"] },
          },
          { opId: "o2", type: "element.add", element: { id: "a", type: "text", x: 0, y: 0, width: 0, height: 10 } },
          { opId: "o3", type: "scene.edgeStyle", edgeStyle: null },
          { opId: "o4", type: "scene.edgeStyle", edgeStyle: { curve: "bezier", strokeWidth: 99 } },
          { opId: "o5", type: "group.update", groupId: "g", memberIds: ["a", "b", "a"] },
        ]),
      ),
    );
    expect(batch.ops[0]).toMatchObject({
      edge: { sourceHandle: null, targetHandle: null, label: "", zIndex: 0, bendPoints: [{ x: 1, y: 2 }] },
    });
    expect(batch.ops[1]).toMatchObject({ element: { width: 1, text: "", zIndex: 1 } });
    expect(batch.ops[2]).toMatchObject({ edgeStyle: null });
    expect(batch.ops[3]).toMatchObject({ edgeStyle: { curve: "bezier", strokeWidth: 24 } });
    expect(batch.ops[4]).toMatchObject({ memberIds: ["a", "b"] });
    expect(() =>
      decodeOps(
        envelope(
          batchDoc([
            {
              opId: "o",
              type: "element.add",
              element: { id: "a", type: "image", x: 0, y: 0, width: 1, height: 1, src: "mailto:x" },
            },
          ]),
        ),
      ),
    ).toThrow("Uma imagem do quadro usa uma origem não permitida.");
  });
});

describe("encoding", () => {
  // An outside element as it reads back from its stored form (which flattens its data into the record).
  const custom = parseScene({
    version: 1,
    elements: [toStoredElement(createCustomElement("vindra.uml.class", { label: "Pedido", data: { fields: ["id"] } }))],
    edges: [],
  }).elements[0]!;

  it("writes elements in stored form and reads them back", () => {
    const a = createShapeElement("rectangle", { label: "a" });
    const scene = parseScene({ version: 1, elements: [a, custom], edges: [createEdge(a.id, custom.id)] });
    const ops: BoardOp[] = [
      { opId: "op_1", type: "element.add", element: custom },
      { opId: "op_2", type: "scene.replace", scene },
      { opId: "op_3", type: "element.update", elementId: a.id, patch: { caption: null } },
    ];
    const payload = encodeOps({ documentId: "d", generation: 1, baseSeq: 7, ops });
    expect(payload).toMatchObject({ codec: "json-v1", mediaType: "application/vnd.vindra.board.ops+json", formatVersion: 1 });
    const document = JSON.parse(payload.data as string);
    expect(Object.keys(document)).toEqual([
      "format",
      "formatVersion",
      "schemaVersion",
      "documentId",
      "generation",
      "baseSeq",
      "ops",
    ]);
    expect(document.ops[0].element.type).toBe("vindra.uml.class");
    expect(document.ops[0].element.customType).toBeUndefined();
    expect(document.ops[1].scene.elements[1].fields).toEqual(["id"]);
    const decoded = decodeOps(payload);
    expect(decoded).toEqual({ documentId: "d", generation: 1, baseSeq: 7, ops });
  });

  it("round-trips a snapshot, with its keys in order", () => {
    const snapshot = createSnapshot(key, parseScene({ version: 1, elements: [custom], edges: [] }), {
      seq: 3,
      createdAt: "2025-02-02T00:00:00.000Z",
    });
    const payload = encodeSnapshot(snapshot);
    expect(payload.mediaType).toBe("application/vnd.vindra.board.snapshot+json");
    expect(Object.keys(JSON.parse(payload.data as string))).toEqual([
      "format",
      "formatVersion",
      "schemaVersion",
      "documentId",
      "generation",
      "seq",
      "createdAt",
      "scene",
    ]);
    expect(decodeSnapshot(payload)).toEqual(snapshot);
  });

  it("compares payloads by their texts or bytes", () => {
    const a = envelope("{}");
    expect(samePayload(a, { ...a })).toBe(true);
    expect(samePayload(a, { ...a, mediaType: "x" })).toBe(false);
    const bytes = (text: string) => ({ ...a, data: new TextEncoder().encode(text) });
    expect(samePayload(bytes("{}"), bytes("{}"))).toBe(true);
    expect(samePayload(bytes("{}"), bytes("{ }"))).toBe(false);
  });
});

describe("batch ids", () => {
  it("is the SHA-256 of the joined fields in the form of a version-4 UUID", async () => {
    expect(await batchId("w", "d", 1, 0, '{"x":1}')).toBe("fd289a84-923e-4184-9aa5-121b408aee0f");
    const again = await batchId("w", "d", 1, 0, '{"x":1}');
    expect(again).toBe(await batchId("w", "d", 1, 0, '{"x":1}'));
    expect(await batchId("w", "d", 1, 1, '{"x":1}')).not.toBe(again);
    expect(again).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });
});
