import { registerHeaderProvider } from "../../api/client/auth-headers";
import { SESSION_EXPIRED_EVENT } from "../../api/client/request";
import { desktopAuthAccessToken, desktopAuthLogout, desktopAuthRefresh, desktopAuthSession } from "../../desktop/bridge";
import { bearerHeaders } from "../../desktop/bearer";
import { runSessionCleanups } from "../../frame/session/session-cleanups";

/*
 * Who is signed in, for a sticky note: asked of the program once as the page starts (the start-up script asked
 * ahead), then every request carries that person's token, refreshed once when refused. A session the service
 * still refuses after the refresh ends here as in every other window: the program is told, the note says so.
 */

export type NoteSignIn = "signed-in" | "signed-out";

/**
 * Reads the session and, when somebody is signed in, gives the service requests their headers; `ended` runs
 * once when the session expires. A failed read counts as nobody signed in.
 */
export async function startNoteSignIn(ended: () => void): Promise<NoteSignIn> {
  const session = await desktopAuthSession().catch(() => null);
  if (session === null) return "signed-out";
  // The first request's token is asked now, so its round trip runs beside the first request's preparation.
  let ahead: Promise<string | null> | null = desktopAuthAccessToken();
  registerHeaderProvider({
    getHeaders: async () => {
      const token = ahead ?? desktopAuthAccessToken();
      ahead = null;
      return (await bearerHeaders(token)) ?? {};
    },
    refresh: () => bearerHeaders(desktopAuthRefresh()),
  });
  const onExpired = () => {
    window.removeEventListener(SESSION_EXPIRED_EVENT, onExpired);
    registerHeaderProvider({ getHeaders: () => ({}) });
    runSessionCleanups("expiry");
    ended();
    desktopAuthLogout().catch(() => undefined);
  };
  window.addEventListener(SESSION_EXPIRED_EVENT, onExpired);
  return "signed-in";
}
