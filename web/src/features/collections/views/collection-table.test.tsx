// @vitest-environment happy-dom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import type { CollectionField } from "../outside";
import { CollectionTable, type CollectionTableProps } from "./collection-table";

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
    const first = { sort: vi.fn(), hide: vi.fn(), edit: vi.fn() };
    const later = { sort: vi.fn(), hide: vi.fn(), edit: vi.fn() };
    const table = (handlers: typeof first) => (
      <CollectionTable {...tableProps({ onSortField: handlers.sort, onHideField: handlers.hide, onEditField: handlers.edit })} />
    );
    const { rerender } = mount(table(first));
    // The view changed elsewhere (its filter, its revision): the page hands new handlers bound to it.
    rerender(table(later));
    for (const label of ["Classificar crescente", "Ocultar na visão", "Editar propriedade"]) pickFromHeader(label);
    expect(first.sort).not.toHaveBeenCalled();
    expect(first.hide).not.toHaveBeenCalled();
    expect(first.edit).not.toHaveBeenCalled();
    expect(later.sort).toHaveBeenCalledWith(field, "asc");
    expect(later.hide).toHaveBeenCalledWith(field);
    expect(later.edit).toHaveBeenCalledWith(field);
  });

  it("offers the property editor once the page offers it", () => {
    const edit = vi.fn();
    const { rerender } = mount(<CollectionTable {...tableProps({ onEditField: undefined })} />);
    rerender(<CollectionTable {...tableProps({ onEditField: edit })} />);
    pickFromHeader("Editar propriedade");
    expect(edit).toHaveBeenCalledWith(field);
  });
});
