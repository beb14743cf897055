import { useQueryClient } from "@tanstack/react-query";
import { RouterProvider } from "@tanstack/react-router";
import { useLayoutEffect, useState } from "react";
import { useSessionStatus } from "../../frame/session/session-status";
import { createSessionWatch } from "../../frame/session/session-watch";
import { fillWorkspaceSlots } from "../slots";
import { createAppRouter, startListAhead } from "./router";

/** The main page's router, told of every change of the session it lives under. */
export function AppRouter() {
  const queryClient = useQueryClient();
  const [{ router, session }] = useState(() => {
    fillWorkspaceSlots();
    const watch = createSessionWatch();
    return { router: createAppRouter(watch, queryClient), session: watch };
  });
  const status = useSessionStatus();
  const { isAuthenticated, authHeadersReady } = status;
  // Ahead of the gate, which hears of the session only in the next effect and goes on at the router's next turn.
  useLayoutEffect(() => {
    if (isAuthenticated) startListAhead(router, queryClient, authHeadersReady);
  }, [router, queryClient, isAuthenticated, authHeadersReady]);
  useLayoutEffect(() => session.update(status), [session, status]);
  return <RouterProvider router={router} />;
}
