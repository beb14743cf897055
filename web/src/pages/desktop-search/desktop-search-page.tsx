import "../../styles/search.css";
import { LockIcon } from "lucide-react";
import { useContext, useEffect, useEffectEvent } from "react";
import { Splash } from "../../frame/placeholders";
import { AuthContext } from "../../frame/session/auth-context";
import { useSessionStatus } from "../../frame/session/session-status";
import { desktopAuthSession, hideDesktopSearch, listenSearchOpened } from "../../desktop/bridge";
import { useLocale } from "../../i18n/locale-context";
import { useDragRegions } from "./drag-region";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { shouldReloadFor } from "./session-follow";
import { SearchView } from "./search-view";

/**
 * The search window's page. The window is created once and only hidden and shown afterwards, so each reveal
 * asks the program who is signed in now: when that is no longer who this page started with (a sign-in or a
 * sign-out in the main window, or another person), the page loads again and reads the session anew, leaving
 * nothing of the earlier session on screen.
 */
function useFollowNativeSession() {
  const status = useSessionStatus();
  const pageSub = useContext(AuthContext)?.user?.sub ?? null;
  const onReveal = useEffectEvent(() => {
    if (status.isLoading) return;
    desktopAuthSession().then(
      (session) => {
        if (shouldReloadFor(pageSub, session?.user.sub ?? null)) window.location.reload();
      },
      () => {
        // Who is signed in is unknown; the page keeps what it has.
      },
    );
  });
  useEffect(() => listenWhileMounted(listenSearchOpened, onReveal), []);
}

/** Escape anywhere hides the window, unless something on the page already acted on that press. */
function useEscapeHides() {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      hideDesktopSearch().catch(() => undefined);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}

export function DesktopSearchPage() {
  const { t } = useLocale();
  const { isLoading, isAuthenticated, authHeadersReady } = useSessionStatus();
  useFollowNativeSession();
  useEscapeHides();
  useDragRegions();

  if (isLoading || (isAuthenticated && !authHeadersReady)) return <Splash label={t("common.loading")} />;
  if (!isAuthenticated) {
    return (
      <main className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
        <LockIcon aria-hidden className="size-8 text-muted-foreground" />
        <h1 className="text-base font-semibold">{t("desktop.searchTitle")}</h1>
        <p className="text-sm text-muted-foreground">{t("desktop.searchSignIn")}</p>
      </main>
    );
  }
  return <SearchView />;
}
