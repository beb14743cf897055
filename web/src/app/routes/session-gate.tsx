import { Outlet, useNavigate, useRouterState } from "@tanstack/react-router";
import { useEffect, useRef } from "react";
import { FeedbackWidget } from "../../features/feedback";
import { useTranslate } from "../../i18n/locale-context";
import { Splash } from "../../frame/placeholders";
import { loginPath } from "../../frame/return-to";
import { useSessionBridge } from "../../frame/session/bridge-context";
import { useSessionStatus } from "../../frame/session/session-status";

/** The gate's splash while the session is being read. */
export function SessionPending() {
  const tr = useTranslate();
  return <Splash label={tr("Verificando sua sessão…")} />;
}

/** The signed-in part of the route table: a splash until the session is ready, the login page when nobody is. */
export function SessionGate() {
  const tr = useTranslate();
  const { isLoading, isAuthenticated, authHeadersReady } = useSessionStatus();
  const { SignedInListeners } = useSessionBridge();
  const address = useRouterState({ select: (state) => state.location.href });
  const navigate = useNavigate();
  const signedOut = !isLoading && !isAuthenticated;

  // Once: while the router moves to the login page the gate renders again with that page's address.
  const redirected = useRef(false);
  useEffect(() => {
    if (!signedOut || redirected.current) return;
    redirected.current = true;
    void navigate({ href: loginPath(address), replace: true });
  }, [signedOut, address, navigate]);

  if (isLoading || !isAuthenticated) return <SessionPending />;
  if (!authHeadersReady) return <Splash label={tr("Preparando suas credenciais…")} />;
  return (
    <>
      <SignedInListeners />
      <Outlet />
      <FeedbackWidget />
    </>
  );
}
