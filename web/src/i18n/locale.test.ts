import { afterEach, describe, expect, it, vi } from "vitest";
import { getCurrentLocale, initialLocale, normalizeLocale, pickSupportedLocale, storeLocale } from "./locale";

function browser(stored: Record<string, string>, languages: string[], language = "", failingStorage = false) {
  const storage = {
    getItem: (key: string) => {
      if (failingStorage) throw new Error("denied");
      return stored[key] ?? null;
    },
    setItem: (key: string, value: string) => {
      if (failingStorage) throw new Error("denied");
      stored[key] = value;
    },
  };
  vi.stubGlobal("window", { localStorage: storage });
  vi.stubGlobal("navigator", { languages, language });
  vi.stubGlobal("document", { documentElement: { lang: "pt-BR" } });
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("normalizeLocale", () => {
  it.each([
    ["PT_br", "pt-BR"],
    ["pt", "pt-BR"],
    [" pt-PT ", "pt-BR"],
    ["en-US", "en"],
    ["EN", "en"],
    ["es-MX", "es"],
    ["es_419", "es"],
    ["de", undefined],
    ["english", undefined],
    ["   ", undefined],
    ["", undefined],
    [null, undefined],
  ])("%s gives %s", (value, locale) => {
    expect(normalizeLocale(value)).toBe(locale);
  });

  it("picks the first entry of a list that normalises", () => {
    expect(pickSupportedLocale(["fr-FR", "es-MX", "en"])).toBe("es");
    expect(pickSupportedLocale([])).toBeUndefined();
  });
});

describe("initial locale", () => {
  it.each<{ name: string; stored: Record<string, string>; languages: string[]; language?: string; locale: string }>([
    { name: "a stored regional tag", stored: { "vindra-locale": "en-US" }, languages: ["es"], locale: "en" },
    {
      name: "a stored unknown language is ignored",
      stored: { "vindra-locale": "de" },
      languages: ["fr-FR", "es-MX"],
      locale: "es",
    },
    { name: "upper case with an underscore", stored: {}, languages: ["PT_BR"], locale: "pt-BR" },
    { name: "an empty list uses the single language", stored: {}, languages: [], language: "en-GB", locale: "en" },
    { name: "nothing usable", stored: {}, languages: [], language: "", locale: "pt-BR" },
  ])("$name gives $locale", ({ stored, languages, language, locale }) => {
    browser(stored, languages, language);
    expect(initialLocale()).toBe(locale);
  });

  it("survives a storage that refuses access", () => {
    browser({}, ["es"], "", true);
    expect(initialLocale()).toBe("es");
    storeLocale("en");
    expect(getCurrentLocale()).toBe("en");
  });

  it("stores a language, makes it current and sets the document's lang", () => {
    const stored: Record<string, string> = {};
    browser(stored, []);
    storeLocale("es");
    expect(stored["vindra-locale"]).toBe("es");
    expect(getCurrentLocale()).toBe("es");
    expect(document.documentElement.lang).toBe("es");
  });
});
