/** The interface languages, default first. */
export const LOCALES = ["pt-BR", "en", "es"] as const;
export type Locale = (typeof LOCALES)[number];
export const DEFAULT_LOCALE: Locale = "pt-BR";

/** Each language's name in itself. */
export const LOCALE_DISPLAY_NAMES: Readonly<Record<Locale, string>> = {
  "pt-BR": "Português (Brasil)",
  en: "English",
  es: "Español",
};

export const LOCALE_SHORT_LABELS: Readonly<Record<Locale, string>> = { "pt-BR": "PT", en: "EN", es: "ES" };
