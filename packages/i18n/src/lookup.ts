import { DEFAULT_LOCALE, type Locale } from "./locales";

export type TextCatalog = Readonly<Record<string, string>>;
export type TranslationParams = Readonly<Record<string, unknown>>;
/** The catalog of a language, or nothing when it holds none (yet). */
export type CatalogSource = (locale: Locale) => TextCatalog | undefined;

const PLACEHOLDER = /\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}/g;

/** Replaces every placeholder whose member is present and not null; others stay as written. */
export function interpolate(text: string, params: TranslationParams): string {
  return text.replace(PLACEHOLDER, (placeholder, name: string) => {
    const value = Object.hasOwn(params, name) ? params[name] : undefined;
    return value === undefined || value === null ? placeholder : String(value);
  });
}

const pluralRules = new Map<Locale, Intl.PluralRules>();
function pluralCategory(locale: Locale, count: number): string {
  let rules = pluralRules.get(locale);
  if (!rules) {
    rules = new Intl.PluralRules(locale);
    pluralRules.set(locale, rules);
  }
  return rules.select(count);
}

function entry(catalog: TextCatalog | undefined, key: string): string | undefined {
  const text = catalog && Object.hasOwn(catalog, key) ? catalog[key] : undefined;
  return typeof text === "string" && text !== "" ? text : undefined;
}

function pluralEntry(catalogs: CatalogSource, locale: Locale, key: string, count: number): string | undefined {
  const catalog = catalogs(locale);
  return (
    (count === 0 ? entry(catalog, `${key}_zero`) : undefined) ??
    entry(catalog, `${key}_${pluralCategory(locale, count)}`) ??
    entry(catalog, `${key}_other`)
  );
}

/**
 * The text of a key (or Portuguese source text) in a language: its plural form when a numeric `count` is
 * given, else the entry itself, each tried in the language and then in pt-BR; the key itself last.
 */
export function lookup(catalogs: CatalogSource, locale: Locale, key: string, params?: TranslationParams): string {
  const locales: readonly Locale[] = locale === DEFAULT_LOCALE ? [locale] : [locale, DEFAULT_LOCALE];
  const count = params?.count;
  let text: string | undefined;
  if (typeof count === "number") {
    for (const candidate of locales) {
      text ??= pluralEntry(catalogs, candidate, key, count);
    }
  }
  for (const candidate of locales) {
    text ??= entry(catalogs(candidate), key);
  }
  text ??= key;
  return params ? interpolate(text, params) : text;
}
