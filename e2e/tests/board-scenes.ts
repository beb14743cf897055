// Scenes of the board's browser tests and benchmark.
import {
  createEdge,
  createFrameElement,
  createNoteElement,
  createShapeElement,
  createTextElement,
  type BoardElement,
  type BoardScene,
} from "../../packages/board/src/index";

const scene = (elements: BoardElement[], edges: BoardScene["edges"] = []): BoardScene => ({
  version: 1,
  elements,
  edges,
  groups: [],
  background: "#fbfaf7",
});

/** Two labelled rectangles side by side, far enough apart to draw a connector between them. */
export function boardPairScene(): BoardScene {
  const a = createShapeElement("rectangle", { x: 100, y: 120, label: "A" });
  const b = createShapeElement("rectangle", { x: 520, y: 120, label: "B" });
  return scene([
    { ...a, id: "shape-a" },
    { ...b, id: "shape-b" },
  ]);
}

/** A section holding a shape and a locked shape, and a group of two shapes beside it. */
export function boardSectionScene(): BoardScene {
  const frame = { ...createFrameElement({ x: 100, y: 100, width: 500, height: 400, label: "Seção", zIndex: 0 }), id: "section" };
  const inside = { ...createShapeElement("rectangle", { x: 150, y: 150, zIndex: 1 }), id: "inside" };
  const locked = { ...createShapeElement("ellipse", { x: 380, y: 300, zIndex: 2, locked: true }), id: "locked" };
  const first = { ...createShapeElement("rectangle", { x: 700, y: 150, zIndex: 3 }), id: "first" };
  const second = { ...createShapeElement("rectangle", { x: 700, y: 350, zIndex: 4 }), id: "second" };
  return { ...scene([frame, inside, locked, first, second]), groups: [{ id: "pair", memberIds: ["first", "second"] }] };
}

/** One rectangle as the tool makes it. */
export function boardRectangleScene(): BoardScene {
  return scene([{ ...createShapeElement("rectangle"), id: "only" }]);
}

/** Three sections side by side with a note in each, the last one given the first place in the presentation. */
export function boardSlidesScene(): BoardScene {
  const elements: BoardElement[] = [];
  ["Abertura", "Meio", "Fim"].forEach((label, i) => {
    const x = i * 800;
    const order = i === 2 ? { presentationOrder: 1 } : {};
    elements.push({ ...createFrameElement({ x, y: 0, width: 640, height: 420, label, zIndex: -1, ...order }), id: `slide-${i}` });
    elements.push({ ...createNoteElement({ x: x + 200, y: 120, text: `Nota ${label}` }), id: `note-${i}` });
  });
  return scene(elements);
}

/** The benchmark grid of `count` elements with five sections over it, for stepping through a presentation. */
export function boardDeckScene(count = 1_000): BoardScene {
  const grid = boardBenchScene(count);
  const sections = Array.from({ length: 5 }, (_, i) => ({
    ...createFrameElement({ x: i * 3800, y: -40, width: 3600, height: 1100, label: `Parte ${i + 1}`, zIndex: -1 }),
    id: `part-${i}`,
  }));
  return { ...grid, elements: [...sections, ...grid.elements] };
}

/**
 * A grid of `count` shapes, notes and texts, 100 to a row, with a connector between every tenth neighbours;
 * 10,000 of them fit in 1900 × 1050 pixels at zoom 0.1.
 */
export function boardBenchScene(count: number): BoardScene {
  const elements: BoardElement[] = [];
  const edges: BoardScene["edges"] = [];
  for (let i = 0; i < count; i++) {
    const x = (i % 100) * 190;
    const y = Math.floor(i / 100) * 105;
    const kind = i % 4;
    const options = { x, y, width: 160, height: 80, zIndex: i + 1 };
    const element =
      kind === 0
        ? createShapeElement("rectangle", { ...options, label: `Item ${i}` })
        : kind === 1
          ? createNoteElement({ ...options, text: `Nota ${i}` })
          : kind === 2
            ? createShapeElement("ellipse", { ...options, label: `Elipse ${i}` })
            : createTextElement({ ...options, text: `Texto ${i}` });
    elements.push({ ...element, id: `el-${i}` });
    if (i % 10 === 1) edges.push(createEdge(`el-${i - 1}`, `el-${i}`, { id: `edge-${i}`, zIndex: i }));
  }
  return scene(elements, edges);
}
