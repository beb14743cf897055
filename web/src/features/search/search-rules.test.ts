import { sourceCatalogs } from "@vindra/i18n";
import { describe, expect, it } from "vitest";
import type { DocumentSearchHit, DocumentSearchResult } from "@vindra/contract";
import { KIND_CHOICES, PERIOD_CHOICES, mergeFilters, DEFAULT_SEARCH_FILTERS } from "./filters";
import { highlightPieces } from "./highlight";
import { rankQuickActions, type QuickAction } from "./quick-actions";
import { flattenHits } from "./results";
import { clampIndex, paletteRows, stepIndex, summaryWord } from "./rows";
import { SEARCH_QUERY_MAX, searchTerm } from "./search-term";

const action = (id: string, label: string, keywords: string[] = [], description?: string): QuickAction => ({
  id,
  label,
  keywords,
  description,
  run: () => undefined,
});

const ACTIONS = [
  action("new-page", "Nova página", ["criar", "nova", "pagina", "page", "documento"], "Criar uma página na raiz do espaço."),
  action(
    "open-settings",
    "Configurações do espaço",
    ["configuracoes", "settings", "pessoas", "membros", "lixeira"],
    "Pessoas, acesso e lixeira do espaço.",
  ),
  action(
    "toggle-theme",
    "Alternar tema",
    ["tema", "claro", "escuro", "dark", "light", "aparencia", "alternar"],
    "Alternar entre claro e escuro.",
  ),
  action("theme-extra", "Tema da página", ["tema"]),
  action("theme", "Tema", []),
];

describe("ranking quick actions", () => {
  it.each([
    { query: "", want: ["new-page", "open-settings", "toggle-theme", "theme-extra", "theme"] },
    { query: "   ", want: ["new-page", "open-settings", "toggle-theme", "theme-extra", "theme"] },
    { query: "configuracoes", want: ["open-settings"] },
    { query: "CONFIGURAÇÕES", want: ["open-settings"] },
    { query: "tema alternar", want: ["toggle-theme"] },
    { query: "alternar tema", want: ["toggle-theme"] },
    // Equal label first, then one that starts with the query, then one that contains it, then keyword matches.
    { query: "tema", want: ["theme", "theme-extra", "toggle-theme"] },
    { query: "criar espaco", want: ["new-page"] },
    { query: "nada disso", want: [] },
  ])("$query", ({ query, want }) => {
    expect(rankQuickActions(ACTIONS, query).map((a) => a.id)).toEqual(want);
  });
});

const marked = (text: string, query: string) =>
  highlightPieces(text, query)
    .map((piece) => (piece.marked ? `[${piece.text}]` : piece.text))
    .join("");

describe("highlighting", () => {
  it.each([
    { text: "Plano de ação", query: "acao", want: "Plano de ação" },
    { text: "Ação e ação", query: "ação", want: "[Ação] e [ação]" },
    { text: "Roteiro 2025", query: "  rot ", want: "[Rot]eiro 2025" },
    { text: "a+b = c (a+b)", query: "a+b", want: "[a+b] = c ([a+b])" },
    { text: "<b>x</b>", query: "x", want: "<b>[x]</b>" },
    { text: "nada aqui", query: "", want: "nada aqui" },
    { text: "aaa", query: "a", want: "[a][a][a]" },
  ])("$query in $text", ({ text, query, want }) => {
    expect(marked(text, query)).toBe(want);
  });
});

describe("search term", () => {
  it.each([
    { name: "trimmed", query: "  ab ", want: "ab" },
    { name: "at the limit", query: "x".repeat(SEARCH_QUERY_MAX), want: "x".repeat(SEARCH_QUERY_MAX) },
    { name: "cut to the limit", query: "y".repeat(SEARCH_QUERY_MAX + 50), want: "y".repeat(SEARCH_QUERY_MAX) },
    {
      name: "cut before a character split in two",
      query: `${"z".repeat(SEARCH_QUERY_MAX - 1)}😀tail`,
      want: "z".repeat(SEARCH_QUERY_MAX - 1),
    },
    {
      name: "cut, then trimmed again",
      query: `${"w".repeat(SEARCH_QUERY_MAX - 2)}   more`,
      want: "w".repeat(SEARCH_QUERY_MAX - 2),
    },
  ])("$name", ({ query, want }) => {
    expect(searchTerm(query)).toBe(want);
  });
});

const hit = (id: string, title = id): DocumentSearchHit =>
  ({ document: { id, title }, match: "title", snippet: null }) as unknown as DocumentSearchHit;
const page = (ids: string[], hasMore: boolean): DocumentSearchResult => ({
  query: "q",
  results: ids.map((id) => hit(id)),
  hasMore,
});

describe("rows of the palette", () => {
  it("lists each document once across pages, in the order first received", () => {
    const hits = flattenHits([page(["a", "b", "c"], true), page(["c", "d", "a"], false)]);
    expect(hits.map((h) => h.document.id)).toEqual(["a", "b", "c", "d"]);
  });

  it("orders actions, hits and the load-more row, with their element ids", () => {
    const rows = paletteRows([ACTIONS[0]!, ACTIONS[2]!], [hit("d1"), hit("d2"), hit("d3")], true);
    expect(rows.map((row) => row.id)).toEqual([
      "search-command-new-page",
      "search-command-toggle-theme",
      "search-hit-d1",
      "search-hit-d2",
      "search-hit-d3",
      "search-load-more",
    ]);
    // ArrowUp from the first of the six rows reaches the load-more row.
    expect(stepIndex(0, -1, rows.length)).toBe(5);
    expect(stepIndex(5, 1, rows.length)).toBe(0);
  });

  it.each([
    { index: 7, count: 3, clamped: 2 },
    { index: -1, count: 3, clamped: 0 },
    { index: 4, count: 0, clamped: 0 },
  ])("clamps $index to $clamped among $count rows", ({ index, count, clamped }) => {
    expect(clampIndex(index, count)).toBe(clamped);
  });

  it.each([
    { count: 1, hasMore: false, word: "resultado" },
    { count: 2, hasMore: false, word: "resultados" },
    { count: 1, hasMore: true, word: "resultado carregado" },
    { count: 20, hasMore: true, word: "resultados carregados" },
  ])("summary of $count with more: $hasMore", ({ count, hasMore, word }) => {
    expect(summaryWord(count, hasMore)).toBe(word);
  });
});

describe("filters", () => {
  it("merges a change and fixes the start of a chosen period", () => {
    const now = Date.parse("2025-03-10T12:00:00.000Z");
    const withAuthor = mergeFilters(DEFAULT_SEARCH_FILTERS, { authorId: "u-1" }, now);
    expect(mergeFilters(withAuthor, { period: 7 }, now)).toEqual({
      kind: "all",
      authorId: "u-1",
      period: 7,
      updatedAfter: "2025-03-03T12:00:00.000Z",
    });
    expect(mergeFilters(withAuthor, { authorId: null, kind: "board" }, now)).toEqual({
      ...DEFAULT_SEARCH_FILTERS,
      kind: "board",
    });
  });

  it("has every text of the choices and summaries in the English and Spanish catalogs", async () => {
    const texts = [
      ...KIND_CHOICES.map((c) => c.label),
      ...PERIOD_CHOICES.map((c) => c.label),
      ...[1, 2].flatMap((n) => [summaryWord(n, true), summaryWord(n, false)]),
    ];
    for (const locale of ["en", "es"] as const) {
      await sourceCatalogs.load(locale);
      const catalog = sourceCatalogs.get(locale) ?? {};
      expect(texts.filter((text) => !Object.hasOwn(catalog, text))).toEqual([]);
    }
  });
});
