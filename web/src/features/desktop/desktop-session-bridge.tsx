import { lazy, Suspense } from "react";
import { DesktopLocaleSync } from "./locale-sync";
import { AuthProvider } from "./auth-provider";
import type { SessionBridge } from "../../frame/session/session-bridge";

/** Loaded with the first signed-in screen, so the sign-in page carries none of it. */
const DesktopListeners = lazy(() => import("./signed-in-listeners"));

function SignedInListeners() {
  return (
    <Suspense fallback={null}>
      <DesktopListeners />
    </Suspense>
  );
}

/** The session of every page of the program: the native sign-in, the language report and the main window's listeners. */
export const DESKTOP_SESSION_BRIDGE: SessionBridge = {
  SessionSource: AuthProvider,
  LocaleSync: DesktopLocaleSync,
  SignedInListeners,
};
