import { describe, expect, it, vi } from "vitest";
import {
  createSceneStore,
  defaultEdgeStyle,
  parseScene,
  type BoardScene,
  type SceneStore,
  type TransactionEditor,
  type TransactionEvent,
} from "../src/index.ts";

/** a, b, c in a row; edges a→b and a→c; group {a, b}; d far away. */
function sample(): BoardScene {
  const box = (id: string, x: number, y = 0) => ({ id, type: "rectangle", x, y, width: 100, height: 100, label: id });
  return parseScene({
    version: 1,
    elements: [box("a", 0), box("b", 200), box("c", 400), box("d", 5000, 5000)],
    edges: [
      { id: "ab", source: "a", target: "b", label: "x" },
      { id: "ac", source: "a", target: "c" },
    ],
    groups: [{ id: "g", memberIds: ["a", "b"] }],
    edgeStyle: defaultEdgeStyle(),
  });
}

const storeOf = (scene = sample()) => createSceneStore({ scene });

describe("transactions that change nothing answer false and keep the version", () => {
  const cases: [string, (e: TransactionEditor) => void][] = [
    ["a patch that sets what is there", (e) => e.updateElement("a", { x: 0, label: "a" })],
    ["a patch for a missing id", (e) => e.updateElement("zz", { x: 5 })],
    ["a move by nothing", (e) => e.moveElements(["a"], 0, 0)],
    ["the same background", (e) => e.setBackground(e.getScene().background)],
    ["an invalid background", (e) => e.setBackground("url(javascript:1)")],
    ["an equal edge style", (e) => e.setEdgeStyle(defaultEdgeStyle())],
    ["the label an edge has", (e) => e.updateEdgesLabel(["ab"], "x")],
    ["an edge patch with equal values", (e) => e.updateEdge("ab", { source: "a", style: { curve: "step" } })],
    [
      "an element style equal field by field",
      (e) => e.updateElementsStyle(["a"], { strokeWidth: e.getElement("a")!.style.strokeWidth }),
    ],
    ["the same group members", (e) => e.updateGroup("g", ["a", "b", "a"])],
    ["removing what is not there", (e) => e.removeElements(["zz"])],
    [
      "adding and removing an element",
      (e) => {
        e.addElement({ ...e.getElement("a")!, id: "tmp" });
        e.removeElements(["tmp"]);
      },
    ],
  ];
  it.each(cases)("%s", (_, fn) => {
    const store = storeOf();
    const scene = store.getScene();
    const heard = vi.fn();
    store.subscribe(heard);
    expect(store.transact("element", fn)).toBe(false);
    expect(store.getVersion()).toBe(0);
    expect(store.getScene()).toBe(scene);
    expect(heard).not.toHaveBeenCalled();
  });
});

describe("a throwing transaction", () => {
  it("leaves the very same scene, version and index, and tells nobody", () => {
    const store = storeOf();
    const scene = store.getScene();
    const heard = vi.fn();
    store.subscribe(heard);
    store.subscribeTransactions(heard);
    expect(() =>
      store.transact("element", (e) => {
        e.addElement({ ...e.getElement("a")!, id: "new", x: 9000, y: 9000 });
        e.removeElements(["b"]);
        e.setBackground("#000000");
        e.groupElements(["c", "d"]);
        throw new Error("boom");
      }),
    ).toThrow("boom");
    expect(store.getScene()).toBe(scene);
    expect(store.getVersion()).toBe(0);
    expect(store.getElement("new")).toBeUndefined();
    expect(store.getElement("b")).toBe(scene.elements[1]);
    expect(store.query({ x: 8900, y: 8900, width: 300, height: 300 })).toEqual([]);
    expect(heard).not.toHaveBeenCalled();
    // The next transaction starts from the restored state.
    expect(store.moveElements(["a"], 5, 0)).toBe(true);
    expect(store.getScene().elements.map((e) => e.id)).toEqual(["a", "b", "c", "d"]);
  });
});

describe("change sets and events", () => {
  it("removing the source of two edges and a member of a two-member group gives 1, 2 and 1 entries", () => {
    const store = storeOf();
    const events: TransactionEvent[] = [];
    store.subscribeTransactions((event) => events.push(event));
    expect(store.removeElements(["a"])).toBe(true);
    const [event] = events;
    expect(event!.reason).toBe("delete");
    expect(event!.version).toBe(1);
    expect(event!.changes.elements.map((entry) => [entry.id, entry.after])).toEqual([["a", undefined]]);
    expect(event!.edges.sort()).toEqual(["ab", "ac"]);
    expect(event!.changes.groups).toEqual([{ id: "g", before: sample().groups[0] }]);
    expect(event!.scene.groups).toEqual([]);
    expect(event!.scene).toBe(store.getScene());
  });

  it("tells element, edge, plain and transaction listeners in that order, each record only when it changed", () => {
    const store = storeOf();
    const calls: string[] = [];
    store.subscribeTransactions(() => calls.push("transaction"));
    store.subscribe(() => calls.push("plain"));
    store.subscribeEdge("ab", () => calls.push("edge ab"));
    store.subscribeElement("c", () => calls.push("element c"));
    const stop = store.subscribeElement("b", () => calls.push("element b"));
    store.transact("element", (e) => {
      e.updateElement("b", { label: "B" });
      e.updateEdge("ab", { label: "y" });
    });
    expect(calls).toEqual(["element b", "edge ab", "plain", "transaction"]);
    stop();
    calls.length = 0;
    store.updateElement("b", { label: "C" });
    expect(calls).toEqual(["plain", "transaction"]);
  });

  it("keeps untouched records and lists, and the scene value until the next change", () => {
    const store = storeOf();
    const before = store.getScene();
    store.moveElements(["b"], 10, 0);
    const after = store.getScene();
    expect(store.getScene()).toBe(after);
    expect(after.elements[0]).toBe(before.elements[0]);
    expect(after.elements[1]!.x).toBe(210);
    expect(after.edges).toBe(before.edges);
    expect(after.groups).toBe(before.groups);
    expect(store.getVersion()).toBe(1);
  });

  it("a patch carrying style always makes a new record and so always counts", () => {
    const store = storeOf();
    expect(store.updateElement("a", { style: {} })).toBe(true);
  });

  it("groups through the scene-level rule and ungroups", () => {
    const store = storeOf();
    const id = store.groupElements(["b", "c"]);
    expect(id).toMatch(/^group_/);
    // b's old group is dissolved as a whole.
    expect(store.getScene().groups).toEqual([{ id, memberIds: ["b", "c"] }]);
    expect(store.groupElements(["c", "zz"])).toBeNull();
    expect(store.ungroupElements(["c"])).toEqual([id]);
    expect(store.getScene().groups).toEqual([]);
  });

  it("removing elements updates the groups that keep two members", () => {
    const scene = parseScene({ ...JSON.parse(JSON.stringify(sample())), groups: [{ id: "g3", memberIds: ["a", "b", "c"] }] });
    const store = storeOf(scene);
    store.removeElements(["c"]);
    expect(store.getGroup("g3")!.memberIds).toEqual(["a", "b"]);
  });
});

describe("whole-scene replacement", () => {
  it("installs the value itself, bumps the version and reports what differs by identity", () => {
    const store = storeOf();
    const current = store.getScene();
    expect(store.replaceScene(current)).toBe(false);
    const events: TransactionEvent[] = [];
    store.subscribeTransactions((event) => events.push(event));
    const next: BoardScene = { ...current, elements: [current.elements[0]!, { ...current.elements[1]!, x: 7 }], edges: [] };
    expect(store.replaceScene(next)).toBe(true);
    expect(store.getScene()).toBe(next);
    expect(store.getVersion()).toBe(1);
    expect(events[0]!.reason).toBe("import");
    expect(events[0]!.elements.sort()).toEqual(["b", "c", "d"]);
    expect(events[0]!.edges.sort()).toEqual(["ab", "ac"]);
    expect(store.query({ x: 390, y: 0, width: 200, height: 50 })).toEqual([]);
    expect(store.getElementCount()).toBe(2);
    expect(store.getSceneItemCount()).toBe(2);
  });
});

describe("the spatial index follows the store", () => {
  it("answers moved, added and removed elements", () => {
    const store = storeOf();
    const ids = (s: SceneStore, x: number, y: number) => s.query({ x, y, width: 50, height: 50 }).map((e) => e.id);
    expect(ids(store, 10, 10)).toEqual(["a"]);
    store.moveElements(["a"], 1000, 0);
    expect(ids(store, 10, 10)).toEqual([]);
    expect(ids(store, 1010, 10)).toEqual(["a"]);
    store.removeElements(["a"]);
    expect(ids(store, 1010, 10)).toEqual([]);
    expect(store.query({ x: 4990, y: 4990, width: 5, height: 5 }, 20).map((e) => e.id)).toEqual(["d"]);
  });
});

describe("creation and destruction", () => {
  it("parses the initial scene unless told not to", () => {
    const raw = { version: 1, elements: [{ id: "a", type: "text", x: 0, y: 0, width: 0, height: 5 }], edges: [] };
    expect(createSceneStore({ scene: raw }).getElement("a")!.width).toBe(1);
    expect(() => createSceneStore({ scene: { version: 2 } })).toThrow("A versão do quadro salvo não é reconhecida.");
    const given = sample();
    expect(createSceneStore({ scene: given, normalize: false }).getScene()).toBe(given);
    expect(createSceneStore().getScene().elements).toEqual([]);
  });

  it("answers false to everything once destroyed", () => {
    const store = storeOf();
    const heard = vi.fn();
    store.subscribe(heard);
    store.destroy();
    expect(store.moveElements(["a"], 1, 1)).toBe(false);
    expect(store.replaceScene({ ...store.getScene() })).toBe(false);
    expect(store.query({ x: 0, y: 0, width: 100, height: 100 })).toEqual([]);
    expect(heard).not.toHaveBeenCalled();
  });
});
