// @vitest-environment happy-dom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import type { CollectionRecord } from "../outside";
import { TrashRecordDialog } from "./trash-record-dialog";

const STAMP = "2026-01-01T00:00:00.000Z";
const record = (title: string): CollectionRecord => ({
  id: "00000000-0000-4000-8000-000000000010",
  collectionId: "00000000-0000-4000-8000-000000000099",
  title,
  titleRevision: 1,
  properties: {},
  generation: 3,
  sortKey: 1,
  createdAt: STAMP,
  updatedAt: STAMP,
  deletedAt: null,
});

function draw(shown: CollectionRecord | null) {
  const onCancel = vi.fn();
  const onConfirm = vi.fn();
  mount(<TrashRecordDialog record={shown} onCancel={onCancel} onConfirm={onConfirm} />);
  const button = (name: string) => [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === name);
  return { onCancel, onConfirm, button };
}

describe("the question before a record goes to the trash", () => {
  it("is not asked without a record", () => {
    draw(null);
    expect(document.body.textContent).not.toContain("Mover registro para a lixeira?");
  });

  it.each([
    ["Contrato", "“Contrato” sai das visões ativas"],
    ["", "“Sem título” sai das visões ativas"],
  ])("names the record %j and hands it on when confirmed", (title, text) => {
    const shown = record(title);
    const { onConfirm, button } = draw(shown);
    expect(document.body.textContent).toContain(text);
    act(() => button("Mover para a lixeira")!.click());
    expect(onConfirm).toHaveBeenCalledExactlyOnceWith(shown);
  });

  it("is cancelled without moving anything", () => {
    const { onConfirm, onCancel, button } = draw(record("Contrato"));
    act(() => button("Cancelar")!.click());
    expect(onCancel).toHaveBeenCalled();
    expect(onConfirm).not.toHaveBeenCalled();
  });
});
