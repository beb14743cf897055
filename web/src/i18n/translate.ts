import { keyCatalogs, lookup, type Locale, type MessageKey, type TranslationParams } from "@vindra/i18n";
import { getCurrentLocale } from "./locale";

export { translate, translateText } from "./source-text";

/** A text of the dotted-key catalog in a language. */
export function translateKey(locale: Locale, key: MessageKey, params?: TranslationParams): string {
  return lookup((candidate) => keyCatalogs[candidate], locale, key, params);
}

/** A dotted key in the current language. */
export function t(key: MessageKey, params?: TranslationParams): string {
  return translateKey(getCurrentLocale(), key, params);
}
