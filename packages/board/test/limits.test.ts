import { BOARD_SCENE_LIMITS } from "@vindra/contract";
import { describe, expect, it } from "vitest";
import {
  applyElementPatch,
  applyOps,
  BoardParseError,
  createSceneStore,
  createShapeElement,
  decodeBoardOps,
  parseClipboard,
  parseScene,
  serializeScene,
  type BoardElement,
} from "../src/index.ts";

const rect = (over: Record<string, unknown> = {}) => ({ id: "a", type: "rectangle", x: 0, y: 0, width: 10, height: 10, ...over });
const scene = (elements: unknown[] = [rect()], edges: unknown[] = []) => ({ version: 1, elements, edges });
const only = (value: unknown): BoardElement => parseScene(scene([value])).elements[0]!;
/** An object nested `levels` deep, built without recursion. */
function nested(levels: number): Record<string, unknown> {
  let value: Record<string, unknown> = {};
  for (let level = 1; level < levels; level += 1) value = { inner: value };
  return value;
}
const rects = (count: number) => Array.from({ length: count }, (_, at) => rect({ id: `r${at}`, x: at }));
const { coordinate, size, rotation, elements: maxElements, dataDepth } = BOARD_SCENE_LIMITS;
/** A board at the element limit, built as records (reading 20,000 stored elements takes a while on a busy machine). */
const full = {
  version: 1 as const,
  elements: Array.from({ length: maxElements }, (_, at) => ({ ...createShapeElement("rectangle", { x: at }), id: `r${at}` })),
  edges: [],
  groups: [],
  background: "#fbfaf7",
};

describe("numbers of a scene within the board's range", () => {
  it("holds positions, sizes and rotation as finite numbers inside the range, whatever was stored", () => {
    const element = only(rect({ x: 1e300, y: -1e300, width: 1e300, height: 0, rotation: 1e308 }));
    expect([element.x, element.y, element.width, element.height, element.rotation]).toEqual([
      coordinate,
      -coordinate,
      size,
      1,
      rotation,
    ]);
    // Values inside the range stay exactly as they were.
    const kept = only(rect({ x: -12.5, y: 999_999, width: 640, height: 420, rotation: -45 }));
    expect([kept.x, kept.y, kept.width, kept.height, kept.rotation]).toEqual([-12.5, 999_999, 640, 420, -45]);
  });

  it("holds a stroke's points and a connector's bend points likewise", () => {
    const pen = only({ id: "p", type: "pen", x: 0, y: 0, width: 10, height: 10, points: [[1e300, -1e300, 0.5]] });
    expect(pen.type === "pen" && pen.points[0]).toEqual([size, -size, 0.5]);
    const parsed = parseScene(scene([rect()], [{ id: "e", source: "a", target: "a", bendPoints: [{ x: 1e300, y: 3 }] }]));
    expect(parsed.edges[0]!.bendPoints).toEqual([{ x: coordinate, y: 3 }]);
  });

  it("holds patched numbers too, from this client or a peer", () => {
    const element = only(rect());
    const patched = applyElementPatch(element, { x: 1e300, width: -5, height: 1e300, rotation: -1e308 });
    expect([patched.x, patched.width, patched.height, patched.rotation]).toEqual([coordinate, 1, size, -rotation]);
  });
});

describe("data of cards and outside elements", () => {
  const card = (data: unknown) => ({ id: "c", type: "card", x: 0, y: 0, width: 10, height: 10, data });

  it("refuses data nested deeper than the board takes, and takes data at the limit", () => {
    expect(() => parseScene(scene([card(nested(100_000))]))).toThrow(
      new BoardParseError("Os dados de um elemento do quadro excedem a profundidade permitida."),
    );
    expect(() => parseScene(scene([{ ...rect({ id: "u", type: "vindra.uml.class" }), extra: nested(dataDepth) }]))).toThrow(
      BoardParseError,
    );
    const atLimit = parseScene(scene([card(nested(dataDepth))]));
    // The scene is written out and read back: nothing in it is too deep to serialise.
    expect(parseScene(JSON.parse(serializeScene(atLimit)))).toEqual(atLimit);
  });

  it("keeps the old data when a patch brings data nested too deep", () => {
    const element = only(card({ kind: "a" }));
    expect(applyElementPatch(element, { data: nested(dataDepth + 1) })).toMatchObject({ data: { kind: "a" } });
    expect(applyElementPatch(element, { data: { kind: "b" } })).toMatchObject({ data: { kind: "b" } });
  });

  it("drops a peer's operation carrying data nested too deep, as it drops any it cannot read", () => {
    const ops = decodeBoardOps([
      { opId: "o1", type: "element.add", element: card(nested(100_000)) },
      { opId: "o2", type: "element.add", element: rect({ id: "fine" }) },
    ]);
    expect(ops.map((op) => op.opId)).toEqual(["o2"]);
  });
});

describe("how many elements a board takes", () => {
  it("refuses a scene or a clipboard with more elements than the limit, before reading them", () => {
    const message = "O quadro tem mais de 20.000 elementos, o limite de um quadro.";
    expect(maxElements).toBe(20_000);
    expect(() => parseScene(scene(rects(maxElements + 1)))).toThrow(message);
    expect(() => parseClipboard(scene(Array.from({ length: maxElements + 1 }, () => null)))).toThrow(message);
    expect(parseScene(scene(rects(maxElements))).elements).toHaveLength(maxElements);
  }, 30_000);

  it("skips a peer's new element past the limit, every client alike, but takes changes to those there", () => {
    const next = applyOps(full, [
      { opId: "o1", type: "element.add", element: { ...full.elements[0]!, id: "new" } },
      { opId: "o2", type: "element.replace", element: { ...full.elements[1]!, x: 77 } },
    ]);
    expect(next.elements).toHaveLength(maxElements);
    expect(next.elements.find((element) => element.id === "new")).toBeUndefined();
    expect(next.elements[1]!.x).toBe(77);
  });

  it("does not let this client's own changes take the board past the limit", () => {
    const store = createSceneStore({ scene: full, normalize: false });
    expect(store.addElement(createShapeElement("rectangle", { x: 1, y: 1 }), "element")).toBe(false);
    expect(store.getElementCount()).toBe(maxElements);
    // A peer's change was checked where it entered, and removing brings room back.
    expect(store.removeElements(["r0"], "delete")).toBe(true);
    expect(store.addElement(createShapeElement("rectangle", { x: 1, y: 1 }), "element")).toBe(true);
  });
});
