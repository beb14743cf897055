// @vitest-environment happy-dom
import { act, useState } from "react";
import { describe, expect, it } from "vitest";
import { SelectOnFirstOpen } from "./select";
import { mount } from "./test-mount";

const SPACES = [
  { value: "product", label: "Produto" },
  { value: "personal", label: "Pessoal" },
];

/** A scope select that keeps what is chosen, as its host does. */
function Scope({ chosen }: { chosen: string[] }) {
  const [value, setValue] = useState("product");
  return (
    <SelectOnFirstOpen
      value={value}
      options={SPACES}
      onValueChange={(next) => {
        chosen.push(next);
        setValue(next);
      }}
      aria-label="Espaço da busca"
      position="popper"
    />
  );
}

const trigger = () => document.querySelector<HTMLElement>('[role="combobox"][aria-label="Espaço da busca"]');
const options = () => [...document.querySelectorAll<HTMLElement>('[role="option"]')];

describe("a select drawn on first open", () => {
  it("names the choice like the select until opened, with no list behind it", () => {
    mount(<Scope chosen={[]} />);
    expect(trigger()?.textContent).toBe("Produto");
    expect(trigger()?.getAttribute("aria-expanded")).toBe("false");
    expect(document.querySelector('[role="listbox"]')).toBeNull();
  });

  it.each([
    ["a click", (element: HTMLElement) => element.click()],
    ["Enter", (element: HTMLElement) => element.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }))],
    [
      "ArrowDown",
      (element: HTMLElement) => element.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", bubbles: true })),
    ],
  ])("opens its list on %s, and a choice reaches the host and the trigger", async (_name, open) => {
    const chosen: string[] = [];
    mount(<Scope chosen={chosen} />);
    await act(async () => open(trigger()!));
    expect(options().map((option) => option.textContent)).toEqual(["Produto", "Pessoal"]);
    expect(trigger()?.getAttribute("aria-expanded")).toBe("true");

    const personal = options()[1]!;
    await act(async () => {
      personal.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, pointerType: "mouse" }));
      personal.click();
    });
    expect(chosen).toEqual(["personal"]);
    expect(trigger()?.textContent).toBe("Pessoal");
  });

  it("leaves keys other than the opening ones to the page", async () => {
    mount(<Scope chosen={[]} />);
    const escape = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    await act(async () => trigger()!.dispatchEvent(escape));
    expect(escape.defaultPrevented).toBe(false);
    expect(document.querySelector('[role="listbox"]')).toBeNull();
  });
});
