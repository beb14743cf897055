import { useEffect } from "react";
import { useLocale } from "../../i18n/locale-context";
import { syncDesktopLocale } from "../../desktop/bridge";

/** Tells the program the page's language at start and on every change, for the tray and sticky-note titles. */
export function DesktopLocaleSync() {
  const { locale } = useLocale();
  useEffect(() => {
    syncDesktopLocale(locale).catch(() => {
      // The native texts keep their language until the next report.
    });
  }, [locale]);
  return null;
}
