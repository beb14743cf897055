// @vitest-environment happy-dom
import { QueryClient } from "@tanstack/react-query";
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import type { CollectionField, CollectionRecord, CollectionViewLayout, CollectionViewState } from "../outside";
import { RecordsLayout, type RecordsLayoutProps } from "./records-layout";

const STAMP = "2026-01-01T00:00:00.000Z";
const COLLECTION = "00000000-0000-4000-8000-000000000099";
const STATUS = "00000000-0000-4000-8000-000000000001";
const DUE = "00000000-0000-4000-8000-000000000002";

const field = (id: string, label: string, kind: CollectionField["kind"]): CollectionField => ({
  id,
  collectionId: COLLECTION,
  label,
  kind,
  settings: kind === "select" ? { options: [{ label: "A" }] } : {},
  version: 1,
  archivedAt: null,
  createdAt: STAMP,
  updatedAt: STAMP,
});

const record: CollectionRecord = {
  id: "00000000-0000-4000-8000-000000000010",
  collectionId: COLLECTION,
  title: "Contrato",
  titleRevision: 1,
  properties: { [STATUS]: { value: "A", revision: 1 }, [DUE]: { value: "2026-01-15", revision: 1 } },
  generation: 1,
  sortKey: 1,
  createdAt: STAMP,
  updatedAt: STAMP,
  deletedAt: null,
};

const view = (layout: CollectionViewLayout): CollectionViewState => ({
  id: "00000000-0000-4000-8000-0000000000b1",
  collectionId: COLLECTION,
  name: "Visão",
  layout,
  config: { visibleFieldIds: null, filter: null, sort: null, groupFieldId: STATUS, dateFieldId: DUE },
  revision: 1,
  createdAt: STAMP,
  updatedAt: STAMP,
  invalidFieldIds: [],
});

function draw(layout: CollectionViewLayout, active: CollectionField[], overrides: Partial<RecordsLayoutProps> = {}) {
  const none = () => undefined;
  const props: RecordsLayoutProps = {
    view: view(layout),
    active,
    shown: active,
    records: [record],
    busy: false,
    appliedSearch: "",
    canEdit: true,
    canManage: true,
    flows: { creating: false, createPlain: none, movingRecordId: null, move: async () => {}, createWith: async () => {} },
    writeContext: { client: new QueryClient(), workspaceId: "ws", collectionId: COLLECTION, schemaVersion: 1, onFailure: none },
    onSaveConfig: none,
    openRecordId: null,
    onOpenRecord: none,
    autoEditRecordId: null,
    onAutoEditHandled: none,
    onTrash: none,
    ...overrides,
  };
  const { host } = mount(<RecordsLayout {...props} />);
  if (host.querySelector("[data-collection-table]")) return "table";
  if (host.querySelector("[data-kanban-column]")) return "kanban";
  if (host.querySelector("[data-calendar-day]")) return "calendar";
  return "nothing";
}

const fields = [field(STATUS, "Status", "select"), field(DUE, "Prazo", "date")];

describe("a view's records in their layout", () => {
  it.each([
    ["a kanban view with its select field: the kanban", "kanban", fields, false, "kanban"],
    ["a calendar view with its date field: the calendar", "calendar", fields, false, "calendar"],
    ["a table view: the table", "table", fields, false, "table"],
    [
      "a kanban view whose group field is archived (no longer active): the table",
      "kanban",
      [field(DUE, "Prazo", "date")],
      false,
      "table",
    ],
    [
      "a calendar view whose date field is no longer a date: the table",
      "calendar",
      [field(DUE, "Prazo", "text")],
      false,
      "table",
    ],
    ["a kanban view in the trash: the table", "kanban", fields, true, "table"],
    ["a calendar view in the trash: the table", "calendar", fields, true, "table"],
  ] as const)("%s", (_name, layout, active, trash, expected) => {
    expect(draw(layout, [...active], { trash })).toBe(expected);
  });

  it("offers the trashed record's restore to the host", () => {
    const restore = vi.fn();
    expect(draw("kanban", fields, { trash: true, onRestore: restore })).toBe("table");
    act(() => document.querySelector<HTMLButtonElement>('button[aria-label="Restaurar Contrato"]')!.click());
    expect(restore).toHaveBeenCalledWith(record);
  });
});
