// @vitest-environment happy-dom
import {
  createEdge,
  createEmptyScene,
  createNoteElement,
  createShapeElement,
  encodeOps,
  encodeSnapshot,
  createSnapshot,
  type BoardElement,
  type BoardScene,
} from "@vindra/board";
import type { DocumentContent } from "@vindra/contract/content";
import { describe, expect, it } from "vitest";
import { mount } from "../../../ui/test-mount";
import { WORKSPACE_BOARD_TYPES } from "../screen/registry";
import { ComparisonResult } from "./comparison";
import { outlineMarks, previewViewBox } from "./preview-geometry";
import { rebuildCheckpointScene } from "./rebuild";
import { diffScenes, summarise } from "./scene-diff";

const WS = "3d291acf-5037-466c-8b66-0754e777a8ba";
const DOC = "d201c441-63b4-431b-8281-fcbc0498b480";
const scene = (elements: BoardElement[], edges: BoardScene["edges"] = []): BoardScene => ({
  ...createEmptyScene(),
  elements,
  edges,
});
const shape = (id: string, x = 0, label = "") => ({ ...createShapeElement("rectangle", { x, label }), id });

describe("scene difference", () => {
  const kept = shape("kept", 0, "Fica");
  const moved = shape("moved", 200, "Anda\nsegunda linha");
  const gone = shape("gone", 400, "Sai");
  const note = { ...createNoteElement({ x: 600, text: "antes" }), id: "note" };
  const link = { ...createEdge("kept", "moved"), id: "link", label: "liga" };
  const older = scene([kept, moved, gone, note], [link]);
  const newer = scene(
    [kept, { ...moved, x: 250, width: 300 }, { ...note, text: "depois" }, shape("new", 800, "Nova")],
    [
      { ...link, label: "ligação" },
      { ...createEdge("kept", "new"), id: "added-link" },
    ],
  );

  it("lists each changed item once, by its first change, edges before elements, then by id", () => {
    expect(diffScenes(older, older)).toEqual([]);
    expect(diffScenes(older, newer).map((item) => [item.kind, item.id, item.type, item.title, item.changes.join("+")])).toEqual([
      ["edge", "added-link", "edge", "", "added"],
      ["element", "new", "rectangle", "Nova", "added"],
      ["element", "gone", "rectangle", "Sai", "removed"],
      ["element", "moved", "rectangle", "Anda", "moved+resized"],
      ["edge", "link", "edge", "ligação", "text"],
      ["element", "note", "note", "depois", "text"],
    ]);
  });

  it("outlines an item by its first change, in the figures where that change shows", () => {
    const items = diffScenes(older, newer);
    const view = previewViewBox(older, newer)!;
    expect(view).toEqual({ x: -48, y: -48, width: 1076, height: 296 });
    const marked = (layer: "older" | "newer" | "under", board: BoardScene) =>
      outlineMarks(layer, board, items, view).map((mark) => `${mark.id}:${mark.change}`);
    expect(marked("older", older)).toEqual(["gone:removed", "moved:moved", "link:text", "note:text"]);
    expect(marked("newer", newer)).toEqual(["added-link:added", "new:added", "moved:moved", "link:text", "note:text"]);
    expect(marked("under", older)).toEqual(["gone:removed", "moved:moved"]);
    expect(previewViewBox(createEmptyScene(), createEmptyScene())).toBeNull();
  });
});

describe("comparison", () => {
  function show(older: BoardScene, newer: BoardScene): string {
    const { host } = mount(
      <ComparisonResult older={older} newer={newer} generation={2} currentGeneration={5} workspaceId={WS} />,
    );
    return host.textContent ?? "";
  }

  it("says when both generations hold the same scene", () => {
    const board = scene([shape("a")]);
    expect(show(board, structuredClone(board))).toBe("As gerações têm a mesma cena.");
  });

  it("shows eight of twelve changed items and says how many there are", () => {
    const twelve = Array.from({ length: 12 }, (_, i) => shape(`s${String(i).padStart(2, "0")}`, i * 200, `Forma ${i}`));
    const text = show(scene([]), scene(twelve));
    expect(document.querySelectorAll("[data-changed-item]")).toHaveLength(8);
    expect(text).toContain("Mostrando 8 de 12 itens alterados.");
    expect(text).toContain("12 adicionados");
    expect(summarise(diffScenes(scene([]), scene(twelve))).counts).toEqual({
      added: 12,
      removed: 0,
      moved: 0,
      resized: 0,
      text: 0,
    });
  });
});

describe("checkpoint scene", () => {
  const key = { documentId: DOC, generation: 3 };
  const base = scene([shape("a")]);
  const content = (generation: number, opsGeneration = generation): DocumentContent => {
    const snapshot = encodeSnapshot(createSnapshot({ workspaceId: WS, documentId: DOC, generation }, base));
    const ops = encodeOps({
      documentId: DOC,
      generation: opsGeneration,
      baseSeq: 0,
      ops: [{ opId: "op_1", type: "scene.background", background: "#000000" }],
    });
    const stored = { checksum: "", byteSize: 1, createdAt: "2026-01-01T00:00:00Z", createdBy: WS };
    return {
      documentId: DOC,
      generation,
      engine: "vindra.board.scene",
      schemaVersion: 1,
      lastSeq: 1,
      snapshotSeq: 0,
      snapshot: { ...snapshot, ...stored, throughSeq: 0, schemaVersion: 1 },
      ops: [{ ...ops, ...stored, batchId: WS, baseSeq: 0, opCount: 1 }],
      hasMore: false,
      nextSeq: 1,
      truncated: false,
    } as DocumentContent;
  };

  it("is the snapshot with its operations applied", () => {
    expect(rebuildCheckpointScene(content(3), key, WORKSPACE_BOARD_TYPES)).toMatchObject({
      background: "#000000",
      elements: [{ id: "a" }],
    });
  });

  it.each([
    ["a snapshot of another generation", content(4), "O snapshot do checkpoint pertence a outra geração."],
    ["operations of another generation", content(3, 4), "A cauda do checkpoint pertence a outra geração."],
    ["no snapshot", { ...content(3), snapshot: null }, "O checkpoint não retornou o snapshot da cena."],
  ])("refuses %s", (_name, answer, message) => {
    expect(() => rebuildCheckpointScene(answer, key, WORKSPACE_BOARD_TYPES)).toThrow(message);
  });
});
