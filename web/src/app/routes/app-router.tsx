import { useQueryClient } from "@tanstack/react-query";
import { RouterProvider } from "@tanstack/react-router";
import { useLayoutEffect, useState } from "react";
import { useSessionStatus } from "../../frame/session/session-status";
import { createSessionWatch } from "../../frame/session/session-watch";
import { fillWorkspaceSlots } from "../slots";
import { createAppRouter } from "./router";

/** The main page's router, told of every change of the session it lives under. */
export function AppRouter() {
  const queryClient = useQueryClient();
  const [{ router, session }] = useState(() => {
    fillWorkspaceSlots();
    const watch = createSessionWatch();
    return { router: createAppRouter(watch, queryClient), session: watch };
  });
  const status = useSessionStatus();
  useLayoutEffect(() => session.update(status), [session, status]);
  return <RouterProvider router={router} />;
}
