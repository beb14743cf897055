import { describe, expect, it } from "vitest";
import {
  activeFilterCount,
  DEFAULT_SEARCH_FILTERS,
  isSearchable,
  searchPageQueryString,
  searchQueryString,
  withPeriod,
} from "./filters";

const NOW = Date.parse("2025-03-10T12:00:00.000Z");
const AUTHOR = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";

describe("search query string", () => {
  it.each([
    { filters: DEFAULT_SEARCH_FILTERS, offset: 0, want: "q=plano+de+a%C3%A7%C3%A3o", count: 0 },
    {
      filters: { ...DEFAULT_SEARCH_FILTERS, kind: "board" as const },
      offset: 20,
      want: "q=plano+de+a%C3%A7%C3%A3o&kind=board&offset=20",
      count: 1,
    },
    {
      filters: { ...withPeriod(DEFAULT_SEARCH_FILTERS, 7, NOW), authorId: AUTHOR },
      offset: 0,
      want: `q=plano+de+a%C3%A7%C3%A3o&authorId=${AUTHOR}&updatedAfter=2025-03-03T12%3A00%3A00.000Z`,
      count: 2,
    },
    {
      filters: withPeriod(withPeriod(DEFAULT_SEARCH_FILTERS, 30, NOW), "any", NOW),
      offset: 0,
      want: "q=plano+de+a%C3%A7%C3%A3o",
      count: 0,
    },
  ])("$want", ({ filters, offset, want, count }) => {
    expect(searchPageQueryString("  plano de ação ", filters, offset)).toBe(want);
    expect(activeFilterCount(filters)).toBe(count);
  });

  it("keeps the same key while time passes after a period was chosen", () => {
    const filters = withPeriod(DEFAULT_SEARCH_FILTERS, 90, NOW);
    expect(searchQueryString("ab", filters)).toBe(searchQueryString("ab", { ...filters }));
    expect(filters.updatedAfter).toBe("2024-12-10T12:00:00.000Z");
  });

  it.each([
    ["a", false],
    [" a ", false],
    ["ab", true],
    ["  ab  ", true],
  ])("searches %j: %s", (query, want) => {
    expect(isSearchable(query)).toBe(want);
  });
});
