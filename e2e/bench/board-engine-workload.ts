// The board engine's hot paths on a board of `count` elements, timed where they run: in Node and in the
// page (this module is bundled for Chromium by board-engine-bench.ts). Uses nothing but the board package.
import {
  applyOps,
  createBoardHistory,
  createEdge,
  createSceneStore,
  emptyChangeSet,
  mergeChangeSet,
  parseScene,
  serializeScene,
  type BoardOp,
  type BoardScene,
  type TransactionEvent,
} from "@vindra/board";
import { sampleStats, type SampleStats } from "./stats.js";

export interface EngineFigures {
  count: number;
  /** Milliseconds: a store with its spatial index over an already parsed scene. */
  storeCreation: SampleStats;
  /** Milliseconds: the same from the stored board JSON, the scene parser included. */
  storeCreationParsed: SampleStats;
  /** Microseconds: one 1920 x 1080 viewport query. */
  viewportQuery: SampleStats;
  /** Milliseconds: moving 50 elements in one transaction, merged into the open interaction's change set. */
  dragTick: SampleStats;
  /** Milliseconds: applying 1,000 mixed operations to the board. */
  mixedOps: SampleStats;
  /** Milliseconds: undoing a 50-element drag (history answer plus installing it in the store). */
  undo: SampleStats;
}

/**
 * Samples of `run`; with `batch` above 1 each sample is the mean of that many runs, since a page's
 * clock may step in tenths of a millisecond.
 */
function time(
  rounds: number,
  run: (round: number) => void,
  options: { setup?: (round: number) => void; batch?: number } = {},
): SampleStats {
  const batch = options.batch ?? 1;
  const samples: number[] = [];
  for (let round = 0; round < rounds; round++) {
    options.setup?.(round);
    const start = performance.now();
    for (let n = 0; n < batch; n++) run(round * batch + n);
    samples.push((performance.now() - start) / batch);
  }
  return sampleStats(samples);
}

/** Deterministic numbers, so every run and both runtimes build the same board. */
function sequence(seed: number) {
  let state = seed >>> 0;
  return (max: number) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % max;
  };
}

const id = (n: number) => `b_${n}`;

/** A stored board: elements on a grid of 200 x 150 cells (100 per row), a connector for every fourth, a group per hundred. */
export function boardJson(count: number): unknown {
  const elements = Array.from({ length: count }, (_, n) => {
    const common = { id: id(n), x: (n % 100) * 200, y: Math.floor(n / 100) * 150, width: 160, height: 100, zIndex: n + 1 };
    switch (n % 5) {
      case 0:
        return { ...common, type: "note", text: `Nota ${n}`, style: { fill: "#fef3c7" } };
      case 1:
        return { ...common, type: "text", text: `Texto ${n}` };
      default:
        return { ...common, type: "rectangle", label: `Forma ${n}`, style: { fill: "#eee9ff", stroke: "#5b46c4" } };
    }
  });
  const edges = Array.from({ length: Math.floor(count / 4) }, (_, n) =>
    createEdge(id(n * 4), id(n * 4 + 1), { id: `edge_${n}` }),
  );
  const groups = Array.from({ length: Math.floor(count / 100) }, (_, n) => ({
    id: `group_${n}`,
    memberIds: [id(n * 100 + 2), id(n * 100 + 3)],
  }));
  // In stored form, as a saved board holds it: every style field written out.
  return JSON.parse(serializeScene(parseScene({ version: 1, elements, edges, groups, background: "#fbfaf7" })));
}

export function mixedOpsFor(scene: BoardScene, count: number, seed: number): BoardOp[] {
  const next = sequence(seed);
  const ops: BoardOp[] = [];
  const element = () => id(next(count));
  for (let n = 0; n < 1000; n++) {
    const kind = next(100);
    const opId = `op_${seed}_${n}`;
    if (kind < 60) ops.push({ opId, type: "element.update", elementId: element(), patch: { x: next(20_000), y: next(15_000) } });
    else if (kind < 70)
      ops.push({ opId, type: "element.update", elementId: element(), patch: { style: { fill: "#d0f0c0" }, label: `L${n}` } });
    else if (kind < 80) {
      const base = scene.elements[next(scene.elements.length)]!;
      ops.push({ opId, type: "element.add", element: { ...base, id: `new_${seed}_${n}`, x: next(20_000) } });
    } else if (kind < 88) ops.push({ opId, type: "element.remove", elementId: element() });
    else if (kind < 95)
      ops.push({ opId, type: "edge.add", edge: createEdge(element(), element(), { id: `edge_new_${seed}_${n}` }) });
    else if (kind < 98)
      ops.push({ opId, type: "edge.update", edgeId: `edge_${next(Math.floor(count / 4))}`, patch: { label: `e${n}` } });
    else ops.push({ opId, type: "scene.background", background: n % 2 ? "#ffffff" : "#fbfaf7" });
  }
  return ops;
}

export function runEngineWorkload(count: number): EngineFigures {
  const raw = boardJson(count);
  const scene = parseScene(raw);

  const storeCreationParsed = time(15, () => void createSceneStore({ scene: raw }));
  const storeCreation = time(30, () => void createSceneStore({ scene, normalize: false }));

  const store = createSceneStore({ scene, normalize: false });
  const spot = sequence(7);
  const width = 100 * 200;
  const height = Math.ceil(count / 100) * 150;
  const viewports = Array.from({ length: 8000 }, () => ({
    x: spot(width) - 960,
    y: spot(height) - 540,
    width: 1920,
    height: 1080,
  }));
  let found = 0;
  const viewportQuery = time(
    80,
    (n) => {
      found += store.query(viewports[n]!, 0).length;
    },
    { batch: 100 },
  );
  viewportQuery.median *= 1000;
  viewportQuery.p95 *= 1000;

  // A drag as the history protocol sees it: each tick's change set merged into the interaction's.
  const dragged = Array.from({ length: 50 }, (_, n) => id(Math.floor(count / 2) + n));
  let interaction = emptyChangeSet();
  store.subscribeTransactions((event: TransactionEvent) => void mergeChangeSet(interaction, event.changes));
  const dragTick = time(60, (n) => void store.moveElements(dragged, n % 2 ? 3 : -2, 1), { batch: 10 });

  const mixed = Array.from({ length: 20 }, (_, round) => mixedOpsFor(scene, count, round + 1));
  const mixedOpsStats = time(60, (round) => void applyOps(scene, mixed[round % mixed.length]!));

  const board = createBoardHistory({ store });
  const undo = time(60, () => void board.undo(), {
    setup: () => {
      interaction = emptyChangeSet();
      board.beginInteraction();
      for (let tick = 0; tick < 10; tick++)
        board.updateElementsLive(dragged.map((target) => ({ id: target, patch: { x: 1000 + tick * 5 } })));
      board.endInteraction();
    },
  });
  board.dispose();
  store.destroy();
  if (found === 0) throw new Error("the viewport queries found nothing");

  return { count, storeCreation, storeCreationParsed, viewportQuery, dragTick, mixedOps: mixedOpsStats, undo };
}
