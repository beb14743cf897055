import type { Locale } from "./locales";
import type { TextCatalog } from "./lookup";

export type CatalogLoader = () => Promise<TextCatalog>;

/** The source-text catalogs: loaded lazily per language, one pending load per language. */
export interface SourceCatalogStore {
  /** The language's loaded catalog; pt-BR needs none. */
  get(locale: Locale): TextCatalog | undefined;
  /** Loads the language's catalog once; a failure is passed on and forgotten, so a later call tries again. */
  load(locale: Locale): Promise<void>;
  /** Told after every catalog that arrives. */
  subscribe(listener: () => void): () => void;
  /** Grows with every catalog that arrives. */
  version(): number;
}

export function createSourceCatalogStore(loaders: Partial<Record<Locale, CatalogLoader>>): SourceCatalogStore {
  const loaded = new Map<Locale, TextCatalog>();
  const pending = new Map<Locale, Promise<void>>();
  const listeners = new Set<() => void>();
  let loads = 0;

  return {
    get: (locale) => loaded.get(locale),
    load(locale) {
      const loader = loaders[locale];
      if (!loader || loaded.has(locale)) return Promise.resolve();
      const existing = pending.get(locale);
      if (existing) return existing;
      const loading = loader().then(
        (catalog) => {
          pending.delete(locale);
          loaded.set(locale, catalog);
          loads += 1;
          for (const listener of [...listeners]) listener();
        },
        (error: unknown) => {
          pending.delete(locale);
          throw error;
        },
      );
      pending.set(locale, loading);
      return loading;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    version: () => loads,
  };
}

/** The application's catalogs; each language's module is fetched only when that language is chosen. */
export const sourceCatalogs = createSourceCatalogStore({
  en: () => import("./source/en").then((module) => module.default),
  es: () => import("./source/es").then((module) => module.default),
});
