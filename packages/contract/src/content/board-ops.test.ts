import { describe, expect, it } from "vitest";
import { readBoardWireOps } from "./board-ops";
import { readClientFrame } from "./frames";

const box = { id: "a", type: "rectangle", x: 0, y: 0, width: 10, height: 10, label: "caixa", style: { fill: "#fff" } };

describe("a board operation on the wire", () => {
  it.each([
    {
      name: "an element with no id",
      op: { opId: "op_1", type: "element.add", element: { type: "rectangle" } },
      field: "element.id",
    },
    {
      name: "a position as text",
      op: { opId: "op_1", type: "element.update", elementId: "a", patch: { x: "12" } },
      field: "patch.x",
    },
    {
      name: "a bend point without its y",
      op: { opId: "op_1", type: "edge.update", edgeId: "e", patch: { bendPoints: [{ x: 1 }] } },
      field: "patch.bendPoints[0].y",
    },
    {
      name: "members that are no list",
      op: { opId: "op_1", type: "group.update", groupId: "g", memberIds: "a,b" },
      field: "memberIds",
    },
    { name: "an empty operation id", op: { opId: "", type: "edge.remove", edgeId: "e" }, field: "opId" },
  ])("refuses $name, naming the operation and the field", ({ op, field }) => {
    const valid = { opId: "op_0", type: "element.add", element: box };
    expect(readBoardWireOps([valid, op])).toEqual({ issue: `A operação 2 do lote tem o campo ${field} inválido.` });
  });

  it.each([
    { name: "of no known kind", op: { opId: "op_1", type: "element.explode", elementId: "a" } },
    { name: "that is no object", op: "element.add" },
  ])("refuses an operation $name as no board operation", ({ op }) => {
    expect(readBoardWireOps([op])).toEqual({ issue: "A operação 1 do lote não é uma operação de quadro conhecida." });
  });

  it("keeps a record's members beyond the declared ones, and drops an operation's own", () => {
    const custom = { ...box, type: "vindra.test.widget", schemaVersion: 2, data: { v: 1 }, points: [{ not: "a pen" }] };
    const read = readBoardWireOps([{ opId: "op_1", type: "element.add", element: custom, extra: true }]);
    expect(read).toEqual({ ops: [{ opId: "op_1", type: "element.add", element: custom }] });
  });

  it("a message of operations points the service at the broken one", () => {
    const frame = {
      type: "board:ops",
      messageId: "00000000-0000-4000-8000-000000000001",
      ops: [
        { opId: "op_1", type: "element.add", element: box },
        { opId: "op_2", type: "element.remove" },
      ],
    };
    expect(readClientFrame(JSON.stringify(frame))).toEqual({
      kind: "malformed",
      type: "board:ops",
      path: ["ops", 1, "elementId"],
    });
  });
});

describe("the hello's protocol version", () => {
  const hello = { type: "hello", ticket: "t", clientId: "00000000-0000-4000-8000-000000000001", awarenessClientId: 7 };

  it.each([
    { name: "absent (a client from before versions)", extra: {}, kind: "frame" },
    { name: "this one", extra: { protocolVersion: 1 }, kind: "frame" },
    { name: "a later one, for the service to refuse by name", extra: { protocolVersion: 2 }, kind: "frame" },
    { name: "zero", extra: { protocolVersion: 0 }, kind: "malformed" },
    { name: "text", extra: { protocolVersion: "1" }, kind: "malformed" },
  ])("$name reads as a $kind", ({ extra, kind }) => {
    expect(readClientFrame(JSON.stringify({ ...hello, ...extra })).kind).toBe(kind);
  });
});
