import { LockIcon } from "lucide-react";
import { useEffect, useEffectEvent, useRef, useState } from "react";
import { isApiRequestError } from "../../api/client/error";
import { closeStickyNote, listenStickyCloseRequested } from "../../desktop/bridge";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { keysBefore } from "../../desktop/records";
import { useLocale } from "../../i18n/locale-context";
import { Button } from "../../ui/button";

/**
 * Runs `close` on every close request of the window for as long as the view is mounted, the latest one, told
 * how many key releases the window had handed the page when it asked.
 */
export function useCloseRequested(close: (keys: number) => void): void {
  const onRequest = useEffectEvent(close);
  useEffect(() => listenWhileMounted(listenStickyCloseRequested, (payload) => onRequest(keysBefore(payload))), []);
}

export const isAccessRefusal = (error: unknown, statuses: readonly number[]) =>
  isApiRequestError(error) && statuses.includes(error.status);

/** Statuses of a failed save or reload that mean the note is out of reach. */
export const isLostAccess = (error: unknown) => isAccessRefusal(error, [401, 403]);

/** A lock, the reason, and a way to close the window that always works. */
export function UnavailableView({ message }: { message: string }) {
  const { t } = useLocale();
  const [closing, setClosing] = useState(false);
  const closingRef = useRef(false);
  const close = () => {
    if (closingRef.current) return;
    closingRef.current = true;
    setClosing(true);
    closeStickyNote().catch(() => {
      closingRef.current = false;
      setClosing(false);
    });
  };
  useCloseRequested(close);
  return (
    <main data-sticky-unavailable="" className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center">
      <LockIcon aria-hidden className="size-7 text-muted-foreground" />
      <p className="max-w-72 text-sm text-muted-foreground">{message}</p>
      <Button variant="outline" size="sm" disabled={closing} onClick={close}>
        {t("desktop.stickyClose")}
      </Button>
    </main>
  );
}
