import type { BoardOp } from "../engine/ops.ts";
import { createEmptyScene } from "../scene/factories.ts";
import { parseScene, readBendPoints, TEXT_LIMITS } from "../scene/parse.ts";
import { defaultElementTypeRegistry, type ElementTypeRegistry } from "../scene/registry.ts";
import { sceneDocument, toStoredElement } from "../scene/serialize.ts";
import { parseEdgeStyle } from "../scene/style.ts";
import { isFiniteNumber, isRecord, readText } from "../scene/values.ts";
import type { BoardEdge, BoardElement, BoardScene, JsonObject } from "../scene/types.ts";
import { fail, type BoardPersistenceErrorCode } from "./errors.ts";
import type { DocumentKey } from "./key.ts";

export const BOARD_CONTENT_CODEC = "json-v1";
export const BOARD_FORMAT_VERSION = 1;
export const BOARD_SNAPSHOT_FORMAT = "vindra.board.snapshot";
export const BOARD_OPS_FORMAT = "vindra.board.ops";
export const BOARD_SNAPSHOT_MEDIA_TYPE = "application/vnd.vindra.board.snapshot+json";
export const BOARD_OPS_MEDIA_TYPE = "application/vnd.vindra.board.ops+json";

/** How a board document travels and is stored. */
export interface PayloadEnvelope {
  codec: string;
  mediaType: string;
  formatVersion: number;
  /** The document as JSON text; bytes are accepted when decoding and read as UTF-8. */
  data: string | Uint8Array;
}

/** A decoded snapshot: the scene after `seq` operations of the document's log. */
export interface BoardSnapshot {
  documentId: string;
  generation: number;
  seq: number;
  schemaVersion: number;
  createdAt: string;
  scene: BoardScene;
}

/** A decoded batch of operations starting at sequence `baseSeq`. */
export interface OpsBatch {
  documentId: string;
  generation: number;
  baseSeq: number;
  ops: BoardOp[];
  /** The idempotency id of its append, once given; a retried batch keeps it. */
  batchId?: string;
}

export interface BoardCodec {
  readonly id: typeof BOARD_CONTENT_CODEC;
  readonly mediaType: typeof BOARD_SNAPSHOT_MEDIA_TYPE;
  readonly formatVersion: typeof BOARD_FORMAT_VERSION;
  encodeSnapshot(snapshot: BoardSnapshot): PayloadEnvelope;
  encodeOps(batch: OpsBatch): PayloadEnvelope;
  decodeSnapshot(envelope: PayloadEnvelope): BoardSnapshot;
  decodeOps(envelope: PayloadEnvelope): OpsBatch;
}

const nonEmptyText = (name: string) => `O campo ${name} precisa ser uma string não vazia.`;

function text(value: unknown, name: string, code: BoardPersistenceErrorCode = "BOARD_VALUE_INVALID"): string {
  if (typeof value !== "string" || value === "") fail(code, nonEmptyText(name));
  return value;
}

function count(value: unknown, name: string): number {
  if (typeof value !== "number" || !Number.isSafeInteger(value) || value < 0) {
    fail("BOARD_VALUE_INVALID", `O campo ${name} precisa ser um inteiro não negativo.`);
  }
  return value;
}

const utf8 = new TextDecoder("utf-8");

/** The JSON inside an envelope, after the codec and format version checks. */
function readEnvelope(envelope: PayloadEnvelope): unknown {
  const { codec, formatVersion, data } = isRecord(envelope) ? envelope : ({} as Partial<PayloadEnvelope>);
  if (codec !== BOARD_CONTENT_CODEC) {
    fail("BOARD_CODEC_UNSUPPORTED", `O codec ${String(codec)} não é suportado por este decoder.`);
  }
  if (formatVersion !== BOARD_FORMAT_VERSION) {
    fail("BOARD_FORMAT_VERSION_UNSUPPORTED", `A versão de formato ${String(formatVersion)} não é suportada.`);
  }
  try {
    return JSON.parse(typeof data === "string" ? data : utf8.decode(data as Uint8Array)) as unknown;
  } catch {
    fail("BOARD_JSON_INVALID", "O payload não contém JSON válido.");
  }
}

function checkFormatVersion(value: unknown): void {
  if (value !== BOARD_FORMAT_VERSION) {
    fail("BOARD_FORMAT_VERSION_UNSUPPORTED", `A versão de formato ${String(value)} não é suportada.`);
  }
}

function decodeEdge(raw: unknown): BoardEdge {
  if (!isRecord(raw)) fail("BOARD_EDGE_INVALID", "A operação não contém uma conexão.");
  const handle = (value: unknown) => (typeof value === "string" ? value : null);
  const edge: BoardEdge = {
    id: text(raw.id, "edge.id", "BOARD_EDGE_INVALID"),
    source: text(raw.source, "edge.source", "BOARD_EDGE_INVALID"),
    target: text(raw.target, "edge.target", "BOARD_EDGE_INVALID"),
    sourceHandle: handle(raw.sourceHandle),
    targetHandle: handle(raw.targetHandle),
    label: readText(raw.label, TEXT_LIMITS.label) ?? "",
    zIndex: isFiniteNumber(raw.zIndex) ? raw.zIndex : 0,
    style: parseEdgeStyle(raw.style),
  };
  const bendPoints = readBendPoints(raw.bendPoints);
  if (bendPoints) edge.bendPoints = bendPoints;
  return edge;
}

function decodeMembers(value: unknown): string[] {
  if (!Array.isArray(value)) fail("BOARD_GROUP_INVALID", "Os membros do grupo são inválidos.");
  const members = [...new Set((value as unknown[]).map((id) => text(id, "group.memberId", "BOARD_GROUP_INVALID")))];
  if (members.length < 2) fail("BOARD_GROUP_INVALID", "Um grupo precisa de ao menos 2 membros.");
  return members;
}

function decodeOp(raw: unknown, registry: ElementTypeRegistry): BoardOp {
  if (!isRecord(raw)) fail("BOARD_OP_INVALID", "Uma operação não é um objeto.");
  const opId = text(raw.opId, "opId");
  const parseOptions = { registry };
  switch (raw.type) {
    case "element.add":
    case "element.replace": {
      if (raw.element === undefined || raw.element === null) {
        fail("BOARD_ELEMENT_INVALID", "A operação não contém um elemento.");
      }
      const scene = parseScene({ version: 1, elements: [raw.element], edges: [] }, parseOptions);
      return { opId, type: raw.type, element: scene.elements[0] as BoardElement };
    }
    case "element.remove":
      return { opId, type: "element.remove", elementId: text(raw.elementId, "elementId") };
    case "element.update": {
      const elementId = text(raw.elementId, "elementId");
      if (!isRecord(raw.patch)) fail("BOARD_ELEMENT_PATCH_INVALID", "O patch do elemento é inválido.");
      return { opId, type: "element.update", elementId, patch: { ...(raw.patch as JsonObject) } };
    }
    case "edge.add":
      return { opId, type: "edge.add", edge: decodeEdge(raw.edge) };
    case "edge.remove":
      return { opId, type: "edge.remove", edgeId: text(raw.edgeId, "edgeId") };
    case "edge.update": {
      const edgeId = text(raw.edgeId, "edgeId");
      if (!isRecord(raw.patch)) fail("BOARD_EDGE_PATCH_INVALID", "O patch da conexão é inválido.");
      return { opId, type: "edge.update", edgeId, patch: { ...(raw.patch as JsonObject) } };
    }
    case "group.add": {
      const group = raw.group;
      if (!isRecord(group)) fail("BOARD_GROUP_INVALID", "A operação não contém um grupo.");
      const id = text(group.id, "group.id", "BOARD_GROUP_INVALID");
      return { opId, type: "group.add", group: { id, memberIds: decodeMembers(group.memberIds) } };
    }
    case "group.remove":
      return { opId, type: "group.remove", groupId: text(raw.groupId, "groupId") };
    case "group.update": {
      const groupId = text(raw.groupId, "groupId");
      return { opId, type: "group.update", groupId, memberIds: decodeMembers(raw.memberIds) };
    }
    case "scene.background":
      return { opId, type: "scene.background", background: text(raw.background, "background") };
    case "scene.edgeStyle":
      return { opId, type: "scene.edgeStyle", edgeStyle: raw.edgeStyle === null ? null : parseEdgeStyle(raw.edgeStyle) };
    case "scene.replace":
      return { opId, type: "scene.replace", scene: parseScene(raw.scene, parseOptions) };
    default:
      return fail("BOARD_OP_TYPE_UNSUPPORTED", `O tipo de operação ${String(raw.type)} não é suportado.`);
  }
}

/**
 * Operations received from a peer, read as a batch document's are; those that cannot be read are left out
 * (one broken operation does not hold back the others of its message).
 */
export function decodeBoardOps(raw: readonly unknown[], options: { registry?: ElementTypeRegistry } = {}): BoardOp[] {
  const registry = options.registry ?? defaultElementTypeRegistry;
  const ops: BoardOp[] = [];
  for (const entry of raw) {
    try {
      ops.push(decodeOp(entry, registry));
    } catch {
      // Skipped, as applying skips an operation it cannot use.
    }
  }
  return ops;
}

/** An operation with its elements in stored form, as the batch document holds it. */
function storedOp(op: BoardOp): unknown {
  switch (op.type) {
    case "element.add":
    case "element.replace":
      return { ...op, element: toStoredElement(op.element) };
    case "scene.replace":
      return { ...op, scene: sceneDocument(op.scene) };
    default:
      return op;
  }
}

/** The codec "json-v1"; the registry is handed to the scene parser for elements of outside types. */
export function createBoardCodec(options: { registry?: ElementTypeRegistry } = {}): BoardCodec {
  const registry = options.registry ?? defaultElementTypeRegistry;
  return {
    id: BOARD_CONTENT_CODEC,
    mediaType: BOARD_SNAPSHOT_MEDIA_TYPE,
    formatVersion: BOARD_FORMAT_VERSION,
    encodeSnapshot(snapshot) {
      const document = {
        format: BOARD_SNAPSHOT_FORMAT,
        formatVersion: BOARD_FORMAT_VERSION,
        schemaVersion: snapshot.schemaVersion,
        documentId: snapshot.documentId,
        generation: snapshot.generation,
        seq: snapshot.seq,
        createdAt: snapshot.createdAt,
        scene: sceneDocument(snapshot.scene),
      };
      return {
        codec: BOARD_CONTENT_CODEC,
        mediaType: BOARD_SNAPSHOT_MEDIA_TYPE,
        formatVersion: BOARD_FORMAT_VERSION,
        data: JSON.stringify(document),
      };
    },
    encodeOps(batch) {
      const document = {
        format: BOARD_OPS_FORMAT,
        formatVersion: BOARD_FORMAT_VERSION,
        schemaVersion: 1,
        documentId: batch.documentId,
        generation: batch.generation,
        baseSeq: batch.baseSeq,
        ops: batch.ops.map(storedOp),
      };
      return {
        codec: BOARD_CONTENT_CODEC,
        mediaType: BOARD_OPS_MEDIA_TYPE,
        formatVersion: BOARD_FORMAT_VERSION,
        data: JSON.stringify(document),
      };
    },
    decodeSnapshot(envelope) {
      const raw = readEnvelope(envelope);
      if (!isRecord(raw)) fail("BOARD_SNAPSHOT_INVALID", "O snapshot não é um objeto.");
      if (raw.format !== BOARD_SNAPSHOT_FORMAT) {
        fail("BOARD_SNAPSHOT_FORMAT_UNSUPPORTED", "O snapshot não usa o formato vindra.board.snapshot.");
      }
      checkFormatVersion(raw.formatVersion);
      if (!isRecord(raw.scene)) fail("BOARD_SNAPSHOT_INVALID", "O snapshot não contém uma cena.");
      const scene = parseScene(raw.scene, { registry });
      return {
        documentId: text(raw.documentId, "documentId"),
        createdAt: text(raw.createdAt, "createdAt"),
        generation: count(raw.generation, "generation"),
        seq: count(raw.seq, "seq"),
        schemaVersion: count(raw.schemaVersion, "schemaVersion"),
        scene,
      };
    },
    decodeOps(envelope) {
      const raw = readEnvelope(envelope);
      if (!isRecord(raw)) fail("BOARD_OPS_INVALID", "O lote de operações não é um objeto.");
      if (raw.format !== BOARD_OPS_FORMAT) fail("BOARD_OPS_FORMAT_UNSUPPORTED", "O lote não usa o formato vindra.board.ops.");
      checkFormatVersion(raw.formatVersion);
      if (!Array.isArray(raw.ops)) fail("BOARD_OPS_INVALID", "O lote não contém uma lista de ops.");
      const batch = {
        documentId: text(raw.documentId, "documentId"),
        generation: count(raw.generation, "generation"),
        baseSeq: count(raw.baseSeq, "baseSeq"),
      };
      return { ...batch, ops: (raw.ops as unknown[]).map((op) => decodeOp(op, registry)) };
    },
  };
}

/** The codec of the built-in element types, for the plain calls below. */
export const boardCodec: BoardCodec = createBoardCodec();

export const encodeSnapshot = (snapshot: BoardSnapshot): PayloadEnvelope => boardCodec.encodeSnapshot(snapshot);
export const encodeOps = (batch: OpsBatch): PayloadEnvelope => boardCodec.encodeOps(batch);
export const decodeSnapshot = (envelope: PayloadEnvelope): BoardSnapshot => boardCodec.decodeSnapshot(envelope);
export const decodeOps = (envelope: PayloadEnvelope): OpsBatch => boardCodec.decodeOps(envelope);

const isoNow = () => new Date().toISOString();

/** Sequence 0, schema version 1, the empty scene. */
export function createEmptySnapshot(key: DocumentKey, createdAt: string = isoNow()): BoardSnapshot {
  return createSnapshot(key, createEmptyScene(), { createdAt });
}

export function createSnapshot(
  key: DocumentKey,
  scene: BoardScene,
  options: { seq?: number; schemaVersion?: number; createdAt?: string } = {},
): BoardSnapshot {
  return {
    documentId: key.documentId,
    generation: key.generation,
    seq: options.seq ?? 0,
    schemaVersion: options.schemaVersion ?? 1,
    createdAt: options.createdAt ?? isoNow(),
    scene,
  };
}

function sameData(a: string | Uint8Array, b: string | Uint8Array): boolean {
  if (typeof a === "string" || typeof b === "string") return a === b;
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

/** Equal codec, media type, format version and data (texts as texts, bytes byte by byte). */
export function samePayload(a: PayloadEnvelope, b: PayloadEnvelope): boolean {
  return a.codec === b.codec && a.mediaType === b.mediaType && a.formatVersion === b.formatVersion && sameData(a.data, b.data);
}
