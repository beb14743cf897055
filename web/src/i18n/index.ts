export { LOCALES, DEFAULT_LOCALE, LOCALE_DISPLAY_NAMES, LOCALE_SHORT_LABELS } from "@vindra/i18n";
export type { Locale, MessageKey, TranslationParams } from "@vindra/i18n";
export * from "./format";
export * from "./locale";
export * from "./locale-context";
export * from "./translate";
