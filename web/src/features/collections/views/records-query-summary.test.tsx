// @vitest-environment happy-dom
import { act, useRef, useState, type ReactNode } from "react";
import { describe, expect, it } from "vitest";
import { mount } from "../../../ui/test-mount";
import { RecordSearchField } from "./record-search-field";
import { RecordsQuerySummary } from "./records-query-summary";

/** A host as the screen and the page's block are: the search box, then the summary of the applied search. */
function Host(props: { initialSearch: string; filters: ReactNode }) {
  const [search, setSearch] = useState(props.initialSearch);
  const box = useRef<HTMLInputElement>(null);
  return (
    <>
      <RecordSearchField
        inputRef={box}
        className="w-64"
        label="Buscar registros…"
        placeholder="Buscar registros…"
        value={search}
        onChange={setSearch}
      />
      <RecordsQuerySummary appliedSearch={search} onClearSearch={() => setSearch("")} searchBox={box} filters={props.filters} />
    </>
  );
}

function draw(initialSearch: string, filters: ReactNode) {
  return mount(<Host initialSearch={initialSearch} filters={filters} />).host;
}

describe("the records' query summary", () => {
  it.each([
    ["nothing narrows the records", "", null, null],
    ["a search", "contrato", null, "Busca: “contrato”"],
    ["a filter", "", <button key="f">Ver filtros</button>, "Filtros:Ver filtros"],
    ["both", "contrato", <button key="f">Ver filtros</button>, "Busca: “contrato”Filtros:Ver filtros"],
  ])("names %s", (_, search, filters, text) => {
    const host = draw(search, filters);
    const line = host.querySelector("div.text-sm");
    expect(line?.textContent ?? null).toBe(text);
  });

  it("clears the search from its chip and gives the focus to the search box, not to the page", () => {
    const host = draw("contrato", null);
    const chip = [...host.querySelectorAll<HTMLButtonElement>("button[aria-label='Limpar busca']")].at(-1)!;
    chip.focus();
    act(() => chip.click());
    const box = host.querySelector<HTMLInputElement>("input[type=search]")!;
    expect(box.value).toBe("");
    expect(host.textContent).not.toContain("Busca:");
    expect(document.activeElement).toBe(box);
  });
});
