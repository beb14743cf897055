import { RouterProvider } from "@tanstack/react-router";
import { useEffect, useState } from "react";
import { useSessionStatus } from "../session/session-status";
import { createSessionWatch } from "../session/session-watch";
import { createAppRouter } from "./router";

/** The main page's router, told of every change of the session it lives under. */
export function AppRouter() {
  const [{ router, session }] = useState(() => {
    const watch = createSessionWatch();
    return { router: createAppRouter(watch), session: watch };
  });
  const status = useSessionStatus();
  useEffect(() => session.update(status), [session, status]);
  return <RouterProvider router={router} />;
}
