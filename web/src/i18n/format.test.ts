import { describe, expect, it } from "vitest";
import { compareStrings, formatBytes, formatDate, formatDateTime, formatRelativeTime, normalizeSearch } from "./format";

const SECOND = 1_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
// Past a week the text is a calendar date in the machine's own clock zone. The
// clock stands 6.6 days after noon of 13 May there, so that date reads
// "13 de mai." in every zone; the shorter cases measure only the distance.
const NOW = new Date(new Date(2024, 4, 13, 12).getTime() + 6.6 * DAY);
const at = (milliseconds: number) => new Date(NOW.getTime() + milliseconds);

describe("formatRelativeTime with a fixed clock", () => {
  it.each([
    { name: "44 s ago", offset: -44 * SECOND, locale: "pt-BR", text: "agora mesmo" },
    { name: "44 s ahead", offset: 44 * SECOND, locale: "pt-BR", text: "agora mesmo" },
    { name: "45 s ago", offset: -45 * SECOND, locale: "en", text: "1 minute ago" },
    { name: "90 s ago (−1.5 rounds to −1)", offset: -90 * SECOND, locale: "en", text: "1 minute ago" },
    { name: "90 s ahead (1.5 rounds to 2)", offset: 90 * SECOND, locale: "en", text: "in 2 minutes" },
    { name: "23.4 h ago", offset: -23.4 * HOUR, locale: "en", text: "23 hours ago" },
    { name: "6.4 days ago", offset: -6.4 * DAY, locale: "en", text: "6 days ago" },
    { name: "1 day ago", offset: -DAY, locale: "es", text: "ayer" },
    { name: "6.6 days ago", offset: -6.6 * DAY, locale: "pt-BR", text: "13 de mai." },
  ])("$name", ({ offset, locale, text }) => {
    expect(formatRelativeTime(locale as "pt-BR" | "en" | "es", at(offset), NOW)).toBe(text);
  });

  it("gives an empty text for a value that is not a date", () => {
    expect(formatRelativeTime("en", "not a date", NOW)).toBe("");
    expect(formatDate("en", "2024-13-45")).toBe("");
  });
});

describe("date formats, each made once per language and options", () => {
  const DATE = new Date(2024, 4, 13, 15, 7);
  // Each call after the first of its kind takes a kept format: one kept under too loose a key shows in another's place.
  it.each([
    ["pt-BR", { dateStyle: "medium" }],
    ["en", { dateStyle: "medium" }],
    ["en", { dateStyle: "long" }],
    ["es", { month: "long", year: "numeric" }],
    ["en", undefined],
    ["pt-BR", undefined],
  ] as const)("in %s with %j, twice over, as a format made for it alone", (locale, options) => {
    const expected = new Intl.DateTimeFormat(locale, options ?? { day: "2-digit", month: "short", year: "numeric" });
    for (let round = 0; round < 2; round++) expect(formatDate(locale, DATE, options)).toBe(expected.format(DATE));
    // The same options kept for the date alone are not the ones with the time of day.
    expect(formatDateTime(locale, DATE)).toBe(
      new Intl.DateTimeFormat(locale, { day: "2-digit", month: "short", hour: "2-digit", minute: "2-digit" }).format(DATE),
    );
  });
});

describe("formatBytes", () => {
  it.each([
    { size: 0, locale: "pt-BR", text: "0 B" },
    { size: -5, locale: "pt-BR", text: "0 B" },
    { size: "12", locale: "pt-BR", text: "0 B" },
    { size: Number.NaN, locale: "en", text: "0 B" },
    { size: 1_023, locale: "pt-BR", text: "1.023 B" },
    { size: 1_023, locale: "en", text: "1,023 B" },
    { size: 1_536, locale: "pt-BR", text: "1,5 KB" },
    { size: 1_536, locale: "en", text: "1.5 KB" },
    { size: 1_048_576, locale: "en", text: "1 MB" },
    { size: 5 * 1_024 ** 5, locale: "en", text: "5,120 TB" },
  ])("$size in $locale is $text", ({ size, locale, text }) => {
    expect(formatBytes(locale as "pt-BR" | "en", size)).toBe(text);
  });
});

describe("text comparison and search form", () => {
  it.each([
    ["Ação Rápida", "acao rapida"],
    ["ÉRAMOS", "eramos"],
    ["Ñandú", "nandu"],
    ["São Paulo — Überblick", "sao paulo — uberblick"],
  ])("%s folds to %s", (text, folded) => {
    expect(normalizeSearch("pt-BR", text)).toBe(folded);
  });

  it("orders ignoring case and accents", () => {
    expect(compareStrings("pt-BR", "ação", "Acao")).toBe(0);
    expect(["beta", "Álamo", "zebra"].sort((a, b) => compareStrings("pt-BR", a, b))).toEqual(["Álamo", "beta", "zebra"]);
  });
});
