import type { Locale } from "@vindra/i18n";
import { readAccountLocale } from "./account-locale-rule";

/** The account's preference requests load with the first signed-in use, keeping them off the sign-in page. */
const accountRequests = () => import("./account-locale");

/**
 * Reads the signed-in account's language and hands it to `adopt`, unless `changes` (the device's count of
 * choices) moved meanwhile. The returned function discards the pending answer.
 */
export function readAccountLanguage(adopt: (locale: Locale) => void, changes: () => number = () => 0): () => void {
  return readAccountLocale({
    read: (signal) => accountRequests().then((requests) => requests.fetchAccountLocale(signal)),
    changes,
    adopt,
  });
}

/** Keeps a language in the signed-in account. */
export const sendAccountLanguage = (locale: Locale): Promise<void> =>
  accountRequests().then((requests) => requests.sendAccountLocale(locale));
