import { describe, expect, it } from "vitest";
import type { Locale } from "./locales";
import { interpolate, lookup, type TextCatalog } from "./lookup";

const catalogs: Record<Locale, TextCatalog> = {
  "pt-BR": {
    greeting: "Olá",
    onlyPortuguese: "Só em português",
    files_zero: "Nenhum arquivo",
    files_one: "{{count}} arquivo",
    files_other: "{{count}} arquivos",
    rows_other: "{{count}} linhas",
  },
  en: {
    greeting: "Hello",
    blank: "",
    files_one: "{{count}} file",
    files_other: "{{count}} files",
  },
  es: {},
};
const source = (locale: Locale) => catalogs[locale];

describe("lookup", () => {
  it.each([
    { name: "the language's entry", locale: "en", key: "greeting", params: undefined, text: "Hello" },
    { name: "pt-BR when the language lacks it", locale: "es", key: "greeting", params: undefined, text: "Olá" },
    { name: "pt-BR when the entry is empty", locale: "en", key: "blank", params: undefined, text: "blank" },
    { name: "the key itself when no catalog has it", locale: "en", key: "Texto novo", params: undefined, text: "Texto novo" },
    { name: "_zero for a count of 0 when present", locale: "pt-BR", key: "files", params: { count: 0 }, text: "Nenhum arquivo" },
    { name: "the language's category without _zero", locale: "en", key: "files", params: { count: 0 }, text: "0 files" },
    { name: "one", locale: "en", key: "files", params: { count: 1 }, text: "1 file" },
    { name: "other", locale: "en", key: "files", params: { count: 7 }, text: "7 files" },
    {
      name: "pt-BR plural forms when the language has none",
      locale: "es",
      key: "files",
      params: { count: 1 },
      text: "1 arquivo",
    },
    { name: "_other when the category has no entry", locale: "pt-BR", key: "rows", params: { count: 1 }, text: "1 linhas" },
    { name: "the plain entry when count is not a number", locale: "en", key: "greeting", params: { count: "3" }, text: "Hello" },
  ] as const)("gives $name", ({ locale, key, params, text }) => {
    expect(lookup(source, locale, key, params)).toBe(text);
  });
});

describe("interpolate", () => {
  it.each([
    { text: "Atualização {{version}} disponível.", params: { version: "1.2.0" }, result: "Atualização 1.2.0 disponível." },
    { text: "{{ value1 }} de {{value2}}", params: { value1: 3, value2: 10 }, result: "3 de 10" },
    { text: "Novo registro em {{date}}", params: { date: null }, result: "Novo registro em {{date}}" },
    { text: "{{missing}} e {{a.b-c_d}}", params: { "a.b-c_d": "ok" }, result: "{{missing}} e ok" },
    { text: "{{toString}}", params: {}, result: "{{toString}}" },
    { text: "{{value1}}", params: { value1: "{{value2}}", value2: "x" }, result: "{{value2}}" },
  ])("$text", ({ text, params, result }) => {
    expect(interpolate(text, params)).toBe(result);
  });
});
