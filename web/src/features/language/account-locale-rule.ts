import type { Locale } from "@vindra/i18n";

export interface AccountLocaleRead {
  read: (signal: AbortSignal) => Promise<Locale | undefined>;
  /** The device's count of language choices; a choice made while the read runs wins over the account. */
  changes: () => number;
  adopt: (locale: Locale) => void;
}

/**
 * Reads the account's language and adopts it unless the user picked a language on this device meanwhile.
 * Failures are silent. The returned function discards the pending answer (unmount, another user).
 */
export function readAccountLocale({ read, changes, adopt }: AccountLocaleRead): () => void {
  const controller = new AbortController();
  const startedAt = changes();
  read(controller.signal).then(
    (locale) => {
      if (controller.signal.aborted || !locale || changes() !== startedAt) return;
      adopt(locale);
    },
    () => undefined,
  );
  return () => controller.abort();
}
