import { useNavigate } from "@tanstack/react-router";
import { useEffect, useLayoutEffect, useRef } from "react";
import { clearPendingDesktopDocument, listenOpenDocument, takePendingDesktopDocument } from "../../desktop/bridge";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { openableTarget } from "../../desktop/records";

/**
 * Opens in the main window the documents handed over by the search window and sticky notes: each event
 * while signed in, and once at mount the one handed over before this page listened. Failures of the native
 * calls leave the window where it is (the bridge has logged them).
 */
export function OpenDocumentListener() {
  const navigate = useNavigate();
  const latestNavigate = useRef(navigate);
  useLayoutEffect(() => {
    latestNavigate.current = navigate;
  });

  useEffect(() => {
    const open = (payload: unknown) => {
      const target = openableTarget(payload);
      if (target === null) return;
      void latestNavigate.current({ to: "/w/$workspaceId/d/$documentId", params: target });
    };
    return listenWhileMounted(
      listenOpenDocument,
      (payload) => {
        open(payload);
        clearPendingDesktopDocument().catch(() => undefined);
      },
      (mounted) => {
        takePendingDesktopDocument().then(
          (pending) => {
            if (mounted()) open(pending);
          },
          () => undefined,
        );
      },
    );
  }, []);

  return null;
}
