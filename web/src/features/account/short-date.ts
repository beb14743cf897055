import { useLocale } from "../../i18n/locale-context";

/** Short date and time in the current locale; a missing time reads as the fallback, an unreadable one as it came. */
export function useShortDateTime(): (value: string | null | undefined, fallback?: string) => string {
  const { formatDateTime } = useLocale();
  return (value, fallback = "—") => {
    if (value === null || value === undefined || value === "") return fallback;
    return formatDateTime(value, { dateStyle: "short", timeStyle: "short" }) || value;
  };
}
