import { sourceCatalogs, type Locale, type MessageKey, type TranslationParams } from "@vindra/i18n";
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import {
  compareStrings,
  formatBytes,
  formatDate,
  formatDateTime,
  formatNumber,
  formatRelativeTime,
  normalizeSearch,
  type DateInput,
} from "./format";
import { getCurrentLocale, initialLocale, loadLocaleCatalog, setCurrentLocale, storeLocale } from "./locale";
import { translateKey, translateText } from "./translate";

export interface LocaleContextValue {
  locale: Locale;
  /** The person's choice, kept on this device. */
  setLocale: (locale: Locale) => void;
  t: (key: MessageKey, params?: TranslationParams) => string;
  formatDate: (value: DateInput, options?: Intl.DateTimeFormatOptions) => string;
  formatDateTime: (value: DateInput, options?: Intl.DateTimeFormatOptions) => string;
  formatRelativeTime: (value: DateInput, now?: DateInput) => string;
  formatNumber: (value: number, options?: Intl.NumberFormatOptions) => string;
  formatBytes: (size: unknown) => string;
  compareStrings: (left: string, right: string) => number;
  normalizeSearch: (text: string) => string;
}

function bindLocale(locale: Locale, setLocale: (locale: Locale) => void): LocaleContextValue {
  return {
    locale,
    setLocale,
    t: (key, params) => translateKey(locale, key, params),
    formatDate: (value, options) => formatDate(locale, value, options),
    formatDateTime: (value, options) => formatDateTime(locale, value, options),
    formatRelativeTime: (value, now) => formatRelativeTime(locale, value, now),
    formatNumber: (value, options) => formatNumber(locale, value, options),
    formatBytes: (size) => formatBytes(locale, size),
    compareStrings: (left, right) => compareStrings(locale, left, right),
    normalizeSearch: (text) => normalizeSearch(locale, text),
  };
}

/**
 * The person's language choices on this page, for whoever keeps the language elsewhere (the account): how many
 * were made so far, a listener for each new one, and a way to take a language from elsewhere without it
 * counting as a choice.
 */
export interface LocaleChoices {
  count: () => number;
  subscribe: (listener: (locale: Locale) => void) => () => void;
  adopt: (locale: Locale) => void;
}

const LocaleContext = createContext<LocaleContextValue | null>(null);
const LocaleChoicesContext = createContext<LocaleChoices | null>(null);

/** Holds the page's language; the module-wide current language and the document's `lang` follow it. */
export function LocaleProvider({ children }: { children: ReactNode }) {
  const [locale, setLocaleState] = useState(initialLocale);
  // Module code that translates during this render must already see the provider's language.
  if (getCurrentLocale() !== locale) setCurrentLocale(locale);

  const [choices] = useState(() => {
    let count = 0;
    const listeners = new Set<(locale: Locale) => void>();
    const adopt = (next: Locale) => {
      storeLocale(next);
      setLocaleState(next);
    };
    const choose = (next: Locale) => {
      count += 1;
      adopt(next);
      for (const listener of [...listeners]) listener(next);
    };
    const value: LocaleChoices = {
      count: () => count,
      subscribe: (listener) => {
        listeners.add(listener);
        return () => {
          listeners.delete(listener);
        };
      },
      adopt,
    };
    return { value, choose };
  });
  const value = useMemo(() => bindLocale(locale, choices.choose), [locale, choices]);
  return (
    <LocaleContext.Provider value={value}>
      <LocaleChoicesContext.Provider value={choices.value}>{children}</LocaleChoicesContext.Provider>
    </LocaleContext.Provider>
  );
}

/** The person's language choices; null outside a provider. */
export function useLocaleChoices(): LocaleChoices | null {
  return useContext(LocaleChoicesContext);
}

/** The locale operations; outside a provider they use the current language and `setLocale` stores one. */
export function useLocale(): LocaleContextValue {
  return useContext(LocaleContext) ?? bindLocale(getCurrentLocale(), storeLocale);
}

/**
 * The source-text translator of the current language. Starts loading that language's catalog and renders
 * the component again when it arrives; until then the Portuguese text shows.
 */
export function useTranslate(): (text: string, params?: TranslationParams) => string {
  const locale = useContext(LocaleContext)?.locale ?? getCurrentLocale();
  const loads = useSyncExternalStore(sourceCatalogs.subscribe, sourceCatalogs.version, sourceCatalogs.version);
  useEffect(() => {
    loadLocaleCatalog(locale).catch(() => {
      // The Portuguese text stays shown; a later render tries again.
    });
  }, [locale]);
  return useCallback(
    (text: string, params?: TranslationParams) => translateText(locale, text, params),
    // `loads` changes the translator's identity when a catalog arrives, so memoised children update too.
    [locale, loads],
  );
}
