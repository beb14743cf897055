import { useEffect, useLayoutEffect, useRef } from "react";
import { useSessionStatus } from "../../frame/session/session-status";
import { useLocaleChoices } from "../../i18n/locale-context";
import { readAccountLanguage, sendAccountLanguage } from "./account-language";

/**
 * Keeps the page's language and the signed-in account's in step: once a user is signed in (and the request
 * headers are ready) the account's language is read and adopted, unless the person chose one on this device
 * meanwhile; each choice made while signed in is sent to the account. No output.
 */
export function AccountLanguageSync() {
  const session = useSessionStatus();
  const choices = useLocaleChoices();
  const signedIn = useRef(session.isAuthenticated);
  useLayoutEffect(() => {
    signedIn.current = session.isAuthenticated;
  });

  const readyToRead = session.isAuthenticated && session.authHeadersReady;
  useEffect(() => {
    if (!readyToRead || choices === null) return;
    return readAccountLanguage(choices.adopt, choices.count);
  }, [readyToRead, session.identityKey, choices]);

  useEffect(
    () =>
      choices?.subscribe((locale) => {
        if (!signedIn.current) return;
        sendAccountLanguage(locale).catch(() => {
          // The device keeps the choice; the account catches up at the next choice.
        });
      }),
    [choices],
  );
  return null;
}
