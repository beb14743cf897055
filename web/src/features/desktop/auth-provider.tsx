import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { registerHeaderProvider } from "../../api/client/auth-headers";
import {
  desktopAuthAccessToken,
  desktopAuthLogin,
  desktopAuthLogout,
  desktopAuthRefresh,
  desktopAuthSession,
} from "../../desktop/bridge";
import { bearerHeaders } from "../../desktop/bearer";
import type { AuthUserRecord } from "../../desktop/records";
import { useWindowEvent } from "../../frame/window-events";
import { AuthContext, type AuthContextValue, type AuthErrorKey, type AuthUser } from "../../frame/session/auth-context";
import { removeUserDrafts } from "../../frame/session/local-drafts";
import { runSessionCleanups } from "../../frame/session/session-cleanups";
import { SessionStatusProvider, type SessionStatus } from "../../frame/session/session-status";

function present(value: string | null): string | undefined {
  return value === null || value === "" ? undefined : value;
}

function toUser(record: AuthUserRecord): AuthUser {
  const user: AuthUser = { id: record.sub, sub: record.sub };
  const name = present(record.name);
  const email = present(record.email);
  const picture = present(record.picture);
  if (name !== undefined) user.name = name;
  if (email !== undefined) user.email = email;
  if (picture !== undefined) user.picture = picture;
  return user;
}

const identityKeyOf = (user: AuthUser | null) => (user === null ? null : `desktop:${user.sub}`);

/**
 * Who is signed in, asked once per page load: by the page's start-up script, ahead of the page's code, so the
 * answer is in by the first render; the provider reads it when it mounts.
 */
const signedIn = desktopAuthSession();

interface SessionState {
  user: AuthUser | null;
  isLoading: boolean;
  error: AuthErrorKey | null;
}

/**
 * The first request's token, asked as soon as the answer names somebody, so its round trip to the program runs
 * beside the renders that lead to that request; taken by the first request of that identity.
 */
let firstToken: { identityKey: string; token: Promise<string | null> } | null = null;

// The answer as a state; a provider that first renders after it is in starts from it, and one that rendered
// before takes the same object, so the gate opens without another render.
const answeredState: Promise<SessionState> = signedIn.then(
  (session) => {
    const user = session === null ? null : toUser(session.user);
    const identityKey = identityKeyOf(user);
    if (identityKey !== null) firstToken = { identityKey, token: desktopAuthAccessToken() };
    return { user, isLoading: false, error: null };
  },
  () => ({ user: null, isLoading: false, error: "auth.callbackError" }),
);

/** The token asked ahead for this identity, once; otherwise a token asked now. */
function tokenFor(identityKey: string): Promise<string | null> {
  const ahead = firstToken;
  firstToken = null;
  return ahead?.identityKey === identityKey ? ahead.token : desktopAuthAccessToken();
}

let answered: SessionState | null = null;
void answeredState.then((state) => {
  answered = state;
});

/**
 * The page's session through the program's native sign-in: who is signed in, the access tokens of every
 * request, the reaction to an expired session, and signing in and out.
 */
export function AuthProvider({ children }: { children: ReactNode }) {
  const queryClient = useQueryClient();
  const [state, setState] = useState<SessionState>(() => answered ?? { user: null, isLoading: true, error: null });
  const [headersFor, setHeadersFor] = useState<string | null>(null);
  const signingOut = useRef(false);
  const currentUser = useRef<AuthUser | null>(null);
  useLayoutEffect(() => {
    currentUser.current = state.user;
  });

  useEffect(() => {
    let live = true;
    void answeredState.then((answer) => {
      if (live) setState(answer);
    });
    return () => {
      live = false;
    };
  }, []);

  const identityKey = identityKeyOf(state.user);

  // The identity last signed in on this page, kept across sign-outs and expiries.
  const lastIdentity = useRef<string | null>(null);

  // Token supply: runs before the screens of a new identity render, so none of them reads another's cache.
  useLayoutEffect(() => {
    if (identityKey === null) {
      return registerHeaderProvider({ getHeaders: () => ({}) });
    }
    if (lastIdentity.current !== null && lastIdentity.current !== identityKey) queryClient.clear();
    lastIdentity.current = identityKey;
    const unregister = registerHeaderProvider({
      getHeaders: async () => (await bearerHeaders(tokenFor(identityKey))) ?? {},
      refresh: () => (signingOut.current ? null : bearerHeaders(desktopAuthRefresh())),
    });
    setHeadersFor(identityKey);
    return unregister;
  }, [identityKey, queryClient]);

  useWindowEvent("vindra:session-expired", () => {
    if (currentUser.current === null || signingOut.current) return;
    runSessionCleanups("expiry");
    setState({ user: null, isLoading: false, error: "auth.sessionExpired" });
    desktopAuthLogout().catch(() => undefined);
  });

  const loginWithRedirect = useCallback(async () => {
    const session = await desktopAuthLogin();
    setState({ user: toUser(session.user), isLoading: false, error: null });
  }, []);

  const logout = useCallback(async () => {
    signingOut.current = true;
    const user = currentUser.current;
    if (user !== null) removeUserDrafts(user.sub);
    runSessionCleanups("sign-out");
    await desktopAuthLogout().catch(() => undefined);
    // Nobody is signed in and the new page reads the session again; until it replaces this one the gate
    // shows its splash instead of routing this page to the login page itself.
    setState({ user: null, isLoading: true, error: null });
    window.location.assign("/login");
  }, []);

  const authHeadersReady = identityKey !== null && headersFor === identityKey;
  const auth = useMemo<AuthContextValue>(
    () => ({
      authMethod: state.user === null ? null : "desktop",
      user: state.user,
      isAuthenticated: state.user !== null,
      isLoading: state.isLoading,
      authHeadersReady,
      error: state.error,
      loginWithRedirect,
      logout,
    }),
    [state, authHeadersReady, loginWithRedirect, logout],
  );
  const status = useMemo<SessionStatus>(
    () => ({ isLoading: state.isLoading, isAuthenticated: state.user !== null, authHeadersReady, identityKey }),
    [state.isLoading, state.user, authHeadersReady, identityKey],
  );

  return (
    <AuthContext.Provider value={auth}>
      <SessionStatusProvider value={status}>{children}</SessionStatusProvider>
    </AuthContext.Provider>
  );
}
