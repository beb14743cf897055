const REFUSED_PREFIXES = ["/login", "/auth/callback"];

/**
 * A path that the client may navigate to after signing in. Besides the login pages themselves, a path that
 * starts with two slashes (or a slash and a backslash) is refused: navigating to it would leave the program
 * for whatever host follows.
 */
function acceptablePath(path: string): boolean {
  if (!path.startsWith("/")) return false;
  if (path.startsWith("//") || path.startsWith("/\\")) return false;
  return !REFUSED_PREFIXES.some((prefix) => path.startsWith(prefix));
}

function pageAddress(): string | undefined {
  return typeof window === "undefined" ? undefined : window.location.href;
}

/**
 * The address to return to after signing in: `candidate` resolved against the page when it stays on the
 * page's origin and is an acceptable path, else `fallback`.
 */
export function sanitizeReturnTo(
  fallback: string,
  candidate: string | null | undefined,
  base: string | undefined = pageAddress(),
): string {
  if (!candidate) return fallback;
  let page: URL;
  let resolved: URL;
  try {
    page = new URL(base ?? "");
    resolved = new URL(candidate, page);
  } catch {
    return acceptablePath(candidate) ? candidate : fallback;
  }
  // Scheme and host rather than `origin`, which is "null" for the program's own scheme.
  if (resolved.protocol !== page.protocol || resolved.host !== page.host) return fallback;
  const path = resolved.pathname + resolved.search + resolved.hash;
  return acceptablePath(path) ? path : fallback;
}

/** The login page that comes back to `candidate` (or to "/") once signed in. */
export function loginPath(candidate: string | null | undefined, base?: string): string {
  return `/login?returnTo=${encodeURIComponent(sanitizeReturnTo("/", candidate, base ?? pageAddress()))}`;
}

/** Whether a return address leads to an invitation, so the login page speaks of accepting it. */
export function isInvitationReturn(address: string): boolean {
  const path = address.split(/[?#]/, 1)[0];
  return path === "/invite" || path === "/invite/document";
}
