import { useNavigate } from "@tanstack/react-router";
import { useEffect, useLayoutEffect, useRef } from "react";
import { clearPendingDesktopDocument, listenOpenDocument, takePendingDesktopDocument } from "./bridge";
import { openableTarget } from "./records";

/**
 * Opens in the main window the documents handed over by the search window and sticky notes: each event
 * while signed in, and once at mount the one handed over before this page listened. Failures of the native
 * calls are ignored.
 */
export function OpenDocumentListener() {
  const navigate = useNavigate();
  const latestNavigate = useRef(navigate);
  useLayoutEffect(() => {
    latestNavigate.current = navigate;
  });

  useEffect(() => {
    let active = true;
    let stop: (() => void) | undefined;
    const open = (payload: unknown) => {
      const target = openableTarget(payload);
      if (target === null) return;
      void latestNavigate.current({ to: "/w/$workspaceId/d/$documentId", params: target });
    };

    listenOpenDocument((payload) => {
      if (!active) return;
      open(payload);
      clearPendingDesktopDocument().catch(() => undefined);
    })
      .then(async (unlisten) => {
        if (!active) {
          unlisten();
          return;
        }
        stop = unlisten;
        const pending = await takePendingDesktopDocument();
        if (active) open(pending);
      })
      .catch(() => undefined);

    return () => {
      active = false;
      stop?.();
    };
  }, []);

  return null;
}
