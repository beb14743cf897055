import { DEFAULT_LOCALE, LOCALES, sourceCatalogs, type Locale } from "@vindra/i18n/core";

export const LOCALE_STORAGE_KEY = "vindra-locale";

export function isSupportedLocale(value: unknown): value is Locale {
  return typeof value === "string" && (LOCALES as readonly string[]).includes(value);
}

/** "PT_br" → "pt-BR", "en-US" → "en", "es-MX" → "es"; blank or any other language → none. */
export function normalizeLocale(value: string | null | undefined): Locale | undefined {
  const text = (value ?? "").trim().replace(/_/g, "-").toLowerCase();
  if (text === "") return undefined;
  if (text === "pt" || text.startsWith("pt-")) return "pt-BR";
  if (text === "en" || text.startsWith("en-")) return "en";
  if (text === "es" || text.startsWith("es-")) return "es";
  return undefined;
}

/** The first entry of a list that normalises to a supported language. */
export function pickSupportedLocale(candidates: readonly (string | null | undefined)[]): Locale | undefined {
  for (const candidate of candidates) {
    const locale = normalizeLocale(candidate);
    if (locale) return locale;
  }
  return undefined;
}

export function readStoredLocale(): Locale | undefined {
  try {
    return normalizeLocale(window.localStorage.getItem(LOCALE_STORAGE_KEY));
  } catch {
    return undefined;
  }
}

/** The browser's preferred languages, or its single language when the list is empty. */
function browserLanguages(): readonly string[] {
  if (typeof navigator === "undefined") return [];
  return navigator.languages && navigator.languages.length > 0 ? navigator.languages : [navigator.language];
}

export function initialLocale(): Locale {
  return readStoredLocale() ?? pickSupportedLocale(browserLanguages()) ?? DEFAULT_LOCALE;
}

let currentLocale: Locale = DEFAULT_LOCALE;

export function getCurrentLocale(): Locale {
  return currentLocale;
}

/** Makes a language the page's current one and the document's `lang`. */
export function setCurrentLocale(locale: Locale): void {
  currentLocale = locale;
  if (typeof document !== "undefined") document.documentElement.lang = locale;
}

/** Adopts and remembers a language; a storage failure only loses the memory. */
export function storeLocale(locale: Locale): void {
  setCurrentLocale(locale);
  try {
    window.localStorage.setItem(LOCALE_STORAGE_KEY, locale);
  } catch {
    // Private modes and full storage refuse writes; the language still applies to this page.
  }
}

/** Loads a language's source-text catalog (nothing to load for pt-BR). */
export function loadLocaleCatalog(locale: Locale): Promise<void> {
  return sourceCatalogs.load(locale);
}
