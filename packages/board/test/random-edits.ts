// Seeded random boards and random edits through the store, for the property tests of the engine.
import {
  EDGE_MARKERS,
  SHAPE_CATALOGUE,
  createCardElement,
  createCustomElement,
  createEdge,
  createFrameElement,
  createImageElement,
  createNoteElement,
  createPenElement,
  createSceneStore,
  createShapeElement,
  createTextElement,
  defaultEdgeStyle,
  type BoardElement,
  type BoardScene,
  type TransactionEditor,
} from "../src/index.ts";

/** A small deterministic generator (mulberry32). */
export function random(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (max: number) => Math.floor(next() * max);
  const pick = <T>(list: readonly T[]): T => list[int(list.length)]!;
  const chance = (p: number) => next() < p;
  return { next, int, pick, chance };
}
export type Random = ReturnType<typeof random>;

function anyElement(r: Random): BoardElement {
  const at = { x: r.int(2000) - 500, y: r.int(2000) - 500, width: 20 + r.int(300), height: 20 + r.int(200), zIndex: r.int(20) };
  switch (r.int(8)) {
    case 0:
      return createShapeElement(r.pick(["rectangle", "ellipse", "diamond"] as const), { ...at, label: `s${r.int(99)}` });
    case 1:
      return createTextElement({ ...at, text: `t${r.int(99)}` });
    case 2:
      return createNoteElement({ ...at, text: `n${r.int(99)}` });
    case 3:
      return createPenElement({
        ...at,
        points: [
          [0, 0, 0.5],
          [r.int(50), r.int(50), 1],
        ],
      });
    case 4:
      return createImageElement({
        ...at,
        src: "https://example.test/a.png",
        ...(r.chance(0.5) ? { assetId: "asset-1", caption: "legenda" } : {}),
      });
    case 5:
      return createCardElement({ ...at, title: `c${r.int(99)}`, data: { n: r.int(9) } });
    case 6:
      return createFrameElement({ ...at, label: "seção", ...(r.chance(0.5) ? { presentationOrder: 1 + r.int(4) } : {}) });
    default:
      return createCustomElement("vindra.test.widget", { ...at, label: "w", data: { v: r.int(9) } });
  }
}

const pickIds = (r: Random, ids: readonly string[], count: number) =>
  ids.length === 0 ? [] : Array.from({ length: count }, () => r.pick(ids));

/** One random edit, of any kind the editor offers. */
function edit(r: Random, editor: TransactionEditor): void {
  const scene = editor.getScene();
  const ids = scene.elements.map((element) => element.id);
  const edgeIds = scene.edges.map((edge) => edge.id);
  switch (r.int(15)) {
    case 0:
      editor.addElement(anyElement(r));
      return;
    case 1: {
      // Same id, another kind: a replacement.
      const id = r.pick(ids.length ? ids : ["none"]);
      if (editor.getElement(id)) editor.addElement({ ...anyElement(r), id });
      return;
    }
    case 14: {
      // The members a group may take: elements in no other group.
      const group = scene.groups.length ? r.pick(scene.groups) : undefined;
      if (!group) return;
      const taken = new Set(scene.groups.filter((g) => g !== group).flatMap((g) => g.memberIds));
      const free = [...new Set(pickIds(r, ids, 4))].filter((id) => !taken.has(id));
      if (free.length >= 2) editor.updateGroup(group.id, free);
      return;
    }
    case 2:
      editor.moveElements(pickIds(r, ids, 1 + r.int(3)), r.int(40) - 20, r.int(40) - 20);
      return;
    case 3: {
      const id = r.pick(ids.length ? ids : ["none"]);
      const element = editor.getElement(id);
      if (!element) return;
      const patches = [
        { label: `l${r.int(99)}`, text: `x${r.int(99)}` },
        { width: 10 + r.int(400), locked: r.chance(0.5) },
        { caption: r.chance(0.5) ? null : "nova", assetId: r.chance(0.5) ? null : "asset-2" },
        { presentationOrder: r.chance(0.5) ? null : 1 + r.int(5) },
        { shape: r.chance(0.5) ? null : r.pick(SHAPE_CATALOGUE).id },
        { title: "t", body: "b", data: { n: r.int(5) } },
        { mindMapData: undefined, rotation: r.int(90) },
      ];
      editor.updateElement(id, r.pick(patches));
      return;
    }
    case 4:
      editor.updateElementsStyle(pickIds(r, ids, 2), {
        fill: r.pick(["#ffffff", "#000000", "transparent"]),
        strokeWidth: 1 + r.int(5),
      });
      return;
    case 5:
      editor.removeElements(pickIds(r, ids, 1 + r.int(2)));
      return;
    case 6:
    case 7: {
      if (ids.length < 2) return;
      editor.addEdge(
        createEdge(r.pick(ids), r.pick(ids), {
          ...(r.chance(0.5) ? { bendPoints: [{ x: r.int(100), y: r.int(100) }] } : {}),
          style: r.chance(0.5) ? { startMarker: true, startMarkerType: r.pick(EDGE_MARKERS).id } : {},
        }),
      );
      return;
    }
    case 8: {
      if (edgeIds.length === 0) return;
      const patches = [
        { label: `e${r.int(9)}`, sourceHandle: r.pick(["top", "left", null]) },
        { bendPoints: r.chance(0.5) ? null : [{ x: r.int(50), y: r.int(50) }], zIndex: r.int(5) },
        {
          style: {
            startMarkerType: r.chance(0.5) ? null : r.pick(EDGE_MARKERS).id,
            curve: r.pick(["bezier", "step", "straight"] as const),
          },
        },
        { target: r.pick(ids.length ? ids : ["none"]) },
      ];
      editor.updateEdge(r.pick(edgeIds), r.pick(patches));
      return;
    }
    case 9:
      editor.removeEdges(pickIds(r, edgeIds, 1));
      return;
    case 10:
      editor.groupElements(pickIds(r, ids, 2 + r.int(2)));
      return;
    case 11:
      editor.ungroupElements(pickIds(r, ids, 1));
      return;
    case 12:
      editor.setBackground(r.pick(["#fbfaf7", "#101010", "#e0f0ff"]));
      return;
    default:
      editor.setEdgeStyle(r.chance(0.3) ? null : defaultEdgeStyle({ curve: r.pick(["bezier", "step"] as const) }));
  }
}

/** A board of a few random elements, then a second one reached from it by random edits. */
export function randomPair(seed: number, edits = 20): { before: BoardScene; after: BoardScene } {
  const r = random(seed);
  const store = createSceneStore();
  store.transact("import", (editor) => {
    for (let n = 0; n < 8 + r.int(8); n++) editor.addElement(anyElement(r));
    const ids = editor.getScene().elements.map((element) => element.id);
    for (let n = 0; n < 5; n++) {
      editor.addEdge(
        createEdge(r.pick(ids), r.pick(ids), {
          bendPoints: [{ x: r.int(100), y: 0 }],
          style: { startMarker: true, startMarkerType: "circle" },
        }),
      );
    }
    editor.groupElements(ids.slice(0, 3));
    editor.groupElements(ids.slice(3, 5));
  });
  const before = store.getScene();
  for (let n = 0; n < edits; n++) store.transact("element", (editor) => edit(r, editor));
  return { before, after: store.getScene() };
}

/** The scene with each list sorted by id: what a board means, whatever the insertion order. */
export function canonical(scene: BoardScene) {
  const byId = <T extends { id: string }>(list: readonly T[]) => [...list].sort((a, b) => (a.id < b.id ? -1 : 1));
  return { ...scene, elements: byId(scene.elements), edges: byId(scene.edges), groups: byId(scene.groups ?? []) };
}
