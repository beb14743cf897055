import { keyCatalogs, lookup, sourceCatalogs, type Locale, type MessageKey, type TranslationParams } from "@vindra/i18n";
import { getCurrentLocale } from "./locale";

/** A text of the dotted-key catalog in a language. */
export function translateKey(locale: Locale, key: MessageKey, params?: TranslationParams): string {
  return lookup((candidate) => keyCatalogs[candidate], locale, key, params);
}

/** A Portuguese source text in a language, as far as its catalog has loaded. */
export function translateText(locale: Locale, text: string, params?: TranslationParams): string {
  return lookup((candidate) => sourceCatalogs.get(candidate), locale, text, params);
}

/** A dotted key in the current language. */
export function t(key: MessageKey, params?: TranslationParams): string {
  return translateKey(getCurrentLocale(), key, params);
}

/** A Portuguese source text in the current language; for texts built outside components. */
export function translate(text: string, params?: TranslationParams): string {
  return translateText(getCurrentLocale(), text, params);
}
