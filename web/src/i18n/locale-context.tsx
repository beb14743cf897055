import { sourceCatalogs, type Locale, type MessageKey, type TranslationParams } from "@vindra/i18n";
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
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
import { useSessionStatus } from "../app/session/session-status";
import { readAccountLocale } from "./account-locale-rule";
import { translateKey, translateText } from "./translate";

export interface LocaleContextValue {
  locale: Locale;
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

/** The account's preference requests load with the first signed-in use, keeping them off the sign-in page. */
const accountRequests = () => import("./account-locale");

const LocaleContext = createContext<LocaleContextValue | null>(null);

/**
 * Holds the page's language; the module-wide current language and the document's `lang` follow it. Once a
 * user is signed in (and the request headers are ready) the account's language is read and adopted, unless
 * the user chose one on this device meanwhile; a choice is kept on the device and sent to the account.
 */
export function LocaleProvider({ children }: { children: ReactNode }) {
  const [locale, setLocaleState] = useState(initialLocale);
  // Module code that translates during this render must already see the provider's language.
  if (getCurrentLocale() !== locale) setCurrentLocale(locale);

  const session = useSessionStatus();
  const signedIn = useRef(session.isAuthenticated);
  const changes = useRef(0);
  useEffect(() => {
    signedIn.current = session.isAuthenticated;
  }, [session.isAuthenticated]);

  const readyToRead = session.isAuthenticated && session.authHeadersReady;
  useEffect(() => {
    if (!readyToRead) return;
    return readAccountLocale({
      read: (signal) => accountRequests().then((requests) => requests.fetchAccountLocale(signal)),
      changes: () => changes.current,
      adopt: (next) => {
        storeLocale(next);
        setLocaleState(next);
      },
    });
  }, [readyToRead, session.identityKey]);

  const setLocale = useCallback((next: Locale) => {
    changes.current += 1;
    storeLocale(next);
    setLocaleState(next);
    if (signedIn.current) {
      accountRequests().then((requests) => requests.sendAccountLocale(next)).catch(() => {
        // The device keeps the choice; the account catches up at the next choice.
      });
    }
  }, []);
  const value = useMemo(() => bindLocale(locale, setLocale), [locale, setLocale]);
  return <LocaleContext.Provider value={value}>{children}</LocaleContext.Provider>;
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
