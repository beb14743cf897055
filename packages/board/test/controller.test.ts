import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  createBoardController,
  type BoardController,
  type BoardControllerOptions,
  type BoardKeyEvent,
  type ViewportAdapter,
} from "../src/controller/controller.ts";
import { initialTool, type BoardTool } from "../src/controller/tools.ts";
import { createNoteElement, createPenElement, createShapeElement } from "../src/scene/factories.ts";
import type { BoardScene } from "../src/scene/types.ts";

let controller: BoardController | null = null;

function mount(options: BoardControllerOptions = {}): BoardController {
  controller = createBoardController(options);
  return controller;
}

afterEach(() => {
  controller?.dispose();
  controller = null;
  vi.useRealTimers();
});

beforeEach(() => {
  vi.useFakeTimers();
});

function key(key: string, extra: Partial<BoardKeyEvent> = {}): BoardKeyEvent & { prevented: boolean } {
  const event = {
    key,
    code: extra.code ?? "",
    repeat: false,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    altKey: false,
    defaultPrevented: false,
    prevented: false,
    preventDefault() {
      event.prevented = true;
    },
    ...extra,
  };
  return event;
}

const ctx = (c: BoardController) => ({ ...c.getSnapshot(), ...c.operations });

function scene(...elements: BoardScene["elements"]): BoardScene {
  return { version: 1, elements, edges: [], groups: [], background: "#fbfaf7" };
}

function fakeViewport(): ViewportAdapter & { calls: unknown[][] } {
  const calls: unknown[][] = [];
  return {
    calls,
    getViewport: () => ({ x: 0, y: 0, zoom: 1 }),
    setViewport: (...args) => calls.push(["setViewport", ...args]),
    fitView: (options) => calls.push(["fitView", options]),
    zoomIn: (duration) => calls.push(["zoomIn", duration]),
    zoomOut: (duration) => calls.push(["zoomOut", duration]),
    size: () => ({ width: 800, height: 600 }),
  };
}

describe("tools", () => {
  it.each<{ tools: BoardTool[]; defaultTool?: BoardTool; readOnly?: boolean; expected: BoardTool }>([
    { tools: ["pen", "select"], expected: "select" },
    { tools: ["pen", "select"], defaultTool: "pen", expected: "pen" },
    { tools: ["pen", "select"], defaultTool: "pen", readOnly: true, expected: "select" },
    { tools: ["mindmap", "eraser", "note"], expected: "note" },
    { tools: ["mindmap", "image"], defaultTool: "mindmap", expected: "select" },
  ])(
    "the first tool of $tools (default $defaultTool, read-only $readOnly) is $expected",
    ({ tools, defaultTool, readOnly, expected }) => {
      expect(initialTool(tools, defaultTool, readOnly === true)).toBe(expected);
    },
  );

  it("keys choose only the offered tools; Escape returns to select", () => {
    const c = mount({ tools: ["select", "pen"] });
    const r = key("r");
    c.handleKeyDown(r);
    expect(ctx(c).tool).toBe("select");
    expect(r.prevented).toBe(false);
    c.handleKeyDown(key("p"));
    expect(ctx(c).tool).toBe("pen");
    c.handleKeyDown(key("Escape"));
    expect(ctx(c).tool).toBe("select");
  });

  it("drawing tools clear the selection; a read-only board keeps to select and hand", () => {
    const shape = createShapeElement("rectangle");
    const c = mount({ initialScene: scene(shape) });
    c.operations.setSelection([shape.id, "missing", shape.id]);
    expect(ctx(c).selection).toEqual([shape.id]);
    c.operations.setTool("arrow");
    expect(ctx(c).selection).toEqual([shape.id]);
    c.operations.setTool("rectangle");
    expect(ctx(c).selection).toEqual([]);
    c.setOptions({ readOnly: true });
    expect(ctx(c).tool).toBe("select");
    c.operations.setTool("pen");
    expect(ctx(c).tool).toBe("select");
    c.operations.setTool("hand");
    expect(ctx(c).tool).toBe("hand");
  });

  it("holding Ctrl turns snapping on while it is off, and blur ends it and space-panning", () => {
    const c = mount();
    expect(ctx(c).snapActive).toBe(false);
    c.trackModifiers({ key: "Control" }, true);
    expect(ctx(c).snapActive).toBe(true);
    c.trackModifiers({ key: "Control" }, false);
    expect(ctx(c).snapActive).toBe(false);
    c.handleKeyDown(key(" ", { code: "Space" }));
    c.trackModifiers({ key: "Meta" }, true);
    expect(ctx(c)).toMatchObject({ spacePan: true, snapActive: true });
    c.handleBlur();
    expect(ctx(c)).toMatchObject({ spacePan: false, snapActive: false });
  });
});

describe("Escape", () => {
  it("reverts a note's typed text without an undo step", () => {
    const note = createNoteElement({ text: "antes" });
    const c = mount({ initialScene: scene(note) });
    c.operations.beginEdit(note.id);
    expect(ctx(c).editingId).toBe(note.id);
    c.operations.updateElementLive(note.id, { text: "antes e depois" });
    expect(c.store.getElement(note.id)).toMatchObject({ text: "antes e depois" });
    c.handleKeyDown(key("Escape"));
    expect(c.store.getElement(note.id)).toMatchObject({ text: "antes" });
    expect(ctx(c)).toMatchObject({ editingId: null, canUndo: false, selection: [note.id] });
  });

  it("ending an edit makes one step; Escape with select clears the selection; an Escape already taken is left alone", () => {
    const note = createNoteElement();
    const c = mount({ initialScene: scene(note) });
    c.operations.beginEdit(note.id);
    c.operations.updateElementLive(note.id, { text: "a" });
    c.operations.updateElementLive(note.id, { text: "ab" });
    c.operations.endEdit();
    expect(ctx(c).canUndo).toBe(true);
    c.handleKeyDown(key("Escape", { defaultPrevented: true }));
    expect(ctx(c).selection).toEqual([note.id]);
    c.handleKeyDown(key("Escape"));
    expect(ctx(c).selection).toEqual([]);
    c.operations.undo();
    expect(c.store.getElement(note.id)).toMatchObject({ text: "" });
  });
});

describe("keys typed before an edit's field takes the keyboard", () => {
  it("are kept for the edited text, shortcuts and space-panning aside, and given once", () => {
    const note = createNoteElement();
    const c = mount({ initialScene: scene(note) });
    c.operations.beginEdit(note.id);
    const typed = ["O", "l", "á", " ", "n", "x", "Backspace", "🙂"].map((k) => key(k, k === " " ? { code: "Space" } : {}));
    for (const event of typed) c.handleKeyDown(event);
    expect(typed.every((event) => event.prevented)).toBe(true);
    expect(ctx(c)).toMatchObject({ tool: "select", spacePan: false, editingId: note.id });
    expect(c.operations.takeTypedAhead("other")).toBe("");
    c.handleKeyDown(key("a"));
    expect(c.operations.takeTypedAhead(note.id)).toBe("Olá n🙂a");
    expect(c.operations.takeTypedAhead(note.id)).toBe("");
  });

  it("leave shortcuts with modifiers and keys outside an edit to the board", () => {
    const note = createNoteElement();
    const c = mount({ initialScene: scene(note) });
    c.operations.beginEdit(note.id);
    const undo = key("z", { ctrlKey: true });
    c.handleKeyDown(undo);
    expect(c.operations.takeTypedAhead(note.id)).toBe("");
    c.operations.endEdit();
    c.handleKeyDown(key("r"));
    expect(ctx(c).tool).toBe("rectangle");
  });
});

describe("clipboard", () => {
  function clipboard() {
    let text = "";
    return {
      writeText: async (value: string) => {
        text = value;
      },
      readText: async () => text,
      set: (value: string) => {
        text = value;
      },
    };
  }

  it("copy then paste twice puts both copies 32 units from the originals, in one place", async () => {
    const shape = createShapeElement("rectangle", { x: 100, y: 50 });
    const system = clipboard();
    const c = mount({ initialScene: scene(shape), clipboard: system });
    c.operations.setSelection([shape.id]);
    c.operations.copySelection();
    await c.operations.pasteSelection();
    const first = ctx(c).selectedElements[0];
    await c.operations.pasteSelection();
    const second = ctx(c).selectedElements[0];
    expect(first).toMatchObject({ x: 132, y: 82 });
    expect(second).toMatchObject({ x: 132, y: 82 });
    expect(second?.id).not.toBe(first?.id);
    expect(c.store.getElementCount()).toBe(3);
    c.operations.undo();
    expect(c.store.getElementCount()).toBe(2);
  });

  it("text that is not a board clipboard pastes nothing and shows nothing; the internal copy is the fallback", async () => {
    const shape = createShapeElement("rectangle");
    const system = clipboard();
    const c = mount({ initialScene: scene(shape), clipboard: system });
    system.set("just words");
    await c.operations.pasteSelection();
    expect(c.store.getElementCount()).toBe(1);
    expect(ctx(c).notices).toEqual([]);
    c.operations.setSelection([shape.id]);
    c.operations.copySelection();
    system.set("words copied elsewhere later");
    c.operations.pasteText("still not a board");
    expect(c.store.getElementCount()).toBe(2);
  });

  it("the system clipboard's newer board content wins over the internal copy", async () => {
    const a = createShapeElement("rectangle", { label: "A" });
    const b = createShapeElement("ellipse", { label: "B", x: 400 });
    const system = clipboard();
    const c = mount({ initialScene: scene(a, b), clipboard: system });
    c.operations.setSelection([a.id]);
    c.operations.copySelection();
    const other = createBoardController({ initialScene: scene(b), clipboard: system });
    other.operations.setSelection([b.id]);
    other.operations.copySelection();
    other.dispose();
    await c.operations.pasteSelection();
    expect(ctx(c).selectedElements.map((e) => e.type)).toEqual(["ellipse"]);
  });
});

describe("selection actions", () => {
  it("Shift+arrow moves a grouped element and its partner by 10; quick presses undo as one; a locked member stays", () => {
    const a = createShapeElement("rectangle", { x: 0, y: 0 });
    const b = createShapeElement("rectangle", { x: 300, y: 0 });
    const locked = createShapeElement("rectangle", { x: 600, y: 0, locked: true });
    const c = mount({
      initialScene: { ...scene(a, b, locked), groups: [{ id: "g", memberIds: [a.id, b.id, locked.id] }] },
    });
    c.operations.setSelection([a.id]);
    c.handleKeyDown(key("ArrowRight", { shiftKey: true }));
    vi.advanceTimersByTime(300);
    c.handleKeyDown(key("ArrowRight", { shiftKey: true }));
    expect(c.store.getElement(a.id)?.x).toBe(20);
    expect(c.store.getElement(b.id)?.x).toBe(320);
    expect(c.store.getElement(locked.id)?.x).toBe(600);
    vi.advanceTimersByTime(600);
    expect(ctx(c).canUndo).toBe(true);
    c.operations.undo();
    expect(c.store.getElement(a.id)?.x).toBe(0);
    expect(ctx(c).canUndo).toBe(false);
  });

  it("align leaves locked elements in place", () => {
    const a = createShapeElement("rectangle", { x: 0, y: 0 });
    const b = createShapeElement("rectangle", { x: 300, y: 200 });
    const locked = createShapeElement("rectangle", { x: 600, y: 400, locked: true });
    const c = mount({ initialScene: scene(a, b, locked) });
    c.operations.setSelection([a.id, b.id, locked.id]);
    c.operations.alignSelection("left");
    expect([a, b, locked].map((e) => c.store.getElement(e.id)?.x)).toEqual([0, 0, 600]);
  });

  it("grouping needs two elements; notices keep the three newest and leave after 3.6 s", () => {
    const a = createShapeElement("rectangle");
    const b = createShapeElement("rectangle");
    const c = mount({ initialScene: scene(a, b) });
    c.operations.setSelection([a.id]);
    expect(c.operations.groupSelection()).toBeNull();
    expect(ctx(c).notices.map((n) => [n.message, n.tone])).toEqual([["Selecione pelo menos 2 elementos para agrupar.", "error"]]);
    c.operations.setSelection([a.id, b.id]);
    expect(c.operations.groupSelection()).toEqual(expect.any(String));
    c.operations.notify("três");
    vi.advanceTimersByTime(1000);
    c.operations.notify("quatro");
    expect(ctx(c).notices.map((n) => n.message)).toEqual(["Elementos agrupados.", "três", "quatro"]);
    vi.advanceTimersByTime(2600);
    expect(ctx(c).notices.map((n) => n.message)).toEqual(["quatro"]);
    vi.advanceTimersByTime(1000);
    expect(ctx(c).notices).toEqual([]);
    expect(c.operations.ungroupSelection()).toHaveLength(1);
    expect(ctx(c).notices.map((n) => n.message)).toEqual(["Grupo desfeito."]);
  });

  it("deleting removes touching edges and is one undo step", () => {
    const a = createShapeElement("rectangle");
    const b = createShapeElement("rectangle", { x: 400 });
    const c = mount({ initialScene: scene(a, b) });
    const edgeId = c.operations.addConnectedElement(createShapeElement("ellipse", { x: 800 }), { source: b.id });
    expect(c.store.getScene().edges).toHaveLength(1);
    c.operations.setSelection([b.id]);
    c.handleKeyDown(key("Delete"));
    expect(c.store.getScene().edges).toHaveLength(0);
    expect(c.store.getElement(edgeId)).toBeDefined();
    c.operations.undo();
    expect(c.store.getScene().edges).toHaveLength(1);
  });
});

describe("adding content", () => {
  it("a connected element to the right of its source takes the edge on its left side", () => {
    const source = createShapeElement("rectangle", { x: 0, y: 0 });
    const c = mount({ initialScene: scene(source) });
    const id = c.operations.addConnectedElement(createShapeElement("rectangle", { x: 400, y: 40 }), {
      source: source.id,
      sourceHandle: "right",
    });
    const [edge] = c.store.getScene().edges;
    expect(edge).toMatchObject({ source: source.id, target: id, sourceHandle: "right", targetHandle: "left" });
    expect(edge?.style.stroke).toBe("#2f2a3d");
    expect(ctx(c).selection).toEqual([id]);
    c.operations.undo();
    expect(c.store.getScene()).toMatchObject({ elements: [source], edges: [] });
  });

  it("sections go below everything, other elements on top", () => {
    const shape = createShapeElement("rectangle", { zIndex: 5 });
    const c = mount({ initialScene: scene(shape) });
    const frame = c.operations.addElement({ ...createShapeElement("rectangle"), type: "frame", label: "" } as never);
    const top = c.operations.addElement(createShapeElement("ellipse"));
    expect(c.store.getElement(frame)?.zIndex).toBe(0);
    expect(c.store.getElement(top)?.zIndex).toBe(6);
  });

  it.each([
    { size: [2000, 1000], expected: [480, 240] },
    { size: [100, 50], expected: [100, 50] },
    { size: [40, 20], expected: [80, 60] },
  ])("an image of $size becomes an element of $expected", async ({ size, expected }) => {
    const viewport = fakeViewport();
    const c = mount({
      prepareImage: async () => ({ dataUrl: "data:image/png;base64,AA==", width: size[0]!, height: size[1]!, type: "image/png" }),
    });
    c.setViewportAdapter(viewport);
    const id = await c.operations.addImage(new File([new Uint8Array(4)], "foto.png", { type: "image/png" }));
    const element = c.store.getElement(id ?? "");
    expect(element).toMatchObject({ type: "image", width: expected[0], height: expected[1], alt: "foto.png" });
    expect(element!.x + element!.width / 2).toBe(400);
  });

  it("a file that is not an image, or a failed preparation, shows an error notice; a persisted asset is used", async () => {
    const c = mount({
      prepareImage: async () => ({ dataUrl: "data:image/png;base64,AA==", width: 10, height: 10, type: "image/png" }),
      persistImage: async (image) => (image.alt === "vazio.png" ? null : { src: "", assetId: "asset-1" }),
    });
    expect(await c.operations.addImage(new File(["{}"], "a.json", { type: "application/json" }))).toBeNull();
    expect(ctx(c).notices.at(-1)?.message).toBe("O arquivo escolhido não é uma imagem.");
    expect(await c.operations.addImage(new File(["x"], "vazio.png", { type: "image/png" }))).toBeNull();
    expect(c.store.getElementCount()).toBe(0);
    const id = await c.operations.addImage(new File(["x"], "b.png", { type: "image/png" }));
    expect(c.store.getElement(id!)).toMatchObject({ assetId: "asset-1", src: "" });
    const bare = mount({ prepareImage: async () => Promise.reject(new Error("")) });
    await bare.operations.addImage(new File(["x"], "c.png", { type: "image/png" }));
    expect(ctx(bare).notices.at(-1)).toMatchObject({ message: "Não foi possível adicionar a imagem.", tone: "error" });
  });
});

describe("handle", () => {
  it("fitView on an empty board returns to the origin at zoom 1; import fits on the next tick", () => {
    const viewport = fakeViewport();
    const c = mount();
    c.setViewportAdapter(viewport);
    c.handle.fitView();
    expect(viewport.calls).toEqual([["setViewport", { x: 0, y: 0, zoom: 1 }, 150]]);
    const changed = c.handle.importJson(JSON.stringify(scene(createShapeElement("rectangle"))));
    expect(changed).toBe(true);
    expect(viewport.calls).toHaveLength(1);
    vi.advanceTimersByTime(0);
    expect(viewport.calls[1]).toEqual(["fitView", { padding: 0.22, maxZoom: 1, duration: 180 }]);
    expect(ctx(c).canUndo).toBe(true);
    expect(() => c.handle.importJson("{")).toThrow();
  });

  it("refuses a file whose element is too large to be saved, before anything changes", { timeout: 20_000 }, () => {
    const c = mount();
    // One pen stroke of 100,000 points with long coordinates: some 4.4 MB as JSON, over the 4 MiB of a batch.
    const points = Array.from({ length: 100_000 }, (_, at): [number, number, number] => [at * Math.PI, at * Math.E, 0.5]);
    const stroke = createPenElement({ points });
    expect(() => c.handle.importJson(JSON.stringify(scene(stroke)))).toThrow(
      "Um elemento deste arquivo é grande demais para ser salvo no quadro. Simplifique-o ou divida o arquivo.",
    );
    expect(c.handle.getScene().elements).toEqual([]);
  });

  it("remote operations clear the history and drop vanished ids from the selection", () => {
    const shape = createShapeElement("rectangle");
    const c = mount({ initialScene: scene(shape) });
    c.operations.addElement(createShapeElement("ellipse"));
    c.operations.setSelection([shape.id]);
    expect(c.handle.applyRemoteOps([])).toBe(false);
    expect(c.handle.applyRemoteOps([{ opId: "op_1", type: "element.remove", elementId: shape.id }])).toBe(true);
    expect(ctx(c)).toMatchObject({ selection: [], canUndo: false });
  });

  it("the host hears viewport moves only when they differ", () => {
    const seen: unknown[] = [];
    const c = mount({ onViewportChange: (v) => seen.push(v) });
    c.reportViewport({ x: 1, y: 1, zoom: 1 });
    c.reportViewport({ x: 1.005, y: 1, zoom: 1.0005 });
    c.reportViewport({ x: 1, y: 1, zoom: 1.01 });
    expect(seen).toHaveLength(2);
  });
});
