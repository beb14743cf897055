import { COLLABORATION_PATH } from "./outside";

/*
 * Where the collaboration socket connects: the API's host with the WebSocket scheme matching its HTTP one
 * and the path "/collaboration".
 */

const socketScheme = (protocol: string) => (protocol === "https:" ? "wss:" : "ws:");

/** The socket address for an API base (absolute, or relative to the window's origin). */
export function collaborationAddress(apiBase: string, windowOrigin: string): string {
  try {
    const url = new URL(apiBase, windowOrigin);
    url.protocol = socketScheme(url.protocol);
    url.pathname = COLLABORATION_PATH;
    url.search = "";
    url.hash = "";
    return url.toString();
  } catch {
    const origin = new URL(windowOrigin);
    return `${socketScheme(origin.protocol)}//${origin.host}${COLLABORATION_PATH}`;
  }
}

const isLoopback = (hostname: string) => hostname === "localhost" || hostname === "127.0.0.1" || hostname === "[::1]";

/**
 * Another owner's address, as a ticket or an error names it, when the client may follow it: the ticket goes
 * there, so only a secure socket (or a plain one on a loopback development service) on the API's own host
 * and the collaboration path is taken. Null otherwise.
 */
export function acceptedOwnerUrl(candidate: string, apiBase: string, windowOrigin: string): string | null {
  let url: URL;
  let api: URL;
  try {
    url = new URL(candidate);
    api = new URL(apiBase, windowOrigin);
  } catch {
    return null;
  }
  const schemeOk = url.protocol === "wss:" || (url.protocol === "ws:" && isLoopback(url.hostname));
  if (!schemeOk || url.hostname !== api.hostname || url.pathname !== COLLABORATION_PATH) return null;
  if (url.username !== "" || url.password !== "" || url.hash !== "") return null;
  return url.toString();
}
