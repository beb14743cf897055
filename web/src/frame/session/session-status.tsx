import { createContext, useContext, type ReactNode } from "react";

/**
 * What the frame needs to know of the session: the route gate decides between the splash, the login page and
 * the signed-in screens, and the locale provider reads the account's language once the request headers of
 * the signed-in identity are ready.
 */
export interface SessionStatus {
  /** The session is still being read. */
  isLoading: boolean;
  /** Somebody is signed in. */
  isAuthenticated: boolean;
  /** The request headers of the signed-in identity are registered with the API client. */
  authHeadersReady: boolean;
  /** Names the signed-in identity; it changes when another user signs in. Null while signed out. */
  identityKey: string | null;
}

export const SIGNED_OUT: SessionStatus = {
  isLoading: false,
  isAuthenticated: false,
  authHeadersReady: false,
  identityKey: null,
};

const SessionStatusContext = createContext<SessionStatus>(SIGNED_OUT);

/** Published by the page's session source; without one the frame sees nobody signed in. */
export function SessionStatusProvider({ value, children }: { value: SessionStatus; children: ReactNode }) {
  return <SessionStatusContext.Provider value={value}>{children}</SessionStatusContext.Provider>;
}

export function useSessionStatus(): SessionStatus {
  return useContext(SessionStatusContext);
}
