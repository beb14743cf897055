import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  HISTORY_TOO_LARGE_NOTICE,
  createBoardHistory,
  createHistoryStack,
  createSceneStore,
  createTextElement,
  emptyChangeSet,
  parseScene,
  type BoardElement,
  type BoardHistory,
  type BoardScene,
  type ChangeSet,
  type SceneStore,
  type TransactionEvent,
} from "../src/index.ts";

function sample(): BoardScene {
  const box = (id: string, x: number) => ({ id, type: "rectangle", x, y: 0, width: 100, height: 100, label: id });
  return parseScene({ version: 1, elements: [box("a", 0), box("b", 200)], edges: [] });
}

/** A change set moving a copy of element a to x. */
function moveOf(scene: BoardScene, x: number): ChangeSet {
  const a = scene.elements[0]!;
  return { ...emptyChangeSet(), elements: [{ id: "a", before: a, after: { ...a, x } }] };
}

describe("history stack", () => {
  it("keeps the last 100 of 101 records, and a record after an undo empties the redo stack", () => {
    const history = createHistoryStack();
    const scene = sample();
    for (let n = 1; n <= 101; n++) expect(history.recordChanges(moveOf(scene, n))).toBe(true);
    expect(history.length).toBe(100);
    let undone: BoardScene | undefined = scene;
    for (let n = 0; n < 100; n++) undone = history.undo(undone!);
    // The oldest kept step went from 0 to 2: the record of x 1 was dropped.
    expect(undone!.elements[0]!.x).toBe(0);
    expect(history.undo(undone!)).toBeUndefined();
    expect(history.canRedo).toBe(true);
    expect(history.recordChanges(moveOf(scene, 5))).toBe(true);
    expect(history.canRedo).toBe(false);
    expect(history.redo(scene)).toBeUndefined();
  });

  it("does not record empty change sets nor entries that changed nothing", () => {
    const history = createHistoryStack();
    const a = sample().elements[0]!;
    expect(history.recordChanges(emptyChangeSet())).toBe(false);
    expect(history.recordChanges({ ...emptyChangeSet(), elements: [{ id: "a", before: a, after: a }] })).toBe(false);
    expect(history.bytes).toBe(0);
  });

  it("undo applies to the present scene: a record untouched by the step keeps its state", () => {
    const history = createHistoryStack();
    const scene = sample();
    history.recordChanges(moveOf(scene, 50));
    const [a, b] = scene.elements;
    const present: BoardScene = { ...scene, elements: [{ ...a!, x: 50 }, { ...b!, label: "remoto" } as BoardElement] };
    const undone = history.undo(present)!;
    expect(undone.elements[0]).toBe(a);
    expect(undone.elements[1]).toBe(present.elements[1]);
    expect(history.redo(undone)!.elements[0]!.x).toBe(50);
  });

  it("trims the oldest entries beyond the memory limit and refuses a single change larger than it, with a notice", () => {
    const tooLarge = vi.fn();
    const scene = sample();
    const one = createHistoryStack({ memoryLimit: 1 }).recordChanges(moveOf(scene, 1));
    expect(one).toBe(false);
    const entryBytes = (() => {
      const probe = createHistoryStack();
      probe.recordChanges(moveOf(scene, 1));
      return probe.bytes;
    })();
    const history = createHistoryStack({ memoryLimit: entryBytes * 2, onTooLarge: tooLarge });
    history.recordChanges(moveOf(scene, 1));
    history.recordChanges(moveOf(scene, 2));
    history.recordChanges(moveOf(scene, 3));
    expect(history.length).toBe(2);
    const a = scene.elements[0]!;
    const huge: ChangeSet = {
      ...emptyChangeSet(),
      elements: [{ id: "a", before: a, after: { ...a, label: "x".repeat(entryBytes * 3) } as BoardElement }],
    };
    expect(history.recordChanges(huge)).toBe(false);
    expect(history.canUndo).toBe(false);
    expect(tooLarge).toHaveBeenCalledOnce();
  });
});

describe("history protocol of a mounted board", () => {
  let store: SceneStore;
  let board: BoardHistory;
  let events: TransactionEvent[];
  let notices: string[];
  beforeEach(() => {
    vi.useFakeTimers();
    store = createSceneStore({ scene: sample() });
    events = [];
    notices = [];
    board = createBoardHistory({ store, onTransaction: (event) => events.push(event), onNotice: (text) => notices.push(text) });
  });
  afterEach(() => {
    board.dispose();
    vi.useRealTimers();
  });

  const x = () => store.getElement("a")!.x;
  const fill = () => store.getElement("a")!.style.fill;
  const undoCount = () => {
    let n = 0;
    while (board.undo()) n++;
    return n;
  };

  // Edits less than 550 ms apart coalesce into one undo step.
  it.each([
    { gap: 300, steps: 1 },
    { gap: 549, steps: 1 },
    { gap: 550, steps: 3 },
    { gap: 600, steps: 3 },
  ])("three style changes $gap ms apart make $steps undo step(s)", ({ gap, steps }) => {
    for (const colour of ["#111111", "#222222", "#333333"]) {
      board.coalesce("style", (e) => e.updateElementsStyle(["a"], { fill: colour }));
      vi.advanceTimersByTime(gap);
    }
    vi.advanceTimersByTime(600);
    expect(undoCount()).toBe(steps);
    expect(fill()).toBe(sample().elements[0]!.style.fill);
  });

  it("an interaction from begin to end is one step whatever its live updates; live updates outside one make none", () => {
    board.beginInteraction();
    for (let n = 1; n <= 5; n++) board.updateElementLive("a", { x: n * 10 });
    board.endInteraction();
    board.updateElementLive("b", { x: 999 });
    expect(board.canUndo).toBe(true);
    expect(board.undo()).toBeDefined();
    expect(x()).toBe(0);
    expect(board.canUndo).toBe(false);
    expect(store.getElement("b")!.x).toBe(999);
    expect(events.at(-1)!.reason).toBe("history");
    board.redo();
    expect(x()).toBe(50);
  });

  it("recorded transactions and replacements are one step each and commit a pending interaction first", () => {
    board.touch();
    board.updateElementLive("a", { x: 5 });
    board.transact("background", (e) => e.setBackground("#000000"));
    const scene = store.getScene();
    board.replaceScene({ ...scene, elements: [...scene.elements, createTextElement({ text: "novo" })] }, "paste");
    expect(undoCount()).toBe(3);
    expect(store.getScene().background).toBe(sample().background);
    expect(x()).toBe(0);
  });

  it("a cancelled text edit removes the typed text without a step", () => {
    expect(board.startTextEdit("zz")).toBe(false);
    expect(board.startTextEdit("a")).toBe(true);
    board.updateElementLive("a", { label: "digitado" });
    board.cancelTextEdit();
    expect(store.getElement("a")).toMatchObject({ label: "a" });
    expect(board.canUndo).toBe(false);
    expect(board.editingId).toBeNull();
    board.startTextEdit("a");
    board.updateElementLive("a", { label: "mantido" });
    board.endTextEdit();
    expect(board.canUndo).toBe(true);
  });

  it("remote operations commit the pending interaction, install with reason remote and clear the history", () => {
    board.transact("element", (e) => e.moveElements(["a"], 10, 0));
    board.beginInteraction();
    board.updateElementLive("a", { x: 20 });
    expect(board.applyRemoteOps([{ opId: "op_1", type: "element.update", elementId: "b", patch: { x: 1 } }])).toBe(true);
    expect(events.at(-1)!.reason).toBe("remote");
    expect(board.canUndo).toBe(false);
    expect(board.canRedo).toBe(false);
    // Nothing changes: the history stays.
    board.transact("element", (e) => e.moveElements(["a"], 10, 0));
    expect(board.applyRemoteOps([{ opId: "op_2", type: "element.remove", elementId: "zz" }])).toBe(false);
    expect(board.canUndo).toBe(true);
  });

  it("a remote replacement that cannot be read asks for a reload", () => {
    const stale = vi.fn();
    const other = createBoardHistory({ store, onStale: stale });
    other.applyRemoteOps([{ opId: "op_1", type: "scene.replace", scene: { version: 3 } as unknown as BoardScene }]);
    expect(stale).toHaveBeenCalledOnce();
    other.dispose();
  });

  it("a read-only board refuses steps, undo and redo", () => {
    board.transact("element", (e) => e.moveElements(["a"], 10, 0));
    board.setReadOnly(true);
    expect(board.transact("element", (e) => e.moveElements(["a"], 10, 0))).toBe(false);
    expect(board.undo()).toBeUndefined();
    expect(x()).toBe(10);
  });

  it("a change too large for the history clears it with a notice", () => {
    const small = createBoardHistory({ store, history: { memoryLimit: 200 }, onNotice: (text) => notices.push(text) });
    small.transact("element", (e) => e.moveElements(["a"], 1, 0));
    expect(small.canUndo).toBe(false);
    expect(notices).toEqual([HISTORY_TOO_LARGE_NOTICE]);
    small.dispose();
  });

  it("unmounting stops the coalescing timer without recording", () => {
    board.coalesce("style", (e) => e.updateElementsStyle(["a"], { fill: "#000000" }));
    board.dispose();
    vi.advanceTimersByTime(1000);
    expect(board.canUndo).toBe(false);
  });
});
