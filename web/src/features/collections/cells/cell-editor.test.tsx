// @vitest-environment happy-dom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { saveAllUnsaved } from "../../../frame/unsaved-work";
import { mount } from "../../../ui/test-mount";
import type { CollectionField, CollectionRecord } from "../outside";
import { CollectionCellEditor, type SaveCell } from "./cell-editor";

const STAMP = "2026-01-01T00:00:00.000Z";
const COLLECTION = "00000000-0000-4000-8000-000000000099";
const NOTE: CollectionField = {
  id: "00000000-0000-4000-8000-000000000001",
  collectionId: COLLECTION,
  label: "Nota",
  kind: "text",
  settings: {},
  version: 1,
  archivedAt: null,
  createdAt: STAMP,
  updatedAt: STAMP,
};
const RECORD: CollectionRecord = {
  id: "00000000-0000-4000-8000-000000000010",
  collectionId: COLLECTION,
  title: "Contrato",
  titleRevision: 1,
  properties: { [NOTE.id]: { value: "antes", revision: 2 } },
  generation: 1,
  sortKey: 1,
  createdAt: STAMP,
  updatedAt: STAMP,
  deletedAt: null,
};

describe("a cell being edited when the program quits", () => {
  it.each([
    ["still open", false],
    ["just left", true],
  ])("is sent once when %s, and the quit waits for its answer", async (_case, left) => {
    let answer: (saved: boolean) => void = () => undefined;
    const onSave = vi.fn<SaveCell>(() => new Promise((resolve) => (answer = resolve)));
    mount(<CollectionCellEditor field={NOTE} record={RECORD} canEdit size="md" startOpen onSave={onSave} />);
    const input = document.querySelector("input")!;
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, "depois");
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    if (left) act(() => input.blur());
    let saved = false;
    const quit = saveAllUnsaved().then(() => (saved = true));
    await act(async () => undefined);
    expect(onSave.mock.calls.map(([, , value, revision]) => [value, revision])).toEqual([["depois", 2]]);
    expect(saved).toBe(false);
    answer(true);
    await act(() => quit);
    expect([saved, onSave.mock.calls.length]).toEqual([true, 1]);
  });
});
