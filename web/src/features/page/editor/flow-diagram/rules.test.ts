import { describe, expect, it } from "vitest";
import type { FlowDiagramData } from "../../model";
import { canAddNode, canConnect, edgePath, refusalText, selectedNodeId } from "./rules";

const diagram = (nodes: number, edges: number): FlowDiagramData => ({
  nodes: Array.from({ length: nodes }, (_, i) => ({ id: `n${i}`, kind: "process", text: "" })),
  edges: Array.from({ length: edges }, (_, i) => ({ id: `e${i}`, from: "n0", to: `n${i + 1}` })),
});

describe("the flow diagram view", () => {
  it.each([
    ["cycle", "Essa conexão criaria um ciclo no fluxo."],
    ["duplicate", "Essa conexão já existe."],
    ["self", "Um nó não pode se conectar a ele mesmo."],
    ["missing", "O nó não existe mais neste diagrama."],
    ["limit", "O limite deste diagrama foi atingido."],
    ["toString", "Não foi possível concluir a ação."],
    ["anything", "Não foi possível concluir a ação."],
  ])("says why %s was refused", (error, text) => expect(refusalText(error)).toBe(text));

  it.each([
    ["a new node below 60 nodes", canAddNode(diagram(59, 0)), true],
    ["no new node at 60", canAddNode(diagram(60, 0)), false],
    ["no connection with a single node", canConnect(diagram(1, 0)), false],
    ["a connection between two nodes", canConnect(diagram(2, 0)), true],
    ["no connection at 120 edges", canConnect(diagram(2, 120)), false],
  ])("offers %s", (_, offered, expected) => expect(offered).toBe(expected));

  it("acts on the node last clicked while it exists, else on the first", () => {
    expect(selectedNodeId(diagram(3, 0), "n2")).toBe("n2");
    expect(selectedNodeId(diagram(3, 0), "gone")).toBe("n0");
    expect(selectedNodeId(diagram(0, 0), null)).toBeNull();
  });

  it("draws an edge from the source's right middle to the target's left middle, pulled at least 36 px", () => {
    expect(edgePath({ x: 26, y: 26 }, { x: 310, y: 26 })).toBe("M 226 68 C 268 68, 268 68, 310 68");
    expect(edgePath({ x: 26, y: 26 }, { x: 236, y: 138 })).toBe("M 226 68 C 262 68, 200 180, 236 180");
  });
});
