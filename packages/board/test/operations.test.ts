import { describe, expect, it } from "vitest";
import {
  alignElements,
  applyElementPatch,
  bringToFront,
  createEmptyScene,
  createFrameElement,
  createImageElement,
  createPenElement,
  createShapeElement,
  distributeElements,
  duplicateFragment,
  expandToGroups,
  groupBounds,
  groupElements,
  groupLabel,
  insertFragment,
  normalizeScene,
  parseScene,
  removeEdges,
  removeElements,
  sceneBounds,
  sendToBack,
  setBackground,
  ungroupElements,
  updateElement,
  updateElements,
  upsertEdge,
  upsertElement,
  type BoardElement,
  type BoardScene,
} from "../src/index.ts";

/** A small parsed scene: elements a..d in a row, edges a→b (bent) and b→c, group {a, b}. */
function sample(): BoardScene {
  const box = (id: string, x: number, z: number, width = 10) => ({
    id,
    type: "rectangle",
    x,
    y: x / 2,
    width,
    height: 10,
    zIndex: z,
  });
  return parseScene({
    version: 1,
    elements: [box("a", 0, 5), box("b", 20, 2), box("c", 40, 9, 30), box("d", 100, 1)],
    edges: [
      { id: "ab", source: "a", target: "b", bendPoints: [{ x: 5, y: 5 }] },
      { id: "bc", source: "b", target: "c" },
    ],
    groups: [{ id: "g", memberIds: ["a", "b"] }],
  });
}

const byId = (scene: BoardScene, id: string): BoardElement => {
  const element = scene.elements.find((e) => e.id === id);
  if (!element) throw new Error(`no ${id}`);
  return element;
};

describe("operations that change nothing answer the very same scene", () => {
  const s = sample();
  const cases: [string, (scene: BoardScene) => BoardScene][] = [
    ["updateElement of a missing id", (x) => updateElement(x, "zz", { x: 5 })],
    ["updateElements of missing ids", (x) => updateElements(x, ["zz"], { x: 5 })],
    ["removeElements of missing ids", (x) => removeElements(x, ["zz"])],
    ["removeEdges of missing ids", (x) => removeEdges(x, ["zz"])],
    ["upsertElement of the same record", (x) => upsertElement(x, x.elements[1]!)],
    ["upsertEdge of the same record", (x) => upsertEdge(x, x.edges[0]!)],
    ["normalizeScene of a valid scene", normalizeScene],
    ["setBackground to the same colour", (x) => setBackground(x, x.background)],
    ["aligning one element", (x) => alignElements(x, ["a", "zz"], "left")],
    ["aligning already aligned elements", (x) => alignElements(x, ["a", "b"], "bottom") && alignElements(x, ["a"], "top")],
    ["distributing two elements", (x) => distributeElements(x, ["a", "b"], "horizontal")],
    ["bringing nothing to the front", (x) => bringToFront(x, ["zz"])],
    ["sending nothing to the back", (x) => sendToBack(x, [])],
    ["grouping one element", (x) => groupElements(x, ["a", "a", "zz"]).scene],
    ["ungrouping ungrouped elements", (x) => ungroupElements(x, ["c"]).scene],
    ["inserting an empty fragment", (x) => insertFragment(x, { elements: [] }, { at: { x: 0, y: 0 } }).scene],
    ["duplicating an empty fragment", (x) => duplicateFragment({ elements: [], edges: [] }, x).scene],
  ];
  it.each(cases)("%s", (_name, run) => {
    expect(run(s)).toBe(s);
  });

  it("keeps untouched records when something changes", () => {
    const moved = updateElement(s, "a", { x: 1 });
    expect(moved).not.toBe(s);
    expect(moved.elements.slice(1)).toEqual(s.elements.slice(1));
    moved.elements.slice(1).forEach((element, i) => expect(element).toBe(s.elements[i + 1]));
    expect(moved.edges).toBe(s.edges);
    const removed = removeElements(s, ["d"]);
    expect(removed.edges).toBe(s.edges);
    expect(removed.groups[0]).toBe(s.groups[0]);
    expect(s.elements).toHaveLength(4);
  });

  it("normalises repeated ids, dangling edges and groups without touching good records", () => {
    const bad: BoardScene = {
      ...s,
      elements: [...s.elements, { ...s.elements[0]!, x: 99 }],
      edges: [...s.edges, { ...s.edges[0]!, id: "dangling", target: "zz" }],
      groups: [...s.groups, { id: "g2", memberIds: ["b", "c"] }],
    };
    const fixed = normalizeScene(bad);
    expect(fixed.elements).toEqual(s.elements);
    expect(fixed.edges.map((e) => e.id)).toEqual(["ab", "bc"]);
    expect(fixed.groups).toEqual(s.groups);
    expect(fixed.groups[0]).toBe(s.groups[0]);
  });
});

describe("removal", () => {
  it("takes the element's edges and breaks its group", () => {
    const next = removeElements(sample(), ["b"]);
    expect(next.elements.map((e) => e.id)).toEqual(["a", "c", "d"]);
    expect(next.edges).toEqual([]);
    expect(next.groups).toEqual([]);
  });
});

describe("element patches", () => {
  const frame = createFrameElement({ presentationOrder: 5 });
  const shape = createShapeElement("rectangle", { shape: "process" });
  it.each<[string, BoardElement, Record<string, unknown>, Record<string, unknown>, string[]]>([
    ["frame order 2.7", frame, { presentationOrder: 2.7 }, { presentationOrder: 2 }, []],
    ["frame order 0", frame, { presentationOrder: 0 }, {}, ["presentationOrder"]],
    ["frame order null", frame, { presentationOrder: null }, {}, ["presentationOrder"]],
    ["frame text as label", frame, { text: "Capítulo" }, { label: "Capítulo", presentationOrder: 5 }, []],
    ["shape null keeps the type", shape, { shape: null, label: "L" }, { type: "rectangle", label: "L" }, ["shape"]],
    ["shape id sets the base type", shape, { shape: "connector" }, { type: "ellipse", shape: "connector" }, []],
    ["shape text as label", shape, { text: "T" }, { label: "T", shape: "process" }, []],
    ["size held at 1", shape, { width: 0, height: -4, x: 3 }, { width: 1, height: 1, x: 3 }, []],
    [
      "style merged field by field",
      shape,
      { style: { fill: "red", opacity: 3 } },
      { style: { ...shape.style, fill: "red", opacity: 1 } },
      [],
    ],
    ["non-finite numbers ignored", shape, { x: Number.NaN, zIndex: Infinity }, { x: 0, zIndex: 1 }, []],
    [
      "card label as title",
      { ...createShapeElement("rectangle"), type: "card", title: "a", body: "", data: {} } as BoardElement,
      { label: "Título" },
      { title: "Título" },
      [],
    ],
  ])("%s", (_name, element, patch, expected, absent) => {
    const next = applyElementPatch(element, patch);
    expect(next).not.toBe(element);
    expect(next).toMatchObject(expected);
    for (const key of absent) expect(next).not.toHaveProperty(key);
  });

  it("never produces an element the parser would refuse", () => {
    const image = createImageElement({ src: "https://x.test/a.png" });
    expect(applyElementPatch(image, { src: "javascript:alert(1)" })).toMatchObject({ src: "https://x.test/a.png" });
    expect(applyElementPatch(image, { src: "", assetId: "asset" })).toMatchObject({ src: "", assetId: "asset" });
    expect(applyElementPatch(image, { caption: "c" })).toMatchObject({ caption: "c" });
    const pen = createPenElement({ points: [[0, 0, 0.5]] });
    expect(applyElementPatch(pen, { points: [] })).toMatchObject({ points: [[0, 0, 0.5]] });
  });
});

describe("align and distribute", () => {
  const s = sample();
  it.each<[string, { a: [number, number]; c: [number, number] }]>([
    ["left", { a: [0, 0], c: [0, 20] }],
    ["center", { a: [30, 0], c: [20, 20] }],
    ["right", { a: [60, 0], c: [40, 20] }],
    ["top", { a: [0, 0], c: [40, 0] }],
    ["middle", { a: [0, 10], c: [40, 10] }],
    ["bottom", { a: [0, 20], c: [40, 20] }],
  ])("aligns %s", (mode, expected) => {
    const next = alignElements(s, ["a", "c"], mode as "left");
    for (const id of ["a", "c"] as const) {
      const { x, y } = byId(next, id);
      expect([x, y]).toEqual(expected[id]);
    }
    expect(byId(next, "b")).toBe(byId(s, "b"));
  });

  it("shares the free space as equal gaps between the first and the last", () => {
    const next = distributeElements(s, ["d", "c", "a", "b"], "horizontal");
    expect(s.elements.map((e) => Math.round(byId(next, e.id).x * 100) / 100)).toEqual([0, 26.67, 53.33, 100]);
    expect(byId(next, "d")).toBe(byId(s, "d"));
  });
});

describe("z-order", () => {
  it("brings to front above the highest and sends to back below the lowest", () => {
    const front = bringToFront(sample(), ["a", "b"]);
    expect([byId(front, "a").zIndex, byId(front, "b").zIndex]).toEqual([11, 10]);
    const back = sendToBack(sample(), ["a", "c"]);
    expect([byId(back, "a").zIndex, byId(back, "c").zIndex]).toEqual([-2, -1]);
  });
});

describe("fragments", () => {
  it("duplicates connected elements with a new edge and moved bend points", () => {
    const s = sample();
    const fragment = { elements: [byId(s, "a"), byId(s, "b")], edges: s.edges, groups: s.groups };
    const { scene, elementIds, edgeIds } = duplicateFragment(fragment, s);
    expect(elementIds).toHaveLength(2);
    elementIds.forEach((id) => expect(id).toMatch(/^b_/));
    const [copyB, copyA] = elementIds.map((id) => byId(scene, id));
    expect([copyA!.x, copyA!.y, copyA!.zIndex, copyB!.zIndex]).toEqual([24, 24, 11, 10]);
    expect(edgeIds).toHaveLength(1);
    const edge = scene.edges.find((e) => e.id === edgeIds[0]);
    expect(edge).toMatchObject({ source: copyA!.id, target: copyB!.id, bendPoints: [{ x: 29, y: 29 }] });
    expect(scene.edges.slice(0, 2)).toEqual(s.edges);
    expect(scene.groups[1]?.memberIds).toEqual([copyA!.id, copyB!.id]);
  });

  it("inserts at a point with type-prefixed ids, keeping edges to scene elements", () => {
    const s = sample();
    const custom = {
      ...byId(s, "d"),
      id: "k",
      type: "custom",
      customType: "vendor.box",
      schemaVersion: 1,
      label: "",
      data: {},
    } as BoardElement;
    const { scene, elementIds } = insertFragment(
      s,
      {
        elements: [
          { ...byId(s, "a"), id: "n1", x: 0, y: 0 },
          { ...custom, x: 40, y: 20, zIndex: 7 },
        ],
        edges: [
          { ...s.edges[0]!, id: "x1", source: "n1", target: "k", bendPoints: [{ x: 1, y: 1 }] },
          { ...s.edges[1]!, id: "x2", source: "k", target: "c" },
          { ...s.edges[1]!, id: "x3", source: "k", target: "elsewhere" },
        ],
        groups: [
          { id: "fg", memberIds: ["n1", "k"] },
          { id: "partial", memberIds: ["n1", "c"] },
        ],
        background: "#000000",
      },
      { at: { x: 100, y: 100 } },
    );
    expect(elementIds[0]).toMatch(/^rectangle_/);
    expect(elementIds[1]).toMatch(/^vendor\.box_/);
    const [first, second] = elementIds.map((id) => byId(scene, id));
    expect([first!.x, first!.y, first!.zIndex, second!.x, second!.zIndex]).toEqual([75, 85, 10, 115, 11]);
    const added = scene.edges.slice(2);
    expect(added.map((e) => [e.source, e.target, e.zIndex])).toEqual([
      [first!.id, second!.id, 2],
      [second!.id, "c", 3],
    ]);
    expect(added[0]?.bendPoints).toEqual([{ x: 76, y: 86 }]);
    expect(scene.groups.map((g) => g.memberIds)).toEqual([["a", "b"], elementIds]);
    expect(scene.background).toBe(s.background);

    const onEmpty = insertFragment(
      createEmptyScene(),
      { elements: [byId(s, "a")], background: "#000000" },
      { at: { x: 0, y: 0 }, anchor: "top-left" },
    );
    expect(onEmpty.scene.background).toBe("#000000");
    expect(onEmpty.scene.elements[0]).toMatchObject({ x: 0, y: 0, zIndex: 1 });
  });
});

describe("groups", () => {
  it("dissolves a group that loses a member to a new group", () => {
    const s = parseScene({
      version: 1,
      elements: ["a", "b", "c", "d"].map((id) => ({ id, type: "text", x: 0, y: 0, width: 5, height: 5 })),
      edges: [],
      groups: [{ id: "g", memberIds: ["a", "b", "c"] }],
    });
    const { scene, groupId } = groupElements(s, ["c", "d", "zz"]);
    expect(scene.groups).toEqual([{ id: groupId, memberIds: ["c", "d"] }]);
    expect(expandToGroups(scene, ["d"])).toEqual(["d", "c"]);
    expect(expandToGroups(s, ["b", "d"]).sort()).toEqual(["a", "b", "c", "d"]);
    const ungrouped = ungroupElements(scene, ["d"]);
    expect([ungrouped.removedGroupIds, ungrouped.scene.groups]).toEqual([[groupId], []]);
  });

  it("measures and names a group", () => {
    const s = sample();
    expect(groupBounds(s, s.groups[0]!, 4)).toEqual({ x: -4, y: -4, width: 38, height: 28 });
    expect(groupBounds(s, { id: "x", memberIds: ["zz"] })).toBeUndefined();
    expect(groupLabel({ id: "x", memberIds: ["a"] })).toBe("Grupo com 1 elemento");
    expect(groupLabel({ id: "x", memberIds: ["a", "b", "c"] })).toBe("Grupo com 3 elementos");
  });

  it("bounds the scene with a margin", () => {
    expect(sceneBounds(sample(), 10)).toEqual({ x: -10, y: -10, width: 130, height: 80 });
    expect(sceneBounds(createEmptyScene())).toBeUndefined();
  });
});
