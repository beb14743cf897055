import { useEffect, useMemo, useSyncExternalStore } from "react";
import {
  localStore,
  openPageRoom,
  putPageProjection,
  translate,
  useAuth,
  useRoomAccess,
  type DocumentMetadata,
} from "../outside";
import { pageContent } from "./page-content";
import { PageSession, type PageScreenState } from "./page-session";
import { registerPageSession } from "./registry";

/** The page screen's session: one per screen (the screen is keyed by the document), its room following the access. */
export function usePageSession(
  document: DocumentMetadata,
  readOnly: boolean,
  notify: (message: string, tone: "error" | "info") => void,
): { session: PageSession; state: PageScreenState } {
  const subject = useAuth().user?.sub ?? "";
  const access = useRoomAccess();
  const session = useMemo(
    () =>
      new PageSession({
        document,
        subject,
        readOnly,
        store: localStore(),
        content: pageContent(document),
        putProjection: (payload) => putPageProjection(document.workspaceId, document.id, payload),
        openRoom: (user, roomReadOnly) => openPageRoom(document, roomReadOnly ? "read" : "write", user),
        notify: (message, tone = "error") => notify(translate(message), tone),
        reloadWindow: () => window.location.reload(),
      }),
    // One session per screen.
    [],
  );
  useEffect(() => {
    session.start();
    const unregister = registerPageSession(document.id, session);
    return () => {
      unregister();
      session.dispose();
    };
  }, [session]);
  const user = access.user;
  useEffect(
    () => session.setAccess({ user, authPending: access.authPending, readOnly }),
    [session, user?.id, user?.name, access.authPending, readOnly],
  );
  return { session, state: useSyncExternalStore(session.subscribe, session.getScreenSnapshot) };
}
