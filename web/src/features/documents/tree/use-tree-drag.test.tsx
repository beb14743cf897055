// @vitest-environment happy-dom
import type { DragEndEvent, DragMoveEvent } from "@dnd-kit/core";
import { describe, expect, it, vi } from "vitest";
import type { DocumentMetadata } from "@vindra/contract";
import { buildRows } from "@vindra/contract/hierarchy";
import { mount } from "../../../ui/test-mount";
import { useTreeDrag, type TreeDrag, type TreeDragInput } from "./use-tree-drag";

const doc = (id: string, parentId: string | null) =>
  ({ id, parentId, title: id, kind: "page", visibility: "workspace", permission: "edit" }) as DocumentMetadata;
const documents = [doc("plano", null), doc("metas", null), doc("arquivo", null)];
const rows = buildRows(documents, {
  sections: ["shared"],
  collapsed: { private: false, shared: false },
  query: "",
  expanded: new Set(),
}).rows;
const row = (id: string) => rows.find((each) => each.id === id)!;

function Probe({ input, found }: { input: TreeDragInput; found: (drag: TreeDrag) => void }) {
  found(useTreeDrag(input));
  return null;
}

/** A drag event of `plano` with the pointer at `pointerY` over `metas`, whose row is measured at `top`. */
function overMetas(pointerY: number, top: number) {
  return {
    active: { id: "plano", data: { current: { row: row("plano") } } },
    over: { id: "metas", rect: { top, height: 30 }, data: { current: { type: "document", row: row("metas") } } },
    activatorEvent: { clientY: 10 },
    delta: { x: 0, y: pointerY - 10 },
  };
}

describe("a row dropped on another", () => {
  it("lands where the hint showed, whatever the row's rect says at the end", () => {
    const move = vi.fn();
    const input: TreeDragInput = { documents, move, expandRow: vi.fn(), expandSection: vi.fn(), started: vi.fn() };
    let drag: TreeDrag | undefined;
    mount(<Probe input={input} found={(latest) => (drag = latest)} />);
    // The pointer in the middle of the row: the hint says inside.
    drag!.handlers.onDragMove(overMetas(115, 100) as unknown as DragMoveEvent);
    // At the end the row reads as scrolled down by half its height, which would put the pointer at its top.
    drag!.handlers.onDragEnd(overMetas(115, 112) as unknown as DragEndEvent);
    expect(move).toHaveBeenCalledWith("plano", "metas", null, undefined);
  });

  it("is placed from the end's reading when the last hint was over another row", () => {
    const move = vi.fn();
    const input: TreeDragInput = { documents, move, expandRow: vi.fn(), expandSection: vi.fn(), started: vi.fn() };
    let drag: TreeDrag | undefined;
    mount(<Probe input={input} found={(latest) => (drag = latest)} />);
    const overArquivo = {
      ...overMetas(115, 100),
      over: { id: "arquivo", rect: { top: 100, height: 30 }, data: { current: { type: "document", row: row("arquivo") } } },
    };
    drag!.handlers.onDragMove(overArquivo as unknown as DragMoveEvent);
    drag!.handlers.onDragEnd(overMetas(115, 100) as unknown as DragEndEvent);
    expect(move).toHaveBeenCalledWith("plano", "metas", null, undefined);
  });
});
