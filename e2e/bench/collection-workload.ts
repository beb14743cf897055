// The collection the table benchmarks and their diagnostics measure: a fixture of records × 10 fields, and the
// in-page measures of the first page and of "Carregar mais" (each runs in the page: it uses nothing from here).
import { ANA } from "../src/engines.js";

export const WS = "5c0d1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e30";
export const COLL = "0a1b2c3d-0000-4000-8000-0000000000c2";
export const SIZES = [1_000, 10_000] as const;
export const OTHER_TOKEN = "bench-oliver-token";
export const OLIVER = "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815";
const hex = (n: number, width = 12) => n.toString(16).padStart(width, "0");
const fieldId = (n: number) => `0a1b2c3d-0000-4000-8000-${hex(0xf00 + n)}`;
export const recordId = (n: number) => `0a1b2c3d-0000-4000-9000-${hex(n)}`;
const KINDS = ["text", "text", "text", "text", "number", "number", "number", "date", "checkbox", "select"] as const;
const OPTION_IDS = ["0a1b2c3d-0000-4000-a000-000000000001", "0a1b2c3d-0000-4000-a000-000000000002"];

export function fixture(count: number) {
  const fields = KINDS.map((kind, n) => ({
    id: fieldId(n),
    label: `Campo ${n + 1}`,
    kind,
    settings:
      kind === "select" ? { options: OPTION_IDS.map((id, index) => ({ id, label: `Opção ${index + 1}`, color: "blue" })) } : {},
  }));
  const cell = (kind: (typeof KINDS)[number], n: number, index: number) => {
    switch (kind) {
      case "text":
        return `Texto ${n}-${index}`;
      case "number":
        return n * (index + 1);
      case "date":
        return `2026-${String((n % 12) + 1).padStart(2, "0")}-${String((n % 28) + 1).padStart(2, "0")}`;
      case "checkbox":
        return n % 2 === 0;
      case "select":
        return OPTION_IDS[n % 2]!;
    }
  };
  return {
    workspaces: [{ id: WS, name: "Medidas" }],
    members: [
      { workspaceId: WS, userId: ANA.sub, role: "owner" },
      { workspaceId: WS, userId: OLIVER, role: "editor" },
    ],
    documents: [{ id: COLL, workspaceId: WS, kind: "collection", title: "Grande", createdBy: ANA.sub }],
    collections: [
      {
        documentId: COLL,
        fields,
        records: Array.from({ length: count }, (_, n) => ({
          id: recordId(n),
          title: `Registro ${n}`,
          by: ANA.sub,
          cells: Object.fromEntries(fields.map((field, index) => [field.id, cell(KINDS[index]!, n, index)])),
        })),
      },
    ],
  };
}

/** From the answer of the first records page to its rows on screen, ms. */
export function firstPageDrawn(): Promise<number> {
  return (async () => {
    // The page keeps 250 resource entries unless told otherwise; the measures below read every request.
    performance.setResourceTimingBufferSize(1_000_000);
    while (!document.querySelector("[data-collection-table] tbody tr[data-index]"))
      await new Promise((done) => setTimeout(done, 5));
    await new Promise((done) => requestAnimationFrame(done));
    const answer = performance.getEntriesByType("resource").find((entry) => /\/records(\?|$)/.test(entry.name));
    return performance.now() - (answer?.responseEnd ?? 0);
  })();
}

/** Clicks "Carregar mais" `clicks` times: each sample runs from the answer to the frame after the new count shows. */
export function loadMore(clicks: number): Promise<number[]> {
  return (async () => {
    const samples: number[] = [];
    const count = () => document.querySelector("[data-record-count]")?.textContent ?? "";
    const button = () =>
      [...document.querySelectorAll("button")].find((candidate) => candidate.textContent?.trim() === "Carregar mais");
    for (let round = 0; round < clicks; round += 1) {
      const more = button();
      if (!more) break;
      const before = count();
      const seen = performance.getEntriesByType("resource").length;
      more.click();
      while (count() === before) await new Promise((done) => setTimeout(done, 2));
      await new Promise((done) => requestAnimationFrame(done));
      const answer = performance
        .getEntriesByType("resource")
        .slice(seen)
        .find((entry) => /\/records\?/.test(entry.name));
      samples.push(performance.now() - (answer?.responseEnd ?? performance.now()));
      // Waits for the button to come back before the next page.
      while (!button() || button()!.disabled) {
        if (!/\+/.test(count())) break;
        await new Promise((done) => setTimeout(done, 2));
      }
    }
    return samples;
  })();
}
