import { z } from "zod";

/*
 * A board operation as it travels: in a message of the real-time channel and inside a stored batch. The
 * declaration holds what every reader relies on (the kind, the ids, the records an operation carries, the
 * numbers a position is made of); what an element's other members mean is the board's scene model, and the
 * members of a record beyond these travel on untouched, so a record reads back exactly as it was sent.
 */

/**
 * A record of the board's: its declared members are checked, any other travels on as it came. Its type names
 * the declared members only, so the board's own records fit it as they are.
 */
function record<S extends z.ZodRawShape>(shape: S): z.ZodType<z.infer<z.ZodObject<S>>> {
  return z.looseObject(shape);
}

const idText = z.string().min(1);
const finite = z.number();
const point = record({ x: finite, y: finite });
/** A connector's bend points; read-only to the reader, as the board keeps them. */
const bendPoints: z.ZodType<readonly z.infer<typeof point>[]> = z.array(point);

/** The members of an element that place it; the same members of an element patch. */
const placement = {
  x: finite.optional(),
  y: finite.optional(),
  width: finite.optional(),
  height: finite.optional(),
  rotation: finite.optional(),
};

// A pen stroke's points are the scene model's: an outside element's stored form may hold its own "points".
export const boardWireElementSchema = record({ id: idText, type: idText, ...placement });
export const boardWireElementPatchSchema = record(placement);
export const boardWireEdgeSchema = record({
  id: idText,
  source: idText,
  target: idText,
  bendPoints: bendPoints.nullish(),
});
export const boardWireEdgePatchSchema = record({
  source: idText.optional(),
  target: idText.optional(),
  bendPoints: bendPoints.nullish(),
});
/** A style: its members are the board's scene model's. */
const style: z.ZodType<object> = z.looseObject({});
const memberIds = z.array(idText);

/** A whole scene, as a replacement carries it. */
export const boardWireSceneSchema = record({
  elements: z.array(boardWireElementSchema),
  edges: z.array(boardWireEdgeSchema),
  groups: z.array(record({ id: idText, memberIds })).optional(),
});
export type BoardWireScene = z.infer<typeof boardWireSceneSchema>;

/** An operation: members beyond its own are dropped, as in every frame the service sends. */
const op = <T extends string, S extends z.ZodRawShape>(type: T, shape: S) =>
  z.object({ opId: idText, type: z.literal(type), ...shape });

export const boardWireOpSchema = z.discriminatedUnion("type", [
  op("element.add", { element: boardWireElementSchema }),
  op("element.replace", { element: boardWireElementSchema }),
  op("element.remove", { elementId: idText }),
  op("element.update", { elementId: idText, patch: boardWireElementPatchSchema }),
  op("edge.add", { edge: boardWireEdgeSchema }),
  op("edge.remove", { edgeId: idText }),
  op("edge.update", { edgeId: idText, patch: boardWireEdgePatchSchema }),
  op("group.add", { group: record({ id: idText, memberIds }) }),
  op("group.remove", { groupId: idText }),
  op("group.update", { groupId: idText, memberIds }),
  op("scene.background", { background: idText }),
  op("scene.edgeStyle", { edgeStyle: style.nullable() }),
  op("scene.replace", { scene: boardWireSceneSchema }),
]);
export type BoardWireOp = z.infer<typeof boardWireOpSchema>;
export type BoardWireOpType = BoardWireOp["type"];

/** Every kind of board operation, in the order declared. */
export const BOARD_WIRE_OP_TYPES: readonly BoardWireOpType[] = boardWireOpSchema.options.map((option) => option.shape.type.value);

/** Where an issue lies, as "element.x" or "memberIds[2]". */
function issuePath(path: readonly PropertyKey[]): string {
  return path.map((key, at) => (typeof key === "number" ? `[${key}]` : `${at > 0 ? "." : ""}${String(key)}`)).join("");
}

/**
 * Why the operation at `index` of a batch (from 0) does not read, in the service's words, from the path to its
 * first broken member within the operation.
 */
export function boardWireOpIssue(index: number, path: readonly PropertyKey[]): string {
  const where = issuePath(path);
  return where === "" || where === "type"
    ? `A operação ${index + 1} do lote não é uma operação de quadro conhecida.`
    : `A operação ${index + 1} do lote tem o campo ${where} inválido.`;
}

/** The operations of a batch read by their declaration, or why the first that cannot be read fails. */
export function readBoardWireOps(ops: readonly unknown[]): { ops: BoardWireOp[] } | { issue: string } {
  const read: BoardWireOp[] = [];
  for (const [index, raw] of ops.entries()) {
    const parsed = boardWireOpSchema.safeParse(raw);
    if (!parsed.success) return { issue: boardWireOpIssue(index, parsed.error.issues[0]?.path ?? []) };
    read.push(parsed.data);
  }
  return { ops: read };
}
