// @vitest-environment happy-dom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { CollectionField, CollectionRecord } from "../outside";
import { CollectionTable, type CollectionTableProps } from "./collection-table";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

const field: CollectionField = {
  id: "00000000-0000-4000-8000-000000000001",
  collectionId: "00000000-0000-4000-8000-000000000099",
  label: "Prazo",
  kind: "text",
  settings: {},
  version: 1,
  archivedAt: null,
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
};

const fields = [field];

function tableProps(overrides: Partial<CollectionTableProps>): CollectionTableProps {
  const none = () => undefined;
  return {
    workspaceId: "ws",
    fields,
    records: [],
    canEdit: true,
    canManage: true,
    trash: false,
    sort: null,
    appliedSearch: "",
    filtered: false,
    busy: false,
    creating: false,
    openRecordId: null,
    autoEditRecordId: null,
    onSaveCell: async () => true,
    onSaveTitle: async () => true,
    onOpen: none,
    onTrash: none,
    onRestore: none,
    onAutoEditHandled: none,
    onCreate: none,
    onEditField: none,
    onHideField: none,
    onSortField: none,
    ...overrides,
  };
}

/** Opens the column's menu from its header button and picks the item named `label`. */
function pickFromHeader(label: string) {
  const trigger = document.querySelector<HTMLButtonElement>(`button[aria-label="Opções de ${field.label}"]`)!;
  act(() => {
    trigger.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0, pointerType: "mouse" }));
  });
  const item = [...document.querySelectorAll('[role="menuitem"]')].find((element) => element.textContent === label);
  if (!item) throw new Error(`no item "${label}" in the column's menu`);
  act(() => (item as HTMLElement).click());
}

describe("the collection table's column menu", () => {
  it("calls the table's latest handlers, though its columns and sorting stayed the same", () => {
    const host = document.body.appendChild(document.createElement("div"));
    root = createRoot(host);
    const first = { sort: vi.fn(), hide: vi.fn(), edit: vi.fn() };
    const later = { sort: vi.fn(), hide: vi.fn(), edit: vi.fn() };
    const draw = (handlers: typeof first) =>
      act(() =>
        root!.render(
          <CollectionTable
            {...tableProps({ onSortField: handlers.sort, onHideField: handlers.hide, onEditField: handlers.edit })}
          />,
        ),
      );
    draw(first);
    // The view changed elsewhere (its filter, its revision): the page hands new handlers bound to it.
    draw(later);
    for (const label of ["Ordenar crescente", "Ocultar nesta visão", "Editar propriedade"]) pickFromHeader(label);
    expect(first.sort).not.toHaveBeenCalled();
    expect(first.hide).not.toHaveBeenCalled();
    expect(first.edit).not.toHaveBeenCalled();
    expect(later.sort).toHaveBeenCalledWith(field, "asc");
    expect(later.hide).toHaveBeenCalledWith(field);
    expect(later.edit).toHaveBeenCalledWith(field);
  });

  it("offers the property editor once the page offers it", () => {
    const host = document.body.appendChild(document.createElement("div"));
    root = createRoot(host);
    const edit = vi.fn();
    act(() => root!.render(<CollectionTable {...tableProps({ onEditField: undefined })} />));
    act(() => root!.render(<CollectionTable {...tableProps({ onEditField: edit })} />));
    pickFromHeader("Editar propriedade");
    expect(edit).toHaveBeenCalledWith(field);
  });
});

describe("a cell edit in the table", () => {
  const record = {
    id: "00000000-0000-4000-8000-000000000010",
    collectionId: field.collectionId,
    title: "Registro",
    titleRevision: 1,
    properties: { [field.id]: { value: "antes", revision: 3 } },
    generation: 1,
    sortKey: 1,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
    deletedAt: null,
  } as unknown as CollectionRecord;
  const other = { ...record, id: "00000000-0000-4000-8000-000000000011", title: "Outro" } as CollectionRecord;
  const editor = () => document.querySelector<HTMLInputElement>(`input[aria-label="Editar ${field.label}"]`);
  const cellOf = (of: CollectionRecord) =>
    document.querySelector<HTMLElement>(`tr[data-record-id="${of.id}"] [data-cell="${field.id}"]`)!;
  const marked = () => cellOf(record).querySelector('[role="status"]') !== null;

  /** Opens the first record's cell, types `text` and leaves it; the write's leaving and answer are the test's to give. */
  function editCell(text: string) {
    let answer!: (saved: boolean) => void;
    let sent!: () => void;
    const save = vi.fn((...args: Parameters<CollectionTableProps["onSaveCell"]>) => {
      sent = args[4]!;
      return new Promise<boolean>((done) => (answer = done));
    });
    const host = document.body.appendChild(document.createElement("div"));
    root = createRoot(host);
    act(() => root!.render(<CollectionTable {...tableProps({ records: [record, other], onSaveCell: save })} />));
    act(() => cellOf(record).querySelector("button")!.click());
    const input = editor()!;
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, text);
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    act(() => input.blur());
    return {
      save,
      sent: () => act(() => sent()),
      answer: (saved: boolean) => act(async () => answer(saved)),
    };
  }

  afterEach(() => vi.useRealTimers());

  it("sends its write when the editor is left, and draws the closed cell and its saving mark once it has left", async () => {
    const { save, sent, answer } = editCell("depois");
    expect(save).toHaveBeenCalledTimes(1);
    expect(save.mock.calls[0]!.slice(0, 4)).toEqual([record, field, "depois", 3]);
    // Nothing drawn before the write has left: its request is not held back by the table's drawing.
    expect(editor()).not.toBeNull();
    expect(marked()).toBe(false);
    sent();
    expect(editor()).toBeNull();
    expect(marked()).toBe(true);
    await answer(true);
    expect(marked()).toBe(false);
  });

  it("draws them after a while when the write has not left", () => {
    vi.useFakeTimers();
    editCell("depois");
    expect(editor()).not.toBeNull();
    act(() => vi.advanceTimersByTime(100));
    expect(editor()).toBeNull();
    expect(marked()).toBe(true);
  });

  it("keeps a cell opened in the meantime open", () => {
    const { sent } = editCell("depois");
    act(() => cellOf(other).querySelector("button")!.click());
    sent();
    expect(editor()?.closest("tr")?.dataset.recordId).toBe(other.id);
  });

  it("closes at once, and leaves no saving mark, when the write answered first", async () => {
    const { sent, answer } = editCell("depois");
    await answer(true);
    expect(editor()).toBeNull();
    sent();
    expect(marked()).toBe(false);
  });
});
