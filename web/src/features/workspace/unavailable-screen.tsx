import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import { CloudOffIcon, KeyRoundIcon, LockIcon, SearchXIcon, TriangleAlertIcon } from "lucide-react";
import { useEffect, useState } from "react";
import type { MessageKey } from "@vindra/i18n";
import { isApiRequestError } from "../../api/client/error";
import { workspacesQuery } from "../../api/reads";
import { Splash } from "../../frame/placeholders";
import { useLocale } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import { checksWorkspaceList, unavailableKind, type UnavailableKind } from "./unavailable";

const TEXTS: Record<UnavailableKind, { title: MessageKey; body: MessageKey; Icon: typeof CloudOffIcon }> = {
  offline: { title: "workspace.unavailable.offlineTitle", body: "workspace.unavailable.offlineBody", Icon: CloudOffIcon },
  session: { title: "workspace.unavailable.sessionTitle", body: "workspace.unavailable.sessionBody", Icon: KeyRoundIcon },
  "not-found": { title: "workspace.unavailable.notFoundTitle", body: "workspace.unavailable.notFoundBody", Icon: SearchXIcon },
  "no-access": { title: "workspace.unavailable.noAccessTitle", body: "workspace.unavailable.noAccessBody", Icon: LockIcon },
  transient: {
    title: "workspace.unavailable.transientTitle",
    body: "workspace.unavailable.transientBody",
    Icon: TriangleAlertIcon,
  },
};

export interface UnavailableScreenProps {
  workspaceId: string;
  error: unknown;
  detail: string;
  retry: () => Promise<unknown>;
}

/** What a workspace that cannot be opened shows instead of the shell. */
export function UnavailableScreen({ workspaceId, error, detail, retry }: UnavailableScreenProps) {
  const { t } = useLocale();
  const navigate = useNavigate();
  const kind = unavailableKind(error);
  const checkList = checksWorkspaceList(kind);
  const list = useQuery({ ...workspacesQuery(), enabled: checkList });
  const [retrying, setRetrying] = useState(false);
  const gone = checkList && list.isSuccess && !list.data.some((workspace) => workspace.id === workspaceId);

  useEffect(() => {
    if (gone) void navigate({ to: "/", replace: true });
  }, [gone, navigate]);

  const runRetry = async () => {
    setRetrying(true);
    try {
      await retry();
    } finally {
      setRetrying(false);
    }
  };

  // Without a connection the screen tries again by itself as soon as the browser is back online.
  useEffect(() => {
    if (checkList) return;
    const onOnline = () => void retry();
    window.addEventListener("online", onOnline);
    return () => window.removeEventListener("online", onOnline);
  }, [checkList, retry]);

  if (checkList && (list.isPending || gone)) return <Splash label={t("workspace.unavailable.redirecting")} />;

  const { title, body, Icon } = TEXTS[kind];
  const requestId = isApiRequestError(error) ? error.requestId : undefined;
  const others = (list.data ?? []).filter((workspace) => workspace.id !== workspaceId).slice(0, 4);

  return (
    <main data-unavailable={kind} className="flex min-h-screen items-center justify-center bg-background p-6">
      <div className="w-full max-w-md rounded-xl border bg-card p-6 text-card-foreground shadow-sm">
        <Icon aria-hidden className="mb-3 size-8 text-muted-foreground" />
        <p className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">
          {t("workspace.unavailable.eyebrow")}
        </p>
        <h1 className="mt-1 text-xl font-semibold">{t(title)}</h1>
        <p className="mt-2 text-sm text-muted-foreground">{t(body)}</p>
        <p data-unavailable-detail="" className="mt-3 text-xs break-words text-muted-foreground">
          {requestId ? `${detail} · ${requestId}` : detail}
        </p>
        <div className="mt-5 flex flex-wrap items-center gap-3">
          <Button onClick={() => void runRetry()} disabled={retrying}>
            {retrying && <Spinner />}
            {t("common.retry")}
          </Button>
          <Button variant="outline" asChild>
            <Link to="/">{t("workspace.unavailable.backToSpaces")}</Link>
          </Button>
        </div>
        {others.length > 0 && (
          <div className="mt-6">
            <p className="text-sm font-medium">{t("workspace.unavailable.alternatives")}</p>
            <ul className="mt-2 grid gap-1">
              {others.map((workspace) => (
                <li key={workspace.id}>
                  <Link
                    to="/w/$workspaceId"
                    params={{ workspaceId: workspace.id }}
                    className="flex items-center justify-between rounded-md px-2 py-1.5 text-sm hover:bg-accent"
                  >
                    <span className="truncate">{workspace.name}</span>
                    <span className="text-xs text-muted-foreground">{t("workspace.unavailable.openSpace")}</span>
                  </Link>
                </li>
              ))}
            </ul>
          </div>
        )}
      </div>
    </main>
  );
}
