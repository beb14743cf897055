import { describe, expect, it } from "vitest";
import {
  addChild,
  addRootChild,
  addSibling,
  branchColors,
  countNodes,
  defaultMindMap,
  estimateMindMapNodeSize,
  findNode,
  layoutMindMap,
  mindMapConnectorPath,
  nodeDepth,
  normalizeMindMap,
  parseMindMap,
  removeNode,
  serializeMindMap,
  setNodeText,
  setOrientation,
  toggleCollapse,
  type MindMapData,
  type MindMapNode,
} from "../src/index.ts";

const node = (id: string, children: MindMapNode[] = [], more: Partial<MindMapNode> = {}): MindMapNode => ({
  id,
  text: id,
  collapsed: false,
  children,
  ...more,
});

/** A chain of `depth` nodes below the root: root → n1 → n2 → ... */
function chain(depth: number): MindMapData {
  let tip: MindMapNode = node(`n${depth}`);
  for (let d = depth - 1; d >= 1; d--) tip = node(`n${d}`, [tip]);
  return normalizeMindMap({ root: node("root", [tip]) });
}

/** A map of exactly `count` nodes: the root and count - 1 children. */
function flat(count: number): MindMapData {
  return normalizeMindMap({
    root: node(
      "root",
      Array.from({ length: count - 1 }, (_, i) => node(`c${i}`)),
    ),
  });
}

describe("normalizeMindMap", () => {
  it("reads a bare node or a map and balances root sides by index", () => {
    const bare = normalizeMindMap(node("r", [node("a"), node("b"), node("c", [], { side: "left" })]));
    expect(bare.orientation).toBe("horizontal");
    expect(bare.root.children.map((c) => c.side)).toEqual(["right", "left", "left"]);
    expect(normalizeMindMap({ root: node("r"), orientation: "vertical" }).orientation).toBe("vertical");
    expect(normalizeMindMap({ root: node("r"), orientation: "Vertical" }).orientation).toBe("horizontal");
  });

  it.each([null, 5, "x", [], { root: null }])("gives a single root for %j", (value) => {
    const data = normalizeMindMap(value);
    expect(data.root).toMatchObject({ text: "Ideia central", children: [], collapsed: false });
    expect(data.root.id.length).toBeGreaterThan(0);
  });

  it("cleans ids, texts, collapse flags and sides", () => {
    const data = normalizeMindMap({
      root: {
        id: "r",
        text: "  Uma\n\tideia  ",
        side: "left",
        collapsed: true,
        children: [
          { id: "r", text: 5, collapsed: true, children: [{ id: " ", side: "left" }] },
          { id: "x".repeat(81), text: "😀".repeat(200), collapsed: true },
          "junk",
        ],
      },
    });
    const [dup, long] = data.root.children;
    expect(data.root).toMatchObject({ id: "r", text: "Uma ideia", collapsed: true });
    expect(data.root).not.toHaveProperty("side");
    expect(dup!.id).not.toBe("r");
    expect(dup).toMatchObject({ text: "", collapsed: true, side: "right" });
    expect(dup!.children[0]!.id).not.toBe(" ");
    expect(dup!.children[0]).not.toHaveProperty("side");
    expect(long!.id).not.toBe("x".repeat(81));
    expect(Array.from(long!.text)).toHaveLength(160);
    expect(long).toMatchObject({ collapsed: false, side: "left" });
  });

  it("keeps at most 240 nodes and 8 levels", () => {
    expect(
      countNodes(
        normalizeMindMap({
          root: node(
            "r",
            Array.from({ length: 300 }, (_, i) => node(`c${i}`)),
          ),
        }).root,
      ),
    ).toBe(240);
    const deep = chain(10);
    expect(countNodes(deep.root)).toBe(9);
    expect(nodeDepth(deep.root, "n8")).toBe(8);
    expect(findNode(deep.root, "n9")).toBeUndefined();
  });

  it("reads text, falling back to the default map", () => {
    expect(parseMindMap("").root.children.map((c) => [c.text, c.side])).toEqual([
      ["Ideia 1", "right"],
      ["Ideia 2", "left"],
      ["Ideia 3", "right"],
    ]);
    expect(parseMindMap("{oops").root.text).toBe("Ideia central");
    const data = defaultMindMap("vertical");
    expect(parseMindMap(serializeMindMap(data))).toEqual(data);
  });
});

describe("mind-map edits", () => {
  it("accepts the 240th node and refuses the 241st", () => {
    const full = addChild(flat(239), "root");
    expect(countNodes(full.data.root)).toBe(240);
    expect(full.focusId).toBeDefined();
    const refused = addChild(full.data, "root");
    expect(refused.data).toBe(full.data);
    expect(refused.focusId).toBeUndefined();
    expect(addSibling(full.data, "c0").focusId).toBeUndefined();
  });

  it("refuses a child at depth 8 but gives that node a sibling", () => {
    const deep = chain(8);
    expect(addChild(deep, "n8").focusId).toBeUndefined();
    const sibling = addSibling(deep, "n8", "  Irmão ");
    const parent = findNode(sibling.data.root, "n7")!;
    expect(parent.children.map((c) => c.text)).toEqual(["n8", "Irmão"]);
    expect(parent.children[1]!.id).toBe(sibling.focusId);
    expect(parent.children[1]).not.toHaveProperty("side");
  });

  it("balances new root children and keeps a root child's side for its sibling", () => {
    const data = normalizeMindMap({ root: node("r", [node("a"), node("b")]) });
    const added = addRootChild(data);
    expect(added.data.root.children.at(-1)).toMatchObject({ side: "right", text: "Novo ramo" });
    const left = addRootChild(added.data, "left", "Esquerda");
    expect(left.data.root.children.at(-1)).toMatchObject({ side: "left", text: "Esquerda" });
    const sibling = addSibling(data, "b");
    expect(sibling.data.root.children.map((c) => c.side)).toEqual(["right", "left", "left"]);
    const onRoot = addSibling(data, "r");
    expect(onRoot.data.root.children).toHaveLength(3);
  });

  it("expands a parent that receives a child", () => {
    const data = normalizeMindMap({ root: node("r", [node("a", [node("b")], { collapsed: true })]) });
    expect(findNode(addChild(data, "a").data.root, "a")!.collapsed).toBe(false);
  });

  it("removes a subtree, focusing the parent and expanding it when empty", () => {
    const data = normalizeMindMap({ root: node("r", [node("a", [node("b", [node("c")])], { collapsed: true })]) });
    const removed = removeNode(data, "b");
    expect(removed.focusId).toBe("a");
    expect(findNode(removed.data.root, "a")).toMatchObject({ children: [], collapsed: false });
    expect(removeNode(data, "r").data).toBe(data);
    expect(removeNode(data, "zz").focusId).toBeUndefined();
  });

  it("sets texts with the emptied-text fallbacks", () => {
    const data = normalizeMindMap({ root: node("r", [node("a")]) });
    expect(setNodeText(data, "r", "   ").data.root.text).toBe("Ideia central");
    expect(setNodeText(data, "a", "").data.root.children[0]!.text).toBe("Novo ramo");
    const same = setNodeText(data, "a", " a ");
    expect([same.data === data, same.focusId]).toEqual([true, "a"]);
    expect(setNodeText(data, "zz", "x").focusId).toBeUndefined();
  });

  it("switches orientation and collapses only nodes with children", () => {
    const data = normalizeMindMap({ root: node("r", [node("a")]) });
    expect(setOrientation(data, "horizontal")).toEqual({ data });
    expect(setOrientation(data, "vertical")).toEqual({ data: { ...data, orientation: "vertical" }, focusId: "r" });
    expect(findNode(toggleCollapse(data, "a").data.root, "a")!.collapsed).toBe(false);
    expect(toggleCollapse(data, "r").data.root.collapsed).toBe(true);
    expect(toggleCollapse(data, "r", false).data).toBe(data);
  });
});

describe("mind-map layout", () => {
  const data = normalizeMindMap({
    root: node("r", [node("a", [node("a1"), node("a2")]), node("b"), node("c", [node("c1")], { collapsed: true })]),
  });

  it("estimates node sizes by depth and text length", () => {
    expect(estimateMindMapNodeSize("Ideia central", 0)).toEqual({ width: 182, height: 46 });
    expect(estimateMindMapNodeSize("x", 1)).toEqual({ width: 158, height: 36 });
    expect(estimateMindMapNodeSize("x".repeat(40), 3)).toEqual({ width: 150, height: 70 });
  });

  it("places right and left branches around the root with a margin", () => {
    const layout = layoutMindMap(data.root);
    const get = (id: string) => layout.nodes.find((n) => n.id === id)!;
    expect(layout.nodes.map((n) => n.id)).toEqual(["r", "a", "a1", "a2", "b", "c"]);
    const [r, a, b, c] = ["r", "a", "b", "c"].map(get);
    expect(a!.centerX - r!.centerX).toBe(182 / 2 + 58 + 158 / 2);
    expect(r!.centerX - b!.centerX).toBe(182 / 2 + 58 + 158 / 2);
    // Right block: a's subtree (86 high), a gap of 14, collapsed c (36), centred on the root.
    expect([a!.centerY - r!.centerY, c!.centerY - r!.centerY, b!.centerY - r!.centerY]).toEqual([-25, 50, 0]);
    expect(Math.min(...layout.nodes.map((n) => n.x))).toBe(32);
    expect(Math.min(...layout.nodes.map((n) => n.y))).toBe(32);
    expect(layout.width).toBe(Math.max(...layout.nodes.map((n) => n.x + n.width)) + 32);
    expect([c!.descendantCount, r!.descendantCount, layout.branchCount]).toEqual([1, 6, 3]);
    expect([get("a1").side, get("a1").branchIndex, b!.side, b!.branchIndex]).toEqual(["right", 0, "left", 1]);
    const toB = layout.connectors.find((k) => k.toId === "b")!;
    expect(toB).toMatchObject({ id: "r:b", fromX: r!.x, fromY: r!.centerY, toX: b!.x + b!.width, accent: "#247b72" });
    expect(layout.connectors).toHaveLength(5);
  });

  it("stacks vertical maps in rows under their parent", () => {
    const layout = layoutMindMap(data.root, { orientation: "vertical", padding: 0 });
    const get = (id: string) => layout.nodes.find((n) => n.id === id)!;
    const [r, a, a1] = ["r", "a", "a1"].map(get);
    expect(a!.centerY).toBe(r!.centerY + r!.height / 2 + 64 + a!.height / 2);
    expect(a1!.centerY).toBe(a!.centerY + a!.height / 2 + 64 + a1!.height / 2);
    expect(layout.nodes.every((n) => n.side !== "left")).toBe(true);
    expect(layout.connectors.find((k) => k.toId === "a")).toMatchObject({
      fromX: r!.centerX,
      fromY: r!.y + r!.height,
      toY: a!.y,
    });
    expect(Math.min(...layout.nodes.map((n) => n.x))).toBe(0);
  });

  it("uses measured sizes when both sides are above 0", () => {
    const sizes = new Map([
      ["r", { width: 300, height: 80 }],
      ["a", { width: 0, height: 80 }],
    ]);
    const layout = layoutMindMap(data.root, { sizes });
    expect(layout.nodes.find((n) => n.id === "r")).toMatchObject({ width: 300, height: 80 });
    expect(layout.nodes.find((n) => n.id === "a")).toMatchObject({ width: 158 });
  });

  it("draws connectors as one cubic along the main axis", () => {
    expect(mindMapConnectorPath({ fromX: 0, fromY: 0, toX: 100, toY: 50 }, "horizontal")).toBe("M 0 0 C 52 0 48 50 100 50");
    expect(mindMapConnectorPath({ fromX: 0, fromY: 0, toX: -20, toY: 10 }, "horizontal")).toBe("M 0 0 C -30 0 10 10 -20 10");
    expect(mindMapConnectorPath({ fromX: 5, fromY: 0, toX: 5, toY: 0 }, "vertical")).toBe("M 5 0 C 5 26 5 -26 5 0");
  });

  it("cycles the branch palette", () => {
    expect(branchColors(7)).toEqual({ accent: "#247b72", tint: "#e7f7f2" });
    expect(branchColors(0)).toEqual(branchColors(6));
  });
});
