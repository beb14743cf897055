import { useEffect, useLayoutEffect, useRef } from "react";
import { useSessionStatus } from "../../frame/session/session-status";
import { useLocaleChoices } from "../../i18n/locale-context";
import { readAccountLocale } from "./account-locale-rule";

/** The account's preference requests load with the first signed-in use, keeping them off the sign-in page. */
const accountRequests = () => import("./account-locale");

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
    return readAccountLocale({
      read: (signal) => accountRequests().then((requests) => requests.fetchAccountLocale(signal)),
      changes: choices.count,
      adopt: choices.adopt,
    });
  }, [readyToRead, session.identityKey, choices]);

  useEffect(
    () =>
      choices?.subscribe((locale) => {
        if (!signedIn.current) return;
        accountRequests()
          .then((requests) => requests.sendAccountLocale(locale))
          .catch(() => {
            // The device keeps the choice; the account catches up at the next choice.
          });
      }),
    [choices],
  );
  return null;
}
