import { lookup, sourceCatalogs, type Locale, type TranslationParams } from "@vindra/i18n/core";
import { getCurrentLocale } from "./locale";

/*
 * The Portuguese source texts in a language, apart from the key catalogs: code that only shows source texts
 * (the API client's errors, a sticky note) loads no key catalog through it.
 */

/** A Portuguese source text in a language, as far as its catalog has loaded. */
export function translateText(locale: Locale, text: string, params?: TranslationParams): string {
  return lookup((candidate) => sourceCatalogs.get(candidate), locale, text, params);
}

/** A Portuguese source text in the current language; for texts built outside components. */
export function translate(text: string, params?: TranslationParams): string {
  return translateText(getCurrentLocale(), text, params);
}
