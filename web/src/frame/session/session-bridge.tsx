import type { ComponentType, ReactNode } from "react";
import { SessionStatusProvider, SIGNED_OUT } from "./session-status";

/**
 * The three places where the page's session and its native bridge plug into the frame.
 *
 * - `SessionSource` sits where the authentication provider belongs in the provider stack (after the tooltip
 *   timing, before the locale provider). It must publish a `SessionStatus` through `SessionStatusProvider`;
 *   it may offer its own context beside it.
 * - `LocaleSync` renders right inside the locale provider, with no output of its own; it reports the page's
 *   language to the native side.
 * - `SignedInListeners` is rendered by the route gate of the main page once the session is ready.
 */
export interface SessionBridge {
  SessionSource: ComponentType<{ children: ReactNode }>;
  LocaleSync: ComponentType;
  SignedInListeners: ComponentType;
}

function SignedOutSource({ children }: { children: ReactNode }) {
  return <SessionStatusProvider value={SIGNED_OUT}>{children}</SessionStatusProvider>;
}

function Nothing() {
  return null;
}

/** Until a session source is plugged in, nobody is signed in and nothing talks to the native side. */
export const SIGNED_OUT_BRIDGE: SessionBridge = {
  SessionSource: SignedOutSource,
  LocaleSync: Nothing,
  SignedInListeners: Nothing,
};
