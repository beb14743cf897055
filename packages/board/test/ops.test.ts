import { describe, expect, it } from "vitest";
import {
  applyChangeSet,
  applyOps,
  createCustomElement,
  createEdge,
  createImageElement,
  createShapeElement,
  defaultEdgeStyle,
  diffScenes,
  emptyChangeSet,
  invertChangeSet,
  mergeChangeSet,
  opsBetweenScenes,
  opsFromChanges,
  parseScene,
  reduceOps,
  type BoardElement,
  type BoardOp,
  type BoardScene,
  type ChangeSet,
} from "../src/index.ts";
import { canonical, randomPair } from "./random-edits.ts";

const op = (value: Record<string, unknown>): BoardOp => ({ opId: "op_1", ...value }) as BoardOp;

function sample(): BoardScene {
  const box = (id: string, x: number) => ({ id, type: "rectangle", x, y: 0, width: 100, height: 100 });
  return parseScene({
    version: 1,
    elements: [box("a", 0), box("b", 200), box("c", 400)],
    edges: [
      { id: "ab", source: "a", target: "b" },
      { id: "bc", source: "b", target: "c" },
    ],
    groups: [{ id: "g", memberIds: ["a", "b"] }],
    edgeStyle: defaultEdgeStyle({ curve: "bezier" }),
  });
}

const moved = (element: BoardElement, x: number): BoardElement => ({ ...element, x });

describe("merging change sets", () => {
  it("an element moved away and back leaves no entry", () => {
    const a = sample().elements[0]!;
    const away = moved(a, 10);
    const into: ChangeSet = { ...emptyChangeSet(), elements: [{ id: "a", before: a, after: away }] };
    mergeChangeSet(into, { ...emptyChangeSet(), elements: [{ id: "a", before: away, after: a }] });
    expect(into.elements).toEqual([]);
  });

  it("keeps the earliest before with the latest after, and drops entries that changed nothing", () => {
    const a = sample().elements[0]!;
    const [one, two] = [moved(a, 1), moved(a, 2)];
    const into: ChangeSet = {
      ...emptyChangeSet(),
      elements: [{ id: "a", before: a, after: one }],
      background: { before: "#fff", after: "#000" },
    };
    mergeChangeSet(into, {
      ...emptyChangeSet(),
      elements: [
        { id: "a", before: one, after: two },
        { id: "b", before: a, after: a },
      ],
      background: { before: "#000", after: "#fff" },
    });
    expect(into.elements).toEqual([{ id: "a", before: a, after: two }]);
    expect(into.background).toBeUndefined();
  });

  it("an added element that is removed again leaves no entry", () => {
    const a = sample().elements[0]!;
    const into: ChangeSet = { ...emptyChangeSet(), elements: [{ id: "a", after: a }] };
    mergeChangeSet(into, { ...emptyChangeSet(), elements: [{ id: "a", before: a }] });
    expect(into.elements).toEqual([]);
  });
});

describe("operations from a change set", () => {
  const base = sample();
  const a = base.elements[0]!;
  const cases: [string, BoardElement, BoardElement, unknown][] = [
    [
      "a label change gives one update with the label only",
      a,
      { ...a, label: "novo" } as BoardElement,
      [{ type: "element.update", elementId: "a", patch: { label: "novo" } }],
    ],
    [
      "a move and a style change",
      a,
      { ...a, x: 5, style: { ...a.style, fill: "#000000" } },
      [{ type: "element.update", elementId: "a", patch: { x: 5, style: { fill: "#000000" } } }],
    ],
    ["a new record equal field by field gives nothing", a, { ...a }, []],
    [
      "a removed shape travels as null",
      { ...a, shape: "cloud" } as BoardElement,
      a,
      [{ type: "element.update", elementId: "a", patch: { shape: null } }],
    ],
    [
      "a changed custom schema version replaces the element",
      createCustomElement("x.y", { schemaVersion: 1 }),
      { ...createCustomElement("x.y", { schemaVersion: 2 }) },
      "element.replace",
    ],
    ["a changed type replaces the element", a, { ...a, type: "ellipse" } as BoardElement, "element.replace"],
  ];
  it.each(cases)("%s", (_, before, after, expected) => {
    const afterWithId = { ...after, id: before.id } as BoardElement;
    const ops = opsFromChanges({ ...emptyChangeSet(), elements: [{ id: before.id, before, after: afterWithId }] });
    if (typeof expected === "string") {
      expect(ops.map((o) => o.type)).toEqual([expected]);
      expect((ops[0] as { element: BoardElement }).element).toBe(afterWithId);
    } else {
      expect(ops.map(({ opId, ...rest }) => (expect(opId).toMatch(/^op_/), rest))).toEqual(expected);
    }
  });

  it("a removed caption and asset id travel as empty texts, and both are applied", () => {
    const image = createImageElement({ src: "https://example.test/i.png", assetId: "asset-1", caption: "legenda" });
    const { caption: _caption, assetId: _asset, ...bare } = image;
    const scene: BoardScene = { ...sample(), elements: [image] };
    const ops = opsBetweenScenes(scene, { ...scene, elements: [bare as BoardElement] });
    expect(ops).toMatchObject([{ type: "element.update", patch: { caption: "", assetId: "" } }]);
    expect(applyOps(scene, ops).elements[0]).toEqual(bare);
  });

  it("edges, groups, background and edge style, in that order", () => {
    const before = sample();
    const ab = before.edges[0]!;
    const after: BoardScene = {
      ...before,
      edges: [{ ...ab, sourceHandle: "top", bendPoints: [{ x: 1, y: 2 }], style: { ...ab.style, startMarker: true } }],
      groups: [{ id: "g", memberIds: ["b", "a"] }],
      background: "#000000",
    };
    delete after.edgeStyle;
    const ops = opsBetweenScenes(before, after).map(({ opId: _, ...rest }) => rest);
    expect(ops).toEqual([
      {
        type: "edge.update",
        edgeId: "ab",
        patch: { sourceHandle: "top", bendPoints: [{ x: 1, y: 2 }], style: { startMarker: true } },
      },
      { type: "edge.remove", edgeId: "bc" },
      { type: "group.update", groupId: "g", memberIds: ["b", "a"] },
      { type: "scene.background", background: "#000000" },
      { type: "scene.edgeStyle", edgeStyle: null },
    ]);
  });

  it("a removed marker type and removed bend points travel as null", () => {
    const edge = createEdge("a", "b", { style: { startMarker: true, startMarkerType: "circle" }, bendPoints: [{ x: 1, y: 1 }] });
    const { bendPoints: _, ...straight } = edge;
    const { startMarkerType: _type, ...style } = edge.style;
    const ops = opsFromChanges({ ...emptyChangeSet(), edges: [{ id: edge.id, before: edge, after: { ...straight, style } }] });
    expect(ops).toMatchObject([{ type: "edge.update", patch: { bendPoints: null, style: { startMarkerType: null } } }]);
    const scene = applyOps({ ...sample(), edges: [edge] }, ops);
    expect(scene.edges[0]).toEqual({ ...straight, style });
  });
});

describe("applying operations", () => {
  it.each<[string, BoardOp[], (before: BoardScene, after: BoardScene) => void]>([
    [
      "removing a missing element answers the same scene",
      [op({ type: "element.remove", elementId: "zz" })],
      (b, a) => expect(a).toBe(b),
    ],
    [
      "an update of a missing element is ignored",
      [op({ type: "element.update", elementId: "zz", patch: { x: 1 } })],
      (b, a) => expect(a).toBe(b),
    ],
    ["an operation of another type is skipped", [op({ type: "scene.explode" })], (b, a) => expect(a).toBe(b)],
    ["a malformed add is skipped", [op({ type: "element.add", element: { id: 3 } })], (b, a) => expect(a).toBe(b)],
    [
      "a null edge style removes the key",
      [op({ type: "scene.edgeStyle", edgeStyle: null })],
      (_, a) => expect("edgeStyle" in a).toBe(false),
    ],
    [
      "removing an element takes its edges and breaks its group",
      [op({ type: "element.remove", elementId: "a" })],
      (_, a) => {
        expect(a.edges.map((e) => e.id)).toEqual(["bc"]);
        expect(a.groups).toEqual([]);
      },
    ],
    [
      "a removed and re-added element goes to the end",
      [
        op({ type: "element.remove", elementId: "a" }),
        op({ type: "element.add", element: createShapeElement("rectangle") }),
        op({ type: "element.add", element: { ...sample().elements[0]! } }),
      ],
      (_, a) => expect(a.elements.map((e) => e.id).slice(-1)).toEqual(["a"]),
    ],
    [
      // A change set lists element changes first: a connector moved off a removed element and a
      // group re-formed without it, later in the same batch, survive.
      "later operations of the batch keep what a removal would have broken",
      [
        op({ type: "element.remove", elementId: "c" }),
        op({ type: "element.remove", elementId: "b" }),
        op({ type: "element.add", element: { ...sample().elements[2]!, id: "d" } }),
        op({ type: "edge.update", edgeId: "bc", patch: { source: "a", target: "d" } }),
        op({ type: "group.update", groupId: "g", memberIds: ["a", "d"] }),
      ],
      (_, a) => {
        expect(a.edges.map((e) => [e.id, e.source, e.target])).toEqual([["bc", "a", "d"]]);
        expect(a.groups).toEqual([{ id: "g", memberIds: ["a", "d"] }]);
      },
    ],
    [
      "an edge added to a missing element is dropped by normalising",
      [op({ type: "edge.add", edge: createEdge("a", "nowhere") })],
      (b, a) => expect(a.edges).toEqual(b.edges),
    ],
    [
      "an edge update moves its end and merges its style",
      [op({ type: "edge.update", edgeId: "ab", patch: { target: "c", style: { curve: "straight", strokeWidth: "wide" } } })],
      (b, a) => expect(a.edges[0]).toEqual({ ...b.edges[0], target: "c", style: { ...b.edges[0]!.style, curve: "straight" } }),
    ],
    [
      "groups are added with copied members, updated and removed",
      [
        op({ type: "group.add", group: { id: "h", memberIds: ["c", "c", "b"] } }),
        op({ type: "group.update", groupId: "g", memberIds: ["a", "c"] }),
        op({ type: "group.remove", groupId: "zz" }),
      ],
      // b goes to the later group h only when g no longer holds it; g now takes c first.
      (_, a) => expect(a.groups).toEqual([{ id: "g", memberIds: ["a", "c"] }]),
    ],
    [
      "an invalid background colour is skipped",
      [op({ type: "scene.background", background: "url(x)" })],
      (b, a) => expect(a).toBe(b),
    ],
  ])("%s", (_, ops, check) => {
    const before = sample();
    check(before, applyOps(before, ops));
  });

  it("a scene.replace that cannot be read is skipped and marks the board stale; it never throws", () => {
    const before = sample();
    const result = reduceOps(before, [
      op({ type: "scene.replace", scene: { version: 9 } }),
      op({ type: "scene.background", background: "#000000" }),
    ]);
    expect(result.stale).toBe(true);
    expect(result.scene.background).toBe("#000000");
    expect(result.scene.elements).toBe(before.elements);
    const replaced = reduceOps(before, [op({ type: "scene.replace", scene: { version: 1, elements: [], edges: [] } })]);
    expect(replaced).toEqual({
      scene: expect.objectContaining({ elements: [], edges: [], groups: [] }),
      stale: false,
      beyondLimits: false,
    });
  });
});

describe("properties over random edits", () => {
  const seeds = Array.from({ length: 60 }, (_, n) => n + 1);

  it.each(seeds)("seed %i: ops(diff(a, b)) applied to a gives b", (seed) => {
    const { before, after } = randomPair(seed);
    const applied = applyOps(before, opsBetweenScenes(before, after));
    expect(canonical(applied)).toEqual(canonical(after));
    expect(applied.elements.map((e) => e.id)).toEqual(after.elements.map((e) => e.id));
  });

  it.each(seeds)("seed %i: applying a change set and its inverse round-trips", (seed) => {
    const { before, after } = randomPair(seed);
    const changes = diffScenes(before, after);
    const forward = applyChangeSet(before, changes);
    expect(canonical(forward)).toEqual(canonical(after));
    expect(canonical(applyChangeSet(forward, invertChangeSet(changes)))).toEqual(canonical(before));
    expect(invertChangeSet(invertChangeSet(changes))).toEqual(changes);
  });

  it("the empty diff of a scene with itself", () => {
    const scene = sample();
    expect(diffScenes(scene, scene)).toEqual(emptyChangeSet());
    expect(diffScenes(scene, { ...scene }).elements).toEqual([]);
  });
});
