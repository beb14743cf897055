import { createContext, useContext } from "react";

/** The signed-in user as screens see it; name, email and picture only when the provider gave them. */
export interface AuthUser {
  id: string;
  sub: string;
  name?: string;
  email?: string;
  picture?: string;
}

/** The errors the session shows on the login page, by their key. */
export type AuthErrorKey = "auth.callbackError" | "auth.sessionExpired";

export interface AuthContextValue {
  /** "desktop" while a user is signed in. */
  authMethod: "desktop" | null;
  user: AuthUser | null;
  isAuthenticated: boolean;
  /** Until the program first answered who is signed in. */
  isLoading: boolean;
  /** The request headers of the signed-in identity are registered with the API client. */
  authHeadersReady: boolean;
  error: AuthErrorKey | null;
  /** Signs in through the system browser; the page's own return address is the caller's to follow. */
  loginWithRedirect(options?: { returnTo?: string }): Promise<void>;
  /** Signs out and loads the login page anew. */
  logout(): Promise<void>;
}

export const AuthContext = createContext<AuthContextValue | null>(null);

export function useAuth(): AuthContextValue {
  const value = useContext(AuthContext);
  if (value === null) throw new Error("useAuth must be used inside an AuthProvider");
  return value;
}

/** The name to show for a user: the name, else the e-mail, else the subject. */
export function displayName(user: AuthUser): string {
  return user.name ?? user.email ?? user.sub;
}
