/** The one registered client: the desktop program, a public client signing in over loopback. */
export const DESKTOP_CLIENT_ID = "kelbor-vindra-web";

export const SUPPORTED_SCOPES: readonly string[] = ["openid", "profile", "email", "offline_access", "kelbor:api"];

interface RegisteredClient {
  readonly clientId: string;
  /** Loopback redirect addresses; the port is the client's choice at each sign-in. */
  readonly loopbackRedirects: readonly string[];
}

const CLIENTS: readonly RegisteredClient[] = [{ clientId: DESKTOP_CLIENT_ID, loopbackRedirects: ["http://127.0.0.1/callback"] }];

export function isRegisteredClient(clientId: string): boolean {
  return CLIENTS.some((client) => client.clientId === clientId);
}

function parseAbsolute(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/** Loopback redirects match on everything but the port; nothing else is accepted. */
export function isAllowedRedirect(clientId: string, redirectUri: string): boolean {
  const client = CLIENTS.find((candidate) => candidate.clientId === clientId);
  const uri = parseAbsolute(redirectUri);
  if (client === undefined || uri === null) return false;
  if (redirectUri.includes("#") || uri.username !== "" || uri.password !== "") return false;
  return client.loopbackRedirects.some((registered) => {
    const allowed = new URL(registered);
    return (
      uri.protocol === allowed.protocol &&
      uri.hostname === allowed.hostname &&
      uri.pathname === allowed.pathname &&
      uri.search === allowed.search
    );
  });
}

/** A resource indicator: an absolute address without a fragment. */
export function isValidResource(resource: string): boolean {
  const uri = parseAbsolute(resource);
  return uri !== null && !resource.includes("#");
}
