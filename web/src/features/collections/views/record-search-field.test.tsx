// @vitest-environment happy-dom
import { act, useState } from "react";
import { describe, expect, it } from "vitest";
import { mount } from "../../../ui/test-mount";
import { RecordSearchField } from "./record-search-field";

function Search({ compact }: { compact: boolean }) {
  const [value, setValue] = useState("contrato");
  return (
    <RecordSearchField
      compact={compact}
      className="w-40"
      label="Buscar registros"
      placeholder="Buscar…"
      value={value}
      onChange={setValue}
    />
  );
}

function draw(compact: boolean) {
  const { host } = mount(<Search compact={compact} />);
  return {
    input: () => host.querySelector<HTMLInputElement>("input[type=search]")!,
    clear: () => host.querySelector<HTMLButtonElement>("button[aria-label='Limpar busca']"),
  };
}

describe.each([false, true])("the records' search box (compact: %s)", (compact) => {
  it("keeps its label and the search's length limit", () => {
    const { input } = draw(compact);
    expect(input().getAttribute("aria-label")).toBe("Buscar registros");
    expect(input().maxLength).toBe(200);
  });

  it("is emptied by Escape, and then offers no clear button", () => {
    const { input, clear } = draw(compact);
    expect(clear()).not.toBeNull();
    act(() => input().dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(input().value).toBe("");
    expect(clear()).toBeNull();
  });

  it("is emptied by its clear button, which gives the box the focus back as it goes", () => {
    const { input, clear } = draw(compact);
    const button = clear()!;
    button.focus();
    act(() => button.click());
    expect(input().value).toBe("");
    expect(clear()).toBeNull();
    expect(document.activeElement).toBe(input());
  });
});
