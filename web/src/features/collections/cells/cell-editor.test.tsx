// @vitest-environment happy-dom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { saveAllUnsaved } from "../../../frame/unsaved-work";
import { mount } from "../../../ui/test-mount";
import type { CollectionField, CollectionRecord } from "../outside";
import { CollectionCellEditor, type SaveCell } from "./cell-editor";

const points: CollectionField = {
  id: "00000000-0000-4000-8000-000000000001",
  collectionId: "00000000-0000-4000-8000-000000000099",
  label: "Pontos",
  kind: "number",
  settings: {},
  version: 1,
  archivedAt: null,
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
};

const record = {
  id: "00000000-0000-4000-8000-000000000010",
  collectionId: points.collectionId,
  title: "Primeira",
  titleRevision: 1,
  generation: 1,
  properties: { [points.id]: { value: 7, revision: 2 } },
} as unknown as CollectionRecord;

function typeInto(input: HTMLInputElement, text: string) {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setValue.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

const press = (input: HTMLInputElement, key: string) =>
  act(() => {
    input.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
  });

/** A number cell of the table and of the record detail, opened and typed into, then left with Enter. */
async function typeAndLeave(size: "sm" | "md", text: string) {
  const save = vi.fn(async () => true);
  const { host } = mount(<CollectionCellEditor field={points} record={record} canEdit size={size} onSave={save} />);
  act(() => host.querySelector<HTMLButtonElement>('button[aria-label="Pontos: 7"]')!.click());
  const input = host.querySelector<HTMLInputElement>('input[aria-label="Editar Pontos"]')!;
  typeInto(input, text);
  press(input, "Enter");
  await act(async () => undefined);
  return { host, save, input: () => host.querySelector<HTMLInputElement>('input[aria-label="Editar Pontos"]') };
}

describe.each(["sm", "md"] as const)("a number cell (size %s)", (size) => {
  it.each(["1.234,5", "doze"])("refuses %s aloud, keeping the text in the input and sending nothing", async (text) => {
    const { host, save, input } = await typeAndLeave(size, text);
    expect(host.querySelector('[role="alert"]')?.textContent).toBe("Informe um número válido.");
    expect(input()?.value).toBe(text);
    expect(input()?.getAttribute("aria-invalid")).toBe("true");
    expect(document.activeElement).toBe(input());
    expect(save).not.toHaveBeenCalled();
  });

  it("forgets a refused text on Escape and shows the stored value again", async () => {
    const { host, save, input } = await typeAndLeave(size, "1.234,5");
    press(input()!, "Escape");
    expect(input()).toBeNull();
    expect(host.querySelector('[role="alert"]')).toBeNull();
    expect(host.querySelector('button[aria-label="Pontos: 7"]')).not.toBeNull();
    expect(save).not.toHaveBeenCalled();
  });

  it("writes a decimal comma as a number from the cell's revision", async () => {
    const { host, save } = await typeAndLeave(size, "1,5");
    expect(host.querySelector('[role="alert"]')).toBeNull();
    expect(save).toHaveBeenCalledWith(record, points, 1.5, 2);
  });
});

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
