// @vitest-environment happy-dom
import {
  boardDraftKey,
  createEmptyScene,
  createShapeElement,
  upsertElement,
  writeBoardDraft,
  type BoardLoad,
  type BoardRepository,
  type BoardScene,
} from "@vindra/board";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BoardDocumentState } from "./types";
import { useBoardDocument } from "./use-board-document";

const server = { scene: createEmptyScene() as BoardScene, fails: false };
const repository: BoardRepository = {
  async load(): Promise<BoardLoad> {
    if (server.fails) throw new Error("Servidor fora do ar.");
    const snapshot = { documentId: "d", generation: 1, seq: 3, schemaVersion: 1, createdAt: "", scene: server.scene };
    return { snapshot, tail: [], scene: server.scene, source: "local" };
  },
  saveSnapshot: async () => undefined,
  append: async () => undefined,
  compact: async () => undefined,
  withBatchId: async (_key, batch) => ({ ...batch, batchId: "b" }),
};
vi.mock("./repository", () => ({ boardRepository: () => repository }));
vi.mock("../outside", () => ({ useAuth: () => ({ user: { sub: "ana" } }), translate: (text: string) => text }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const key = { workspaceId: "w", documentId: "d", generation: 1 };
const shape = createShapeElement("rectangle", { x: 0, y: 0 });
const withShape = (x: number) => upsertElement(createEmptyScene(), { ...shape, x });

async function mount(readOnly = false) {
  const seen: { current: BoardDocumentState | null } = { current: null };
  function Host() {
    seen.current = useBoardDocument({ workspaceId: "w", documentId: "d", generation: 1, readOnly });
    return null;
  }
  const root = createRoot(document.createElement("div"));
  await act(async () => root.render(<Host />));
  await act(async () => vi.advanceTimersByTimeAsync(0));
  return { state: () => seen.current!, root };
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  server.scene = withShape(1);
  server.fails = false;
});
afterEach(() => vi.useRealTimers());

describe("the board document loader", () => {
  it("removes a draft equal to the server's board without asking", async () => {
    writeBoardDraft(key, "ana", JSON.parse(JSON.stringify(server.scene)) as BoardScene);
    const { state } = await mount();
    expect([state().saveState, state().recoveryRequired, state().hasLocalDraft]).toEqual(["saved", false, false]);
    expect(localStorage.getItem(boardDraftKey(key, "ana"))).toBeNull();
  });

  it("holds saving while a differing draft awaits the choice, and refuses to restore one another tab rewrote", async () => {
    writeBoardDraft(key, "ana", withShape(50));
    const { state } = await mount();
    expect([state().saveState, state().recoveryRequired, state().saveError]).toEqual([
      "error",
      true,
      "Há um rascunho local diferente do conteúdo salvo. Revise sua escolha antes de continuar.",
    ]);
    writeBoardDraft(key, "ana", withShape(70));
    await act(async () => state().restoreDraft());
    expect(state().saveError).toBe("O rascunho mudou em outra aba. Recarregue antes de restaurá-lo.");
    expect(state().sceneSeed!.elements[0]!.x).toBe(1);
  });

  it("shows this account's draft when the server cannot be reached", async () => {
    server.fails = true;
    writeBoardDraft(key, "ana", withShape(9));
    const { state } = await mount();
    expect(state().sceneSeed!.elements[0]!.x).toBe(9);
    expect([state().saveState, state().saveError, state().hasLocalDraft]).toEqual([
      "error",
      "Servidor indisponível. Exibindo rascunho local desta conta.",
      true,
    ]);
  });

  it("writes the draft at most every 400 ms during a drag, and the last position always", async () => {
    const { state } = await mount();
    const writes = vi.spyOn(localStorage, "setItem");
    for (let x = 2; x <= 31; x += 1) {
      const scene = withShape(x);
      await act(async () => {
        state().onTransaction({
          scene,
          reason: "element",
          version: x,
          elements: [shape.id],
          edges: [],
          groups: [],
          changes: { elements: [], edges: [], groups: [], bytes: 0 },
        });
        await vi.advanceTimersByTimeAsync(16);
      });
    }
    await act(async () => vi.advanceTimersByTimeAsync(400));
    const drafts = writes.mock.calls.filter(([name]) => name === boardDraftKey(key, "ana"));
    expect(drafts.length).toBeLessThanOrEqual(3);
    expect(JSON.parse(drafts.at(-1)![1]).elements[0].x).toBe(31);
    writes.mockRestore();
  });
});
